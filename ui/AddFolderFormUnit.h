#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;
class QTreeView;
class TCheckableFolderModel;

// "Add Folders": a folder tree with check boxes and, behind "Show Advanced", the file types
// to look for. Checked folders are scanned with their subfolders, mixed ones alone.
class TAddFolderForm : public QDialog
{
    Q_OBJECT

public:
    explicit TAddFolderForm(QWidget* AParent = nullptr);
    ~TAddFolderForm() override;

    // On OK stores the chosen file types, fills AList with the files found and returns true;
    // otherwise clears AList and returns false.
    static bool AddFolder(QStringList& AList, QWidget* AParent = nullptr);

    TCheckableFolderModel* FolderModel() const { return FModel; }
    QListWidget* FileTypesList() const { return FFileTypesList; }
    // The files of the checked folders, for the checked file types.
    QStringList FoundFiles() const { return FFoundFiles; }
    // "*.MP3;*.MP2;" and so on for every checked file type, in the list's order.
    QString CheckedPatterns() const;
    // The patterns of every file-type group, in order.
    static QStringList GroupPatterns();

public slots:
    void accept() override;

private:
    void FillFileTypes();
    void ToggleAdvanced();

    TCheckableFolderModel* FModel;
    QTreeView* FFolderTree;
    QLabel* FFileTypesLabel;
    QListWidget* FFileTypesList;
    QPushButton* FAdvancedButton;
    QStringList FFoundFiles;
};
