/*
 * Lets the user check folders in a file-system tree and, behind the advanced toggle, the file
 * types to look for. On OK, the checked folders become TFolderScan records that all share one
 * filter string, built from the checked type rows. The filter, the advanced-panel visibility and
 * the first chosen folder are saved to the registry for the next opening. AddFolder then scans
 * those records itself, while ChooseFolders hands them to the caller. The list rows are created in
 * FileTypeGroups order, and CheckedPatterns maps each row back to its patterns through
 * GroupPatterns, which uses that same order.
 */
#include "ui/AddFolderFormUnit.h"

#include "util/ACGlobalUnit.h"
#include "util/ACRegistryUnit.h"
#include "engine/RecursiveScanUnit.h"
#include "ui/CheckableFolderModelUnit.h"
#include "ui/ShellFoldersUnit.h"
#include "ui/UIHelpersUnit.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

using UIHelpers::Named;

namespace {

// The file-type groups: the name's index in the "Formats" texts (0: the fixed name), patterns.
struct TFileTypeGroup
{
    // Zero means the English name is shown as it stands; any other value is looked up among the
    // format texts.
    int FormatIndex;
    const char* English;
    const char* Patterns;
};

// The order here fixes both the list's rows and GroupPatterns, which must stay aligned row for
// row.
const TFileTypeGroup FileTypeGroups[] = {
    {1, "MPEG Audio", "*.MP3;*.MP2"},
    {2, "FLAC", "*.FLAC;*.FLA"},
    {3, "MPEG-4 Audio", "*.M4A;*.M4P;*.MP4;*.M4B"},
    {6, "Musepack", "*.MPC;*.MP+"},
    {7, "Ogg Vorbis", "*.OGG"},
    {8, "Windows Media Audio", "*.WMA"},
    {10, "Monkey's Audio", "*.APE"},
    {12, "Wave", "*.WAV;*.WAVE"},
    {13, "WavPack", "*.WV;*.WVC"},
    {0, "AAC", "*.AAC"},
    {0, "Opus", "*.OPUS"},
};

QString GroupCaption(const TFileTypeGroup& AGroup)
{
    const QString name = AGroup.FormatIndex > 0 ? UIHelpers::FormatString(AGroup.FormatIndex, AGroup.English)
                                                : QString::fromLatin1(AGroup.English);
    // For example, the FLAC entry becomes "FLAC (*.flac, *.fla)": the patterns are lower-cased and
    // their semicolons turned into comma-space.
    return QString("%1 (%2)").arg(name, QString::fromLatin1(AGroup.Patterns).toLower().replace(";", ", "));
}

QString StoredFormats()
{
    // Without the application object, only the MPEG Audio group's patterns count as stored.
    return ACGlobal() ? ACGlobal()->Reg()->GetString("AddFolderFormats") : QString("*.MP3;*.MP2;");
}

} // namespace

