#include "ui/CheckableFolderModelUnit.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

TCheckableFolderModel::TCheckableFolderModel(QObject* AParent)
    : QFileSystemModel(AParent)
{
    setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    setReadOnly(true);
}

void TCheckableFolderModel::SetShowHidden(bool AShow)
{
    setFilter(AShow ? filter() | QDir::Hidden : filter() & ~QDir::Hidden);
}

QString TCheckableFolderModel::ParentPath(const QString& APath)
{
    if (APath == "/" || APath.isEmpty())
        return QString();
    const QString parent = QFileInfo(APath).path();
    return parent == APath ? QString() : parent;
}

bool TCheckableFolderModel::IsBelow(const QString& APath, const QString& AFolder)
{
    const QString prefix = AFolder.endsWith('/') ? AFolder : AFolder + '/';
    return APath.startsWith(prefix);
}

Qt::CheckState TCheckableFolderModel::StateOf(const QString& APath) const
{
    for (QString path = QDir::cleanPath(APath); !path.isEmpty(); path = ParentPath(path)) {
        const auto found = FStates.constFind(path);
        if (found == FStates.constEnd())
            continue;
        // Below a mixed folder, a folder without a state of its own was not given one: it was
        // not in the tree when the parent became mixed, and the parent's scan does not reach it.
        return found.value() == Qt::PartiallyChecked && path != QDir::cleanPath(APath) ? Qt::Unchecked : found.value();
    }
    return Qt::Unchecked;
}

QStringList TCheckableFolderModel::ChildFolders(const QString& APath) const
{
    // The folders on disc, not only those the tree has listed so far: the tree lists a folder's
    // children only when it is opened, and a change must reach every child.
    QStringList children;
    const QDir folder(APath);
    for (const QString& name : folder.entryList(filter()))
        children << QDir::cleanPath(folder.filePath(name));
    for (auto state = FStates.constBegin(); state != FStates.constEnd(); ++state) {
        if (ParentPath(state.key()) == APath && !children.contains(state.key()))
            children << state.key();
    }
    return children;
}

void TCheckableFolderModel::ClearStatesBelow(const QString& APath)
{
    for (auto state = FStates.begin(); state != FStates.end();) {
        if (IsBelow(state.key(), APath))
            state = FStates.erase(state);
        else
            ++state;
    }
}

void TCheckableFolderModel::UncheckUpwards(const QString& APath)
{
    const QString parent = ParentPath(APath);
    if (parent.isEmpty() || StateOf(parent) != Qt::Checked)
        return;
    // The parent's other children keep the checked state they had through it.
    for (const QString& child : ChildFolders(parent)) {
        if (child != APath && !FStates.contains(child))
            FStates.insert(child, Qt::Checked);
    }
    FStates.insert(parent, Qt::PartiallyChecked);
    UncheckUpwards(parent);
}

void TCheckableFolderModel::CheckUpwards(const QString& APath)
{
    const QString parent = ParentPath(APath);
    if (parent.isEmpty() || StateOf(parent) != Qt::PartiallyChecked)
        return;
    const QStringList children = ChildFolders(parent);
    const bool allChecked = std::all_of(children.begin(), children.end(),
                                        [this](const QString& child) { return StateOf(child) == Qt::Checked; });
    if (!allChecked)
        return;
    ClearStatesBelow(parent);
    FStates.insert(parent, Qt::Checked);
    CheckUpwards(parent);
}

void TCheckableFolderModel::SetState(const QString& AFolder, Qt::CheckState AState)
{
    const QString path = QDir::cleanPath(AFolder);
    ClearStatesBelow(path);
    FStates.insert(path, AState);
    if (AState == Qt::Unchecked)
        UncheckUpwards(path);
    else if (AState == Qt::Checked)
        CheckUpwards(path);
    NotifyChanged();
}

void TCheckableFolderModel::NotifyChanged()
{
    // Any row may have changed; the view asks again for what it shows.
    emit layoutChanged();
}

QVariant TCheckableFolderModel::data(const QModelIndex& AIndex, int ARole) const
{
    if (ARole == Qt::CheckStateRole && AIndex.column() == 0)
        return StateOf(filePath(AIndex));
    return QFileSystemModel::data(AIndex, ARole);
}

bool TCheckableFolderModel::setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole)
{
    if (ARole != Qt::CheckStateRole || AIndex.column() != 0)
        return QFileSystemModel::setData(AIndex, AValue, ARole);
    // A click on a mixed folder checks it.
    const auto state = static_cast<Qt::CheckState>(AValue.toInt());
    SetState(filePath(AIndex), state == Qt::Unchecked ? Qt::Unchecked : Qt::Checked);
    return true;
}

Qt::ItemFlags TCheckableFolderModel::flags(const QModelIndex& AIndex) const
{
    Qt::ItemFlags result = QFileSystemModel::flags(AIndex);
    if (AIndex.column() == 0)
        result |= Qt::ItemIsUserCheckable;
    return result;
}

QList<TCheckableFolderModel::TScanFolder> TCheckableFolderModel::FoldersToScan() const
{
    QStringList paths = FStates.keys();
    std::sort(paths.begin(), paths.end());
    QList<TScanFolder> folders;
    for (const QString& path : paths) {
        const Qt::CheckState state = FStates.value(path);
        if (state == Qt::Unchecked)
            continue;
        const QString parent = ParentPath(path);
        if (!parent.isEmpty() && StateOf(parent) == Qt::Checked)
            continue; // only the topmost checked folder counts
        folders.append({path, state == Qt::Checked});
    }
    return folders;
}

bool TCheckableFolderModel::AnyChecked() const
{
    return std::any_of(FStates.begin(), FStates.end(), [](Qt::CheckState AState) { return AState != Qt::Unchecked; });
}
