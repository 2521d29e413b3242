#pragma once

#include <QDialog>

class QFileSystemModel;
class QLabel;
class QPushButton;
class QTreeView;

// "Browse For Folder": a folder tree opened at a starting folder, optionally with "New folder".
class TBrowseForFolderForm : public QDialog
{
    Q_OBJECT

public:
    TBrowseForFolderForm(const QString& AInitialFolder, bool ANewFolderButton, QWidget* AParent = nullptr);

    // On OK with a folder selected: AFolder is that folder with a trailing "/" and the result is
    // true; otherwise AFolder is empty and the result false.
    static bool SelectFolder(const QString& AInitialFolder, QString& AFolder, bool ANewFolderButton,
                             QWidget* AParent = nullptr);

    QString SelectedFolder() const;
    void SelectFolderPath(const QString& APath);
    // Creates a folder named AName below the selected one and selects it; false on failure.
    bool CreateFolder(const QString& AName);

private:
    void UpdateHeader();
    void AskNewFolder();

    QFileSystemModel* FModel;
    QTreeView* FFolderTree;
    QLabel* FHeaderLabel;
    QPushButton* FNewFolderButton;
};
