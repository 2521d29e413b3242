#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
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

    // A folder to scan for the chosen file types: with its subfolders, or alone.
    struct TFolderScan
    {
        QString Path;
        bool Recursive = true;
        QString Filter;
    };

    // On OK stores the chosen file types, fills AList with the files found and returns true;
    // otherwise clears AList and returns false.
    static bool AddFolder(QStringList& AList, QWidget* AParent = nullptr);
    // As AddFolder, but hands over the scans to make instead of making them, so that a caller
    // can scan away from the window's thread.
    static bool ChooseFolders(QList<TFolderScan>& AScans, QWidget* AParent = nullptr);

    TCheckableFolderModel* FolderModel() const { return FModel; }
    QListWidget* FileTypesList() const { return FFileTypesList; }
    // The scans the checked folders and file types ask for, once OK was pressed.
    QList<TFolderScan> ChosenScans() const { return FChosenScans; }
    // The files those scans find.
    QStringList FoundFiles() const;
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
    QCheckBox* FShowHiddenCheckBox;
    QList<TFolderScan> FChosenScans;
};