TAddFolderForm::TAddFolderForm(QWidget* AParent)
    : QDialog(AParent),
      FModel(new TCheckableFolderModel(this))
{
    setObjectName("TAddFolderForm");
    setWindowTitle("Add Folders");
    resize(460, 520);

    auto* header = Named(new QLabel("Select the folders you would like to add", this), "HeaderLabel");
    FModel->setRootPath("/");
    FFolderTree = Named(new QTreeView(this), "FolderTree");
    FFolderTree->setModel(FModel);
    // Only the name column stays visible in the tree.
    for (int column = 1; column < FModel->columnCount(); ++column)
        FFolderTree->hideColumn(column);
    FFolderTree->header()->hide();
    // The dialog opens where it was used last, else in the home folder.
    const QString last = ACGlobal() ? ACGlobal()->Reg()->GetString("AddFolderLastFolder") : QString();
    // Falls back to the home folder when no last folder was stored or it no longer exists.
    const QModelIndex start = FModel->index(!last.isEmpty() && QDir(last).exists() ? last : QDir::homePath());
    FFolderTree->setCurrentIndex(start);
    // Every ancestor is expanded so that the starting folder is actually shown.
    for (QModelIndex index = start; index.isValid(); index = index.parent())
        FFolderTree->expand(index);
    FFolderTree->scrollTo(start);
    FShowHiddenCheckBox = Named(new QCheckBox("Show hidden folders", this), "ShowHiddenCheckBox");
    connect(FShowHiddenCheckBox, &QCheckBox::toggled, FModel, &TCheckableFolderModel::SetShowHidden);

    FFileTypesLabel = Named(new QLabel("Selected filetypes:", this), "FileTypesLabel");
    FFileTypesList = Named(new QListWidget(this), "FileTypesList");
    // The type list starts hidden; ToggleAdvanced flips it.
    FFileTypesLabel->setVisible(false);
    FFileTypesList->setVisible(false);
    FAdvancedButton = Named(new QPushButton("Show Advanced", this), "AdvancedButton");

    auto* buttons = UIHelpers::CreateOKCancelButtons(this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(FAdvancedButton);
    bottom->addWidget(FShowHiddenCheckBox);
    bottom->addStretch();
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(FFolderTree, 2);
    layout->addWidget(FFileTypesLabel);
    layout->addWidget(FFileTypesList, 1);
    layout->addLayout(bottom);

    UIHelpers::TranslateWindow(this);
    FillFileTypes();
    connect(FAdvancedButton, &QPushButton::clicked, this, &TAddFolderForm::ToggleAdvanced);
    // This runs after the connect, so a stored flag opens the dialog with the type list already
    // shown.
    if (ACGlobal() && ACGlobal()->Reg()->GetBoolean("AddFolderShowAdvanced"))
        ToggleAdvanced();
}

TAddFolderForm::~TAddFolderForm() = default;

QStringList TAddFolderForm::GroupPatterns()
{
    QStringList patterns;
    for (const TFileTypeGroup& group : FileTypeGroups)
        patterns << QString::fromLatin1(group.Patterns);
    return patterns;
}

void TAddFolderForm::FillFileTypes()
{
    // A group is checked only if its whole pattern string appears in the stored text.
    // "*.MP3;*.MP2;" checks MPEG Audio, but "*.MP3;" alone would not.
    const QString stored = StoredFormats().toUpper();
    for (const TFileTypeGroup& group : FileTypeGroups) {
        auto* item = new QListWidgetItem(GroupCaption(group), FFileTypesList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(stored.contains(QString::fromLatin1(group.Patterns)) ? Qt::Checked : Qt::Unchecked);
    }
}

void TAddFolderForm::ToggleAdvanced()
{
    // isVisibleTo is used instead of isVisible, so the toggle also works from the constructor,
    // before the dialog is shown.
    const bool show = !FFileTypesList->isVisibleTo(this);
    FFileTypesList->setVisible(show);
    FFileTypesLabel->setVisible(show);
    FAdvancedButton->setText(show ? UIHelpers::MiscString(25, "Hide Advanced") : UIHelpers::MiscString(24, "Show Advanced"));
}

QString TAddFolderForm::CheckedPatterns() const
{
    QString patterns;
    const QStringList groups = GroupPatterns();
    for (int row = 0; row < FFileTypesList->count() && row < groups.size(); ++row) {
        // Checking FLAC and Opus, for example, gives "*.FLAC;*.FLA;*.OPUS;".
        if (FFileTypesList->item(row)->checkState() == Qt::Checked)
            patterns += groups[row] + ';';
    }
    return patterns;
}

void TAddFolderForm::accept()
{
    // The dialog stays open until at least one folder is checked.
    if (!FModel->AnyChecked()) {
        QMessageBox::critical(this, windowTitle(), UIHelpers::MiscString(31, "Please select at least one folder."));
        return;
    }
    const QString filter = CheckedPatterns();
    FChosenScans.clear();
    for (const TCheckableFolderModel::TScanFolder& folder : FModel->FoldersToScan())
        FChosenScans.append(TFolderScan{ShellFolders::ResolveParsingName(folder.Path), folder.Recursive, filter});
    if (ACGlobal()) {
        TACRegistryUnit& reg = *ACGlobal()->Reg();
        reg.SetString("AddFolderFormats", filter);
        reg.SetBoolean("AddFolderShowAdvanced", FFileTypesList->isVisibleTo(this));
        if (!FChosenScans.isEmpty())
            reg.SetString("AddFolderLastFolder", FChosenScans.first().Path);
    }
    QDialog::accept();
}

QStringList TAddFolderForm::FoundFiles() const
{
    QStringList files;
    for (const TFolderScan& folder : FChosenScans) {
        // A fresh scanner is used for each folder, and the results are appended in scan order.
        TRecursiveScan scan;
        if (folder.Recursive)
            scan.AddDirectories(folder.Path, folder.Filter);
        else
            scan.AddSingleDirectory(folder.Path, folder.Filter);
        files << scan.FileList();
    }
    return files;
}

bool TAddFolderForm::AddFolder(QStringList& AList, QWidget* AParent)
{
    TAddFolderForm form(AParent);
    if (form.exec() != QDialog::Accepted) {
        // On cancel, the caller's list is emptied rather than left as it was.
        AList.clear();
        return false;
    }
    AList = form.FoundFiles();
    return true;
}

bool TAddFolderForm::ChooseFolders(QList<TFolderScan>& AScans, QWidget* AParent)
{
    TAddFolderForm form(AParent);
    // Cleared before the dialog runs, so a cancel returns an empty list.
    AScans.clear();
    if (form.exec() != QDialog::Accepted)
        return false;
    AScans = form.ChosenScans();
    return true;
}
