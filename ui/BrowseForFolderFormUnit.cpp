/*
 * Folder picker dialog built on a QFileSystemModel that lists only directories, shown in a tree
 * with every column but the name hidden. The constructor resolves the starting folder through
 * ShellFolders and selects it, falling back to the home folder when it does not exist. Each change
 * of the tree's current item rewrites the header label with the selected path. "New folder" asks
 * for a name, creates that folder below the selected one and selects it. SelectFolder runs the
 * dialog modally and returns the chosen path, resolved again through ShellFolders, with a trailing
 * slash.
 */
#include "ui/BrowseForFolderFormUnit.h"

#include "ui/ShellFoldersUnit.h"
#include "ui/UIHelpersUnit.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

using UIHelpers::Named;

TBrowseForFolderForm::TBrowseForFolderForm(const QString& AInitialFolder, bool ANewFolderButton, QWidget* AParent)
    : QDialog(AParent),
      FModel(new QFileSystemModel(this))
{
    setObjectName("TBrowseForFolderForm");
    setWindowTitle("Browse For Folder");
    resize(420, 460);

    // Files are filtered out, and so are "." and "..", so only real subfolders appear.
    FModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    // Rooting the model at "/" lets index() find any absolute path handed to SelectFolderPath.
    FModel->setRootPath("/");
    FHeaderLabel = Named(new QLabel(this), "HeaderLabel");
    FHeaderLabel->setWordWrap(true);
    FFolderTree = Named(new QTreeView(this), "FolderTree");
    FFolderTree->setModel(FModel);
    for (int column = 1; column < FModel->columnCount(); ++column)
        FFolderTree->hideColumn(column);
    FFolderTree->header()->hide();
    FNewFolderButton = Named(new QPushButton("New folder", this), "NewFolderButton");
    FNewFolderButton->setVisible(ANewFolderButton);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(FNewFolderButton);
    bottom->addStretch();
    bottom->addWidget(UIHelpers::CreateOKCancelButtons(this));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FHeaderLabel);
    layout->addWidget(FFolderTree, 1);
    layout->addLayout(bottom);

    UIHelpers::TranslateWindow(this);
    // SelectFolderPath also calls UpdateHeader itself, so the header is set even when the current
    // index does not change.
    connect(FFolderTree->selectionModel(), &QItemSelectionModel::currentChanged, this, &TBrowseForFolderForm::UpdateHeader);
    connect(FNewFolderButton, &QPushButton::clicked, this, &TBrowseForFolderForm::AskNewFolder);
    const QString initial = ShellFolders::ResolveParsingName(AInitialFolder);
    SelectFolderPath(QDir(initial).exists() ? initial : QDir::homePath());
}

void TBrowseForFolderForm::SelectFolderPath(const QString& APath)
{
    // cleanPath drops a trailing slash and resolves "..", so the path matches the model's form. A
    // path the model cannot find gives an invalid index, leaving no current item and an empty
    // SelectedFolder.
    const QModelIndex index = FModel->index(QDir::cleanPath(APath));
    FFolderTree->setCurrentIndex(index);
    // Each ancestor is expanded so the selected row is visible in the tree.
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        FFolderTree->expand(parent);
    FFolderTree->scrollTo(index);
    UpdateHeader();
}

QString TBrowseForFolderForm::SelectedFolder() const
{
    const QModelIndex index = FFolderTree->currentIndex();
    return index.isValid() ? FModel->filePath(index) : QString();
}

void TBrowseForFolderForm::UpdateHeader()
{
    FHeaderLabel->setText(UIHelpers::MiscString(55, "Selected folder:") + ' ' + SelectedFolder());
}

bool TBrowseForFolderForm::CreateFolder(const QString& AName)
{
    const QString parent = SelectedFolder();
    // A missing selection, a blank name or a name containing '/' is refused, since mkpath would
    // otherwise create nested folders.
    if (parent.isEmpty() || AName.trimmed().isEmpty() || AName.contains('/'))
        return false;
    const QString path = QDir(parent).filePath(AName.trimmed());
    // mkpath also succeeds when the folder already exists; that folder is then simply selected.
    if (!QDir().mkpath(path))
        return false;
    SelectFolderPath(path);
    return true;
}

void TBrowseForFolderForm::AskNewFolder()
{
    bool ok = false;
    // The button's current text serves as both the title and the prompt.
    const QString name = QInputDialog::getText(this, FNewFolderButton->text(), FNewFolderButton->text(),
                                               QLineEdit::Normal, QString(), &ok);
    if (ok)
        CreateFolder(name);
}

bool TBrowseForFolderForm::SelectFolder(const QString& AInitialFolder, QString& AFolder, bool ANewFolderButton,
                                        QWidget* AParent)
{
    TBrowseForFolderForm form(AInitialFolder, ANewFolderButton, AParent);
    // AFolder is cleared first so that every false return leaves it empty.
    AFolder.clear();
    if (form.exec() != QDialog::Accepted || form.SelectedFolder().isEmpty())
        return false;
    const QString folder = ShellFolders::ResolveParsingName(form.SelectedFolder());
    // For example, "/home/u/Music" becomes "/home/u/Music/", while "/" stays "/".
    AFolder = folder.endsWith('/') ? folder : folder + '/';
    return true;
}
