#pragma once

#include <QFileSystemModel>
#include <QHash>
#include <QStringList>

// A folder tree with check boxes. Checking or unchecking a folder gives every folder below it
// the same state. Unchecking a folder turns a checked parent into mixed, and so on upwards;
// checking a folder turns a mixed parent whose children are now all checked into checked, and so
// on upwards; a child checked under an unchecked parent leaves the parent alone.
//
// States are kept by path: a folder without a state of its own has the state of its nearest
// checked or unchecked ancestor. A mixed folder gives its children states of their own.
class TCheckableFolderModel : public QFileSystemModel
{
    Q_OBJECT

public:
    explicit TCheckableFolderModel(QObject* AParent = nullptr);

    QVariant data(const QModelIndex& AIndex, int ARole) const override;
    bool setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole) override;
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override;

    Qt::CheckState StateOf(const QString& APath) const;
    void SetState(const QString& APath, Qt::CheckState AState);

    // The folders to scan: every checked or mixed folder whose parent is not fully checked,
    // in path order, with whether it is checked (scan with its subfolders) or mixed (alone).
    struct TScanFolder
    {
        QString Path;
        bool Recursive;
    };
    QList<TScanFolder> FoldersToScan() const;
    bool AnyChecked() const;
    // Folders whose names begin with a dot are listed only when asked for (hidden by default).
    void SetShowHidden(bool AShow);

private:
    static QString ParentPath(const QString& APath);
    static bool IsBelow(const QString& APath, const QString& AFolder);
    QStringList ChildFolders(const QString& APath) const;
    void ClearStatesBelow(const QString& APath);
    void UncheckUpwards(const QString& APath);
    void CheckUpwards(const QString& APath);
    void NotifyChanged();

    QHash<QString, Qt::CheckState> FStates;
};
