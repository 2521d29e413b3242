/*
 * Runs the program's main window: a file list that a loader fills in the background, an output
 * panel whose choices and per-format encoder parameters live in FSettings and the settings store,
 * and the conversion run. Convert copies the model's rows into FFileList, drops skipped items and
 * existing destinations, builds a TEncodeParams job and starts a TEncodeWaitThread while the
 * progress dialog runs modally. Progress reports and the end of the thread reach the window only
 * while that thread is still the current one. After the run, the thread's result list replaces
 * FFileList; sources may then be deleted and results analysed, and the summary is shown.
 */
#include "ui/QAVMainFormUnit.h"

#include "util/ACGlobalUnit.h"
#include "util/ACRegistryUnit.h"
#include "util/ACSessionUnit.h"
#include "util/ACTranslationUnit.h"
#include "util/OSKClassHelperUnit.h"
#include "engine/AudioShapeUnit.h"
#include "engine/AlbumDeletionUnit.h"
#include "engine/AlbumSourcesUnit.h"
#include "engine/AlbumTrackUnit.h"
#include "engine/OpusEncoderUnit.h"
#include "engine/EncodeWaitThreadUnit.h"
#include "engine/EncoderCommandLineUnit.h"
#include "engine/EncodingHelpersUnit.h"
#include "engine/OutputNamingUnit.h"
#include "engine/ResultPlacementUnit.h"
#include "engine/StallWatchUnit.h"
#include "ui/AACSettingsFormUnit.h"
#include "ui/AddFolderFormUnit.h"
#include "ui/AudioShapeFormUnit.h"
#include "ui/BrowseForFolderFormUnit.h"
#include "ui/ConflictPolicyBoxUnit.h"
#include "ui/FLACSettingsFormUnit.h"
#include "ui/FileListLoaderUnit.h"
#include "ui/FileListModelUnit.h"
#include "ui/FileListViewUnit.h"
#include "ui/FilePropertiesFormUnit.h"
#include "ui/MP3SettingsFormUnit.h"
#include "ui/MPCSettingsFormUnit.h"
#include "ui/MPEGAnalyzeFormUnit.h"
#include "ui/OggSettingsFormUnit.h"
#include "ui/OptionsFormUnit.h"
#include "ui/OpusSettingsFormUnit.h"
#include "ui/PrecheckFormUnit.h"
#include "ui/ParallelProgressViewUnit.h"
#include "ui/ProgramIconUnit.h"
#include "ui/ResultNamingPanelUnit.h"
#include "ui/RunStatusColumnUnit.h"
#include "ui/TaskbarProgressUnit.h"
#include "ui/TranscodeProgressFormUnit.h"
#include "ui/TranscodeSummaryFormUnit.h"
#include "ui/UIHelpersUnit.h"
#include "ui/UpdateCheckFormUnit.h"
#include "ui/WAVPackSettingsFormUnit.h"
#include "ui/WMASettingsFormUnit.h"

#include <QAction>
#include <QHBoxLayout>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

using UIHelpers::MiscString;
using UIHelpers::Named;

namespace {

// Opus and Apple Lossless stand last: the stored "ActiveEncoderType" positions of the others keep
// their meaning.
const char* const ComboItems[] = {"AAC", "FLAC", "M4A", "MP3", "MP4", "MPC", "Ogg Vorbis", "Wave", "WAVPack", "WMA", "Opus",
                                  "M4A (Apple Lossless)"};
// The position of MP3 in ComboItems, used when no valid ActiveEncoderType is stored.
const int MP3ComboIndex = 3;
// The list's smallest height, in rows.
const int MinimumListRows = 6;
// A column sized to its content on the first fill is never wider than this.
const int WidestAutoColumn = 420;

// Null when the global object does not exist, so callers test the result before they use it.
TACRegistryUnit* Reg()
{
    return ACGlobal() ? ACGlobal()->Reg() : nullptr;
}

// The session's filter is used when it is set. The fixed list is the fallback, and it also serves
// before a session exists.
QString AllAudioFilesFilter()
{
    static const QString fallback = "*.MP3;*.MP2;*.MPC;*.MP+;*.OGG;*.WMA;*.flac;*.fla;*.ape;*.m4a;*.m4p;*.mp4;*.m4b;"
                                    "*.wav;*.wave;*.wv;*.wvc;*.aac;*.opus";
    if (ACGlobal() && ACGlobal()->Session() && !ACGlobal()->Session()->AllAudioFilesFilter().isEmpty())
        return ACGlobal()->Session()->AllAudioFilesFilter();
    return fallback;
}

// The count is what the loader has delivered so far, for example "Reading files: 40 added".
QString ReadingStatus(int ARowsRead)
{
    return UIHelpers::Format(MiscString(74, "Reading files: %d added"), {QString::number(ARowsRead)});
}

// An M4A counts as lossy only when it does not hold Apple Lossless. Any format not tested here
// counts as not lossy.
bool IsLossySource(const QString& APath)
{
    return TOSKClassHelper::IsMPEGFile(APath) || TOSKClassHelper::IsOggFile(APath) || TOSKClassHelper::IsOpusFile(APath)
           || TOSKClassHelper::IsMPEGPlusFile(APath) || TOSKClassHelper::IsWMAFile(APath)
           || TOSKClassHelper::IsAACFile(APath) || (TOSKClassHelper::IsM4AFile(APath) && !TFileListModel::HoldsAppleLossless(APath));
}

// Wave, FLAC, WAVPack and Apple Lossless; a lossy source aimed at one of these draws the "cannot
// improve" warning.
bool IsLosslessTarget(TEncoderMode AMode)
{
    return AMode == TEncoderMode::emToWAVE || AMode == TEncoderMode::emToFLAC || AMode == TEncoderMode::emToWAVPack
           || AMode == TEncoderMode::emToALAC;
}

// The format caption of a run ("Flac" is written so in the progress and results captions).
QString ModeCaption(TEncoderMode AMode)
{
    return AMode == TEncoderMode::emToFLAC ? QStringLiteral("Flac") : TEncodingHelpers::GetModeCaption(AMode);
}

// Adds a trailing slash so that a file name can be appended: "/music" becomes "/music/", and
// "/music/" stays as it is.
QString WithSlash(const QString& AFolder)
{
    return AFolder.endsWith('/') ? AFolder : AFolder + '/';
}

// Canonical paths resolve links but exist only for existing files. When either one is empty, for
// example for a result not yet written, the cleaned absolute paths are compared instead, and these
// do not follow links.
bool SamePath(const QString& A, const QString& B)
{
    const QString canonicalA = QFileInfo(A).canonicalFilePath();
    const QString canonicalB = QFileInfo(B).canonicalFilePath();
    if (!canonicalA.isEmpty() && !canonicalB.isEmpty())
        return canonicalA == canonicalB;
    return QDir::cleanPath(QFileInfo(A).absoluteFilePath()) == QDir::cleanPath(QFileInfo(B).absoluteFilePath());
}

// Any answer other than Yes counts as No.
bool AskYesNo(QWidget* AParent, const QString& AText)
{
    return QMessageBox::question(AParent, QApplication::applicationName(), AText, QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

} // namespace

TQAVMainForm::TQAVMainForm(QWidget* AParent)
    : QMainWindow(AParent)
{
    setObjectName("TQAVMainForm");
    setWindowTitle("Telvane Audio Converter");
    // The dialogs it owns show the same icon.
    setWindowIcon(TProgramIcon::Icon());
    resize(860, 560);
    // The model compares strings with the global object's CompareString when it exists, and
    // case-insensitively otherwise.
    FModel = new TFileListModel(
        [](const QString& A, const QString& B) {
            return ACGlobal() ? ACGlobal()->CompareString(A, B) : QString::compare(A, B, Qt::CaseInsensitive);
        },
        this);
    // The status column works on the model, so it is created after the model.
    FRunStatus = std::make_unique<TRunStatusColumn>(*FModel);
    FLoader = new TFileListLoader(this);
    // The actions come first because the widgets bind buttons to them and the toolbar adds them.
    CreateActions();
    CreateWidgets();
    CreateToolbar();

    // Translation runs once every widget exists. SetOwnTexts follows, so the texts built in code
    // also use the loaded language.
    UIHelpers::TranslateWindow(this);
    SetOwnTexts();
    FTaskbarProgress = new TTaskbarProgress(this);

    // Settings are loaded before the signals below are connected, so setting the combo and check
    // boxes here fires none of the handlers. The direct calls at the end bring the dependent
    // widgets up to date once.
    LoadSettings();
    // A stored column layout also turns off the one-time sizing of columns to their content.
    LoadColumnLayout();
    if (ACGlobal())
        ACGlobal()->SetFormDimensions(this);

    connect(FEncodeToComboBox, &QComboBox::currentIndexChanged, this, &TQAVMainForm::EncodeToComboBoxChange);
    connect(FOutputToSameFolderCheckBox, &QCheckBox::toggled, this, &TQAVMainForm::UpdateOutputFolderEnabling);
    connect(FFileListView->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TQAVMainForm::UpdateHeaderLine);
    connect(FModel, &QAbstractItemModel::rowsInserted, this, &TQAVMainForm::UpdateHeaderLine);
    connect(FModel, &QAbstractItemModel::rowsRemoved, this, &TQAVMainForm::UpdateHeaderLine);
    connect(FModel, &QAbstractItemModel::modelReset, this, &TQAVMainForm::UpdateHeaderLine);
    connect(FFileListView, &TFileListView::PathsDropped, this, &TQAVMainForm::AddPaths);
    connect(FLoader, &TFileListLoader::RowsRead, this, &TQAVMainForm::OnRowsRead);
    connect(FLoader, &TFileListLoader::Finished, this, &TQAVMainForm::OnRowsReadingFinished);
    // The preview follows everything that changes the first result's name.
    connect(FResultNamingPanel, &TResultNamingPanel::Changed, this, &TQAVMainForm::UpdateNamingPreview);
    connect(FSaveToFolderEdit, &QLineEdit::textChanged, this, &TQAVMainForm::UpdateNamingPreview);
    connect(FOutputToSameFolderCheckBox, &QCheckBox::toggled, this, &TQAVMainForm::UpdateNamingPreview);
    connect(FEncodeToComboBox, &QComboBox::currentIndexChanged, this, &TQAVMainForm::UpdateNamingPreview);
    // Inserting or removing rows can change which row is first, and so change the preview.
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(FModel, signal, this, &TQAVMainForm::UpdateNamingPreview);
    connect(FModel, &QAbstractItemModel::modelReset, this, &TQAVMainForm::UpdateNamingPreview);
    connect(FModel, &QAbstractItemModel::layoutChanged, this, &TQAVMainForm::UpdateNamingPreview);
    connect(FFileListView, &TFileListView::DeletePressed, this, &TQAVMainForm::RemoveSelectedActionExecute);
    EncodeToComboBoxChange();
    UpdateOutputFolderEnabling();
    UpdateHeaderLine();
}

TQAVMainForm::~TQAVMainForm() = default;

// Sets the texts built in code rather than by translating named widgets; changeEvent calls it
// again on each language change.
void TQAVMainForm::SetOwnTexts()
{
    FNoFilesCaption = MiscString(11, "No files in the list");
    FNoFilesDesc = MiscString(12, "Drag audio files or folders here, or use Add Files... or Add Folders... to add them.");
    FFileListView->SetEmptyTexts(FNoFilesCaption, FNoFilesDesc);
}

void TQAVMainForm::changeEvent(QEvent* AEvent)
{
    QMainWindow::changeEvent(AEvent);
    // Only a language change applies the texts again; every other change event goes to the base
    // class alone.
    if (AEvent->type() != QEvent::LanguageChange)
        return;
    SetOwnTexts();
    // Column titles are translated only when a translation is loaded.
    if (ACGlobal() && ACGlobal()->TM()->Loaded())
        ACGlobal()->TM()->TranslateColumnsByName(this, objectName());
    UpdateHeaderLine();
    UpdateSettingsLabel();
    FResultNamingPanel->SetOwnTexts();
    UpdateNamingPreview();
}

QAction* TQAVMainForm::CreateAction(const char* AName, const QString& ACaption, const QKeySequence& AShortcut)
{
    auto* action = Named(new QAction(ACaption, this), AName);
    if (!AShortcut.isEmpty())
        action->setShortcut(AShortcut);
    return action;
}

void TQAVMainForm::CreateActions()
{
    FAddDirectoryAction = CreateAction("AddDirectoryAction", "Add Folders...", QKeySequence(Qt::CTRL | Qt::Key_Insert));
    FAddFilesAction = CreateAction("AddFilesAction", "Add Files...", QKeySequence(Qt::Key_Insert));
    FRemoveSelectedAction = CreateAction("RemoveSelectedAction", "Remove", QKeySequence(Qt::Key_Delete));
    FAnalyseAction = CreateAction("AnalyseAction", "Analyse...", QKeySequence(Qt::ALT | Qt::Key_M));
    FPropertiesAction = CreateAction("PropertiesAction", "Properties...", QKeySequence(Qt::CTRL | Qt::Key_P));
    FOptionsAction = CreateAction("OptionsAction", "Options...", QKeySequence(Qt::CTRL | Qt::Key_O));
    FVisitWebAction = CreateAction("VisitWebAction", "Website");
    FSelectAllAction = CreateAction("SelectAllAction", "Select All", QKeySequence(Qt::CTRL | Qt::Key_A));
    FSelectNoneAction = CreateAction("SelectNoneAction", "Clear selection");
    FMP3SettingsAction = CreateAction("MP3SettingsAction", "Encoder Options...");
    FBrowseSaveToFolderAction = CreateAction("BrowseSaveToFolderAction", "Change...");
    FConvertAction = CreateAction("ConvertAction", "Convert");
    FStopThreadAction = CreateAction("StopThreadAction", "Cancel");
    FMinimizeAction = CreateAction("MinimizeAction", "Minimze");
    // The Delete key of the list removes rows through the list itself; the toolbar shows it.
    FRemoveSelectedAction->setShortcutContext(Qt::WidgetShortcut);
    // Analysing needs rows and the properties one selected row (see UpdateHeaderLine).
    FAnalyseAction->setEnabled(false);
    FPropertiesAction->setEnabled(false);

    connect(FAddDirectoryAction, &QAction::triggered, this, &TQAVMainForm::AddDirectoryActionExecute);
    connect(FAddFilesAction, &QAction::triggered, this, &TQAVMainForm::AddFilesActionExecute);
    connect(FRemoveSelectedAction, &QAction::triggered, this, &TQAVMainForm::RemoveSelectedActionExecute);
    connect(FAnalyseAction, &QAction::triggered, this, &TQAVMainForm::AnalyseActionExecute);
    // The lambda checks for a single selection again. value() gives an empty path for a row past
    // the end of the path list.
    connect(FPropertiesAction, &QAction::triggered, this, [this] {
        if (const std::vector<int> rows = FFileListView->SelectedRows(); rows.size() == 1)
            TFilePropertiesForm::DisplayProperties(FModel->Paths().value(rows.front()), false, this);
    });
    connect(FOptionsAction, &QAction::triggered, this, &TQAVMainForm::OptionsActionExecute);
    connect(FVisitWebAction, &QAction::triggered, this, [] { TACGlobal::ExecuteDocument(TACGlobal::GetAppSiteURL()); });
    connect(FSelectAllAction, &QAction::triggered, this, [this] { FFileListView->selectAll(); });
    connect(FSelectNoneAction, &QAction::triggered, this, [this] { FFileListView->clearSelection(); });
    connect(FMP3SettingsAction, &QAction::triggered, this, &TQAVMainForm::MP3SettingsActionExecute);
    connect(FBrowseSaveToFolderAction, &QAction::triggered, this, &TQAVMainForm::BrowseSaveToFolderActionExecute);
    connect(FConvertAction, &QAction::triggered, this, &TQAVMainForm::ConvertActionExecute);
    connect(FStopThreadAction, &QAction::triggered, this, &TQAVMainForm::StopThreadActionExecute);
    connect(FMinimizeAction, &QAction::triggered, this, &TQAVMainForm::MinimizeActionExecute);
}

void TQAVMainForm::CreateWidgets()
{
    auto* central = new QWidget(this);
    setCentralWidget(central);

    FHeaderLabel = Named(new QLabel(central), "HeaderLabel");
    QFont headerFont = FHeaderLabel->font();
    headerFont.setBold(true);
    FHeaderLabel->setFont(headerFont);

    FFileListView = Named(new TFileListView(central), "FileList");
    FFileListView->setModel(FModel);
    // Each column starts at the width of the header size hint the model gives it.
    for (int column = 0; column < TFileListModel::colCount; ++column)
        FFileListView->header()->resizeSection(column, FModel->headerData(column, Qt::Horizontal, Qt::SizeHintRole).toSize().width());
    // The path column stays hidden, and SizeColumnsToContent skips hidden columns.
    FFileListView->setColumnHidden(TFileListModel::colPath, true);
    // Section -1 shows no sort indicator, so the rows start in the order they were added.
    FFileListView->header()->setSortIndicator(-1, Qt::AscendingOrder);
    FFileListView->addActions({FAddDirectoryAction, FAddFilesAction, FSelectAllAction, FSelectNoneAction,
                               FRemoveSelectedAction, FAnalyseAction, FPropertiesAction});

    auto* outputPanel = Named(new QWidget(central), "OutputPanel");
    auto* grid = new QGridLayout(outputPanel);
    auto* encodeToLabel = Named(new QLabel("Output format:", outputPanel), "EncodeToLabel");
    FEncodeToComboBox = Named(new QComboBox(outputPanel), "EncodeToComboBox");
    for (const char* item : ComboItems)
        FEncodeToComboBox->addItem(item);
    FAudioShapeButton = Named(new QPushButton(outputPanel), "AudioShapeButton");
    FAudioShapeButton->setToolTip("Sample rate, bit depth and channels of the results");
    connect(FAudioShapeButton, &QPushButton::clicked, this, &TQAVMainForm::AudioShapeButtonClick);
    auto* optionsButton = Named(new QPushButton(outputPanel), "EncoderOptionsButton");
    auto* settingsLabel = Named(new QLabel("Encoder settings:", outputPanel), "SettingsLabel");
    FSettingsDescriptionLabel = Named(new QLabel(outputPanel), "SettingsDescriptionLabel");
    FSaveToFolderLabel = Named(new QLabel("Output folder:", outputPanel), "SaveToFolderLabel");
    FSaveToFolderEdit = Named(new QLineEdit(outputPanel), "SaveToFolderEdit");
    FBrowseSaveToFolderButton = Named(new QPushButton(outputPanel), "BrowseSaveToFolderButton");
    FOutputToSameFolderCheckBox = Named(new QCheckBox("Output to same folder as source files", outputPanel),
                                        "OutputToSameFolderCheckBox");
    FPostAnalyseCheckBox = Named(new QCheckBox("Analyse files after conversion", outputPanel), "PostAnalyseCheckBox");
    FResultNamingPanel = Named(new TResultNamingPanel(outputPanel), "ResultNamingPanel");
    auto* convertButton = Named(new QPushButton(outputPanel), "ConvertButton");
    convertButton->setMinimumHeight(40);
    QFont convertFont = convertButton->font();
    convertFont.setBold(true);
    convertButton->setFont(convertFont);

    // Buttons follow their actions' caption, enabling and hint.
    auto bind = [](QPushButton* AButton, QAction* AAction) {
        auto update = [AButton, AAction] {
            AButton->setText(AAction->text());
            AButton->setEnabled(AAction->isEnabled());
            AButton->setToolTip(AAction->toolTip());
        };
        update();
        // The button follows the action's changed signal, so disabling the action, as with Convert
        // while rows are read, also greys the button.
        QObject::connect(AAction, &QAction::changed, AButton, update);
        // Clicking the button triggers the action, so the button and any other trigger of the
        // action run the same handler.
        QObject::connect(AButton, &QPushButton::clicked, AAction, &QAction::trigger);
    };
    bind(optionsButton, FMP3SettingsAction);
    bind(FBrowseSaveToFolderButton, FBrowseSaveToFolderAction);
    bind(convertButton, FConvertAction);

    grid->addWidget(encodeToLabel, 0, 0);
    // The audio settings stand beside the format they apply to.
    auto* formatRow = new QHBoxLayout;
    formatRow->addWidget(FEncodeToComboBox, 1);
    formatRow->addWidget(FAudioShapeButton);
    grid->addLayout(formatRow, 0, 1);
    grid->addWidget(optionsButton, 0, 2);
    grid->addWidget(settingsLabel, 1, 0);
    grid->addWidget(FSettingsDescriptionLabel, 1, 1, 1, 2);
    grid->addWidget(FSaveToFolderLabel, 2, 0);
    grid->addWidget(FSaveToFolderEdit, 2, 1);
    grid->addWidget(FBrowseSaveToFolderButton, 2, 2);
    grid->addWidget(FOutputToSameFolderCheckBox, 3, 1, 1, 2);
    grid->addWidget(FPostAnalyseCheckBox, 4, 1, 1, 2);
    grid->addWidget(FResultNamingPanel, 5, 1, 1, 2);
    // Convert spans the six rows 0 to 5 in column 3.
    grid->addWidget(convertButton, 0, 3, 6, 1);
    FConflictPolicyBox = Named(new TConflictPolicyBox(outputPanel), "ConflictComboBox");
    grid->addWidget(Named(new QLabel("If the file exists:", outputPanel), "ConflictLabel"), 6, 0);
    grid->addWidget(FConflictPolicyBox, 6, 1);
    grid->setColumnStretch(1, 1);
    // Convert is the last stop of the tab order, after every choice it acts on.
    QWidget::setTabOrder(FConflictPolicyBox, convertButton);

    // The list keeps room for about six rows; a small window scrolls the options instead.
    FFileListView->setMinimumHeight(FFileListView->header()->sizeHint().height()
                                    + MinimumListRows * (FFileListView->fontMetrics().height() + 6));
    // The scroller is always at least as tall as the Convert button plus a margin. Its Maximum
    // vertical policy keeps it from taking height the list could use.
    auto* outputScroller = Named(new QScrollArea(central), "OutputScroller");
    outputScroller->setWidget(outputPanel);
    outputScroller->setWidgetResizable(true);
    outputScroller->setFrameShape(QFrame::NoFrame);
    outputScroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outputScroller->setMinimumHeight(convertButton->minimumHeight() + 8);
    outputScroller->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    FStatusLabel = Named(new QLabel(this), "StatusLabel");
    // The Stop button shows only while the loader reads rows, from BeginReadingRows until
    // OnRowsReadingFinished.
    FStopReadingButton = Named(new QPushButton(MiscString(76, "Stop"), this), "StopReadingButton");
    FStopReadingButton->setVisible(false);
    connect(FStopReadingButton, &QPushButton::clicked, this, &TQAVMainForm::StopReadingRows);
    statusBar()->addWidget(FStatusLabel, 1);
    statusBar()->addPermanentWidget(FStopReadingButton);

    auto* layout = new QVBoxLayout(central);
    layout->addWidget(FHeaderLabel);
    // Stretch 1 gives the list all the spare height.
    layout->addWidget(FFileListView, 1);
    layout->addWidget(outputScroller);
}

void TQAVMainForm::CreateToolbar()
{
    auto* toolbar = Named(addToolBar("Toolbar"), "MainToolbar");
    toolbar->setMovable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolbar->addActions({FAddDirectoryAction, FAddFilesAction, FRemoveSelectedAction, FAnalyseAction,
                         FPropertiesAction, FOptionsAction});
    // The expanding spacer pushes the Website action to the right end of the toolbar.
    auto* spacer = new QWidget(toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(spacer);
    toolbar->addAction(FVisitWebAction);
}

// --- The list -------------------------------------------------------------------------------

void TQAVMainForm::AddFiles(const QStringList& AFiles)
{
    // An empty list, such as a cancelled file dialog, starts no reading and changes no state.
    if (AFiles.isEmpty())
        return;
    // The cue-sheet options go to the loader before each add, so a change made in Options applies
    // to the next add.
    ApplyCueSheetSettings();
    FLoader->AddFiles(AFiles);
    BeginReadingRows();
}

void TQAVMainForm::AddPaths(const QStringList& APaths)
{
    if (APaths.isEmpty())
        return;
    ApplyCueSheetSettings();
    FLoader->AddPaths(APaths, AllAudioFilesFilter());
    BeginReadingRows();
}

// Album images with a cue sheet become their tracks unless the options say otherwise.
void TQAVMainForm::ApplyCueSheetSettings()
{
    // Without a settings store the loader keeps whatever cue-sheet setup it already had.
    if (const TACRegistryUnit* settings = Reg())
        FLoader->SetCueSheets(TAlbumSources::UseSheetsSetting(*settings), TAlbumSources::CodePageSetting(*settings),
                              settings->GetBoolean("CueKeepFirstGap"));
}

bool TQAVMainForm::IsReadingRows() const
{
    return FLoader->IsBusy();
}

void TQAVMainForm::StopReadingRows()
{
    FLoader->Stop();
}

QString TQAVMainForm::StatusText() const
{
    return FStatusLabel->text();
}

// A conversion waits for the list to be complete: Convert is off while rows are read.
void TQAVMainForm::BeginReadingRows()
{
    FFileListView->setCursor(Qt::BusyCursor);
    FStopReadingButton->setVisible(true);
    FConvertAction->setEnabled(false);
    FStatusLabel->setText(ReadingStatus(FLoader->RowsDelivered()));
}

void TQAVMainForm::OnRowsRead(const QList<TFileListRow>& ARows)
{
    FModel->AddRows(ARows);
    FStatusLabel->setText(ReadingStatus(FLoader->RowsDelivered()));
    // The first batch that leaves the model with rows sizes the columns once; SizeColumnsToContent
    // clears the flag itself.
    if (FSizeColumnsOnFirstFill && FModel->rowCount() > 0)
        SizeColumnsToContent();
}

// Once, when the first rows arrive: the columns take the width of their texts (within reason);
// from then on the widths are the user's.
void TQAVMainForm::SizeColumnsToContent()
{
    FSizeColumnsOnFirstFill = false;
    QHeaderView* header = FFileListView->header();
    for (int column = 0; column < TFileListModel::colCount; ++column) {
        if (FFileListView->isColumnHidden(column))
            continue;
        FFileListView->resizeColumnToContents(column);
        // The wider of the content width and the header hint, plus 12 px, is clamped between the
        // header minimum and 420. Content of 500 px gives 420, and content of 80 px gives 92.
        const int wanted = std::max(header->sectionSize(column), header->sectionSizeHint(column));
        header->resizeSection(column, std::clamp(wanted + 12, header->minimumSectionSize(), WidestAutoColumn));
    }
}

void TQAVMainForm::OnRowsReadingFinished()
{
    FFileListView->unsetCursor();
    FStopReadingButton->setVisible(false);
    // Convert comes back on only here, when the loader reports that it has finished.
    FConvertAction->setEnabled(true);
    FStatusLabel->setText(UIHelpers::Format(MiscString(75, "%d files added"), {QString::number(FLoader->RowsDelivered())}));
    UpdateHeaderLine();
}

void TQAVMainForm::AddDirectoryActionExecute()
{
    QList<TAddFolderForm::TFolderScan> scans;
    // A cancelled folder dialog or an empty choice adds nothing.
    if (!TAddFolderForm::ChooseFolders(scans, this) || scans.isEmpty())
        return;
    ApplyCueSheetSettings();
    for (const TAddFolderForm::TFolderScan& scan : scans)
        FLoader->AddFolder(scan.Path, scan.Recursive, scan.Filter);
    BeginReadingRows();
}

void TQAVMainForm::AddFilesActionExecute()
{
    // The patterns are lower-cased for the dialog and "*.cue" is added, so sheets can be picked
    // next to audio files: "*.MP3;*.MP2;…;*.opus" becomes "*.mp3 *.mp2 … *.opus *.cue".
    QStringList patterns = AllAudioFilesFilter().split(';', Qt::SkipEmptyParts);
    for (QString& pattern : patterns)
        pattern = pattern.toLower();
    patterns << "*.cue";
    const QString filter = QString("%1 (%2)").arg(MiscString(2, "All supported audio files"), patterns.join(' '));
    const QStringList files = QFileDialog::getOpenFileNames(this, FAddFilesAction->text(), UIHelpers::DialogFolder(), filter);
    // The first chosen file's folder becomes the next dialog's start. value(0) gives an empty
    // string when nothing was chosen.
    UIHelpers::RememberDialogFolder(files.value(0));
    AddFiles(files);
}

void TQAVMainForm::RemoveSelectedActionExecute()
{
    FModel->RemoveRows(FFileListView->SelectedRows());
    UpdateHeaderLine();
}

void TQAVMainForm::UpdateHeaderLine()
{
    const int rows = FModel->rowCount();
    const int selected = static_cast<int>(FFileListView->SelectedRows().size());
    if (rows > 0)
        FHeaderLabel->setText(UIHelpers::Format(MiscString(45, "%d files in the list, %d selected"),
                                                {QString::number(rows), QString::number(selected)}));
    else
        FHeaderLabel->setText(MiscString(21, "Add the files you want to convert"));
    // "5 files added" says nothing true about an empty list.
    if (rows == 0 && !IsReadingRows())
        FStatusLabel->clear();
    // Remove needs a selection, Analyse needs any row, and Properties needs exactly one selected
    // row.
    FRemoveSelectedAction->setEnabled(selected > 0);
    FAnalyseAction->setEnabled(rows > 0);
    FPropertiesAction->setEnabled(selected == 1);
}

// The analyse window over the selected rows, or over all rows when none is selected.
void TQAVMainForm::AnalyseActionExecute()
{
    // The selected rows index the model's path list; value() gives an empty path for a row past
    // its end.
    const QStringList paths = FModel->Paths();
    QStringList chosen;
    for (const int row : FFileListView->SelectedRows())
        chosen << paths.value(row);
    if (chosen.isEmpty())
        chosen = paths;
    TMPEGAnalyzeForm form(this);
    for (const QString& path : chosen)
        form.AddFileCallback(path);
    // The analyse form takes only the files it can check. When it took none, the user is told and
    // no scan runs.
    if (form.FileCount() == 0) {
        QMessageBox::information(this, windowTitle(),
                                 MiscString(9, "None of these files can be analysed. Only MP3 and FLAC files can be checked."));
        return;
    }
    // While FAnalysing is set, closing the window asks first (see WorkInProgress).
    FAnalysing = true;
    form.ScanFiles();
    // A cancelled scan shows neither the FLAC warning nor the window.
    if (!form.ScanAborted()) {
        form.ShowFLACWarning();
        form.exec();
    }
    FAnalysing = false;
}

// The results of the run, analysed without showing the analyse window: one value per item of
// the list (1: not good). A result that is not there (its conversion failed) counts as not good;
// the others are analysed in list order.
void TQAVMainForm::AnalyseRunResults()
{
    QStringList present;
    // Only results that exist as files are passed to the analysis, in list order.
    for (int index = 0; index < FFileList.GetCount(); ++index)
        if (QFileInfo(FFileList.GetFilename(index)).isFile())
            present << FFileList.GetFilename(index);
    TIntegerList analysed;
    FAnalysing = true;
    TMPEGAnalyzeForm::AnalyseFilesSilent(present, analysed, this);
    FAnalysing = false;
    FAnalyseResultList.Clear();
    // After a cancel the result list stays empty, so the summary shows no analysis values.
    if (analysed.Count() == 0 && !present.isEmpty())
        return; // the analysis was cancelled
    // present is a subsequence of FFileList in the same order, so one index walks both lists. With
    // items A, B (missing) and C, the values are A's value, then 1, then C's value.
    int next = 0;
    for (int index = 0; index < FFileList.GetCount(); ++index) {
        const bool wasAnalysed = next < present.size() && present[next] == FFileList.GetFilename(index);
        // A present file that has no analysed value also counts as 1.
        FAnalyseResultList.Add(wasAnalysed && next < analysed.Count() ? analysed[next] : 1);
        if (wasAnalysed)
            ++next;
    }
}

QString TQAVMainForm::HeaderText() const
{
    return FHeaderLabel->text();
}

// --- Output panel ---------------------------------------------------------------------------

TEncoderMode TQAVMainForm::ActiveMode() const
{
    // The combo position is turned into a mode by EncoderModeFromComboIndex, so the order of
    // ComboItems has to match that mapping.
    return EncoderModeFromComboIndex(FEncodeToComboBox->currentIndex());
}

void TQAVMainForm::EncodeToComboBoxChange()
{
    const TEncoderMode mode = ActiveMode();
    // Disabled rather than hidden, so that nothing below it moves.
    FPostAnalyseCheckBox->setEnabled(mode == TEncoderMode::emToMP3 || mode == TEncoderMode::emToFLAC);
    // Wave and Apple Lossless have no settings of their own.
    FMP3SettingsAction->setEnabled(mode != TEncoderMode::emToWAVE && mode != TEncoderMode::emToALAC
                                   && mode != TEncoderMode::emUnknown);
    // WMA has rate and channel controls of its own.
    FAudioShapeButton->setEnabled(TAudioShapeRules::TakesShape(mode));
    UpdateSettingsLabel();
}

void TQAVMainForm::UpdateSettingsLabel()
{
    const TEncoderMode mode = ActiveMode();
    // The description and the shape button's caption both come from FSettings, so every settings
    // change ends with this call.
    FSettingsDescriptionLabel->setText(TAudioShapeRules::DescribeJob(mode, FSettings));
    FAudioShapeButton->setText(TAudioShapeRules::Describe(TAudioShapeRules::ApplicableShape(mode, FSettings.AudioShape)));
}

QString TQAVMainForm::SettingsText() const
{
    return FSettingsDescriptionLabel->text();
}

void TQAVMainForm::UpdateOutputFolderEnabling()
{
    const bool ownFolder = !FOutputToSameFolderCheckBox->isChecked();
    FSaveToFolderLabel->setEnabled(ownFolder);
    FSaveToFolderEdit->setEnabled(ownFolder);
    FBrowseSaveToFolderAction->setEnabled(ownFolder);
}

void TQAVMainForm::MP3SettingsActionExecute()
{
    // Each format edits its own parameter block of FSettings. The dialog's result is not checked,
    // so SaveSettings and the label update run after OK and Cancel alike.
    switch (ActiveMode()) {
    case TEncoderMode::emToMP3: TMP3SettingsForm::MP3Settings(FSettings.MP3EncodeParams, true, this); break;
    case TEncoderMode::emToFLAC: TFLACSettingsForm::FLACSettings(FSettings.FLACEncodeParams, true, this); break;
    case TEncoderMode::emToOgg: TOggSettingsForm::OggSettings(FSettings.OggEncodeParams, true, this); break;
    case TEncoderMode::emToMPC: TMPCSettingsForm::MPCSettings(FSettings.MPCEncodeParams, this); break;
    case TEncoderMode::emToWAVPack: TWAVPackSettingsForm::WavPackSettings(FSettings.WAVPackEncodeParams, true, this); break;
    case TEncoderMode::emToWMA: TWMASettingsForm::WMASettings(FSettings.WMAEncodeParams, this); break;
    case TEncoderMode::emToAAC: TAACSettingsForm::AACSettings(FSettings.AACEncodeParams, TEncoderMode::emToAAC, this); break;
    case TEncoderMode::emToMP4: TAACSettingsForm::AACSettings(FSettings.MP4EncodeParams, TEncoderMode::emToMP4, this); break;
    case TEncoderMode::emToM4A: TAACSettingsForm::AACSettings(FSettings.M4AEncodeParams, TEncoderMode::emToM4A, this); break;
    case TEncoderMode::emToOpus: TOpusSettingsForm::OpusSettings(FSettings.OpusEncodeParams, true, this); break;
    // Formats without settings (Wave, Apple Lossless, unknown) return before anything is saved.
    default: return;
    }
    SaveSettings();
    UpdateSettingsLabel();
}

void TQAVMainForm::AudioShapeButtonClick()
{
    // Cancel leaves the shape, the settings store and the labels untouched.
    if (!TAudioShapeForm::AudioShapeSettings(FSettings.AudioShape, ActiveMode(), this))
        return;
    SaveSettings();
    UpdateSettingsLabel();
}

void TQAVMainForm::BrowseSaveToFolderActionExecute()
{
    QString folder;
    // The current text is the dialog's start folder, and it is replaced only when a folder was
    // chosen.
    if (TBrowseForFolderForm::SelectFolder(FSaveToFolderEdit->text(), folder, true, this))
        FSaveToFolderEdit->setText(folder);
}

// --- Settings -------------------------------------------------------------------------------

void TQAVMainForm::LoadSettings()
{
    TACRegistryUnit* reg = Reg();
    // Without a settings store every widget keeps the value it was built with.
    if (!reg)
        return;
    FSaveToFolderEdit->setText(reg->GetString("SaveToFolder"));
    const int encoderType = reg->GetInteger("ActiveEncoderType", -1);
    // A missing (-1) or out-of-range stored index selects MP3. With 12 formats, any stored value
    // of 12 or more also falls back.
    FEncodeToComboBox->setCurrentIndex(encoderType >= 0 && encoderType < FEncodeToComboBox->count() ? encoderType : MP3ComboIndex);
    FOutputToSameFolderCheckBox->setChecked(reg->GetBoolean("OutputToSameFolder"));
    FPostAnalyseCheckBox->setChecked(reg->GetBoolean("PostAnalyse"));
    FResultNamingPanel->LoadSettings(*reg);
    FConflictPolicyBox->LoadSetting(*reg);

    TMP3EncodeParams& mp3 = FSettings.MP3EncodeParams;
    mp3.EncodeInCBR = reg->GetBoolean("MP3_EncodeInCBR");
    // Missing numeric settings read as -1.
    mp3.CBRPreset = reg->GetInteger("MP3_CBRPreset", -1);
    mp3.VBRPreset = reg->GetInteger("MP3_VBRPreset", -1);
    mp3.UseMP3Gain = reg->GetBoolean("MP3_UseMP3Gain");
    mp3.UseMP3TrackGain = reg->GetBoolean("MP3_UseTrackGain");
    // Only the track flag is stored. Album gain is its opposite, so exactly one of the two is set.
    mp3.UseMP3AlbumGain = !mp3.UseMP3TrackGain;
    mp3.VerboseMP3Gain = reg->GetBoolean("MP3_VerboseGain");

    TFLACEncodeParams& flac = FSettings.FLACEncodeParams;
    flac.FLACCompression = reg->GetInteger("FLAC_Compression", -1);
    flac.UseFLACGain = reg->GetBoolean("FLAC_UseFLACGain");
    flac.VerboseFLACGain = reg->GetBoolean("FLAC_VerboseGain");

    FSettings.MPCEncodeParams.Quality = reg->GetInteger("MPC_Quality", -1);

    TOggEncodeParams& ogg = FSettings.OggEncodeParams;
    ogg.OggQuality = reg->GetInteger("OGG_Quality", -1);
    ogg.UseVorbisGain = reg->GetBoolean("OGG_UseVorbisGain");
    ogg.UseVorbisTrackGain = reg->GetBoolean("OGG_UseTrackGain");
    ogg.UseVorbisAlbumGain = !ogg.UseVorbisTrackGain;
    ogg.VerboseVorbisGain = reg->GetBoolean("OGG_VerboseGain");

    TWAVPackEncodeParams& wavpack = FSettings.WAVPackEncodeParams;
    wavpack.Quality = reg->GetInteger("WAVPACK_Quality", -1);
    wavpack.UseWVPackGain = reg->GetBoolean("WAVPACK_UseVolumeGain");
    wavpack.UseWVPackTrackGain = reg->GetBoolean("WAVPACK_UseTrackGain");
    wavpack.UseWVPackAlbumGain = !wavpack.UseWVPackTrackGain;
    wavpack.VerboseWVPackGain = reg->GetBoolean("WAVPACK_VerboseGain");

    TWMAEncodeParams& wma = FSettings.WMAEncodeParams;
    wma.Frequency = reg->GetInteger("WMA_Frequency", -1);
    wma.Channels = reg->GetInteger("WMA_Channels", -1);
    wma.IsCBR = reg->GetBoolean("WMA_EncodeInCBR");
    wma.CBRBitrate = reg->GetInteger("WMA_CBRBitrate", -1);
    wma.VBRBitrate = reg->GetInteger("WMA_VBRBitrate", -1);

    FSettings.AACEncodeParams.VBRQuality = reg->GetInteger("AAC_VBRQuality", -1);
    FSettings.MP4EncodeParams.VBRQuality = reg->GetInteger("MP4_VBRQuality", -1);
    FSettings.M4AEncodeParams.VBRQuality = reg->GetInteger("M4A_VBRQuality", -1);
    TOpusEncoder::ReadSettings(*reg, FSettings.OpusEncodeParams);
    TAudioShapeRules::ReadSettings(*reg, FSettings.AudioShape);
    // Brings the enabling and the labels in line with the loaded format and folder choice.
    EncodeToComboBoxChange();
    UpdateOutputFolderEnabling();
}

void TQAVMainForm::SaveSettings()
{
    TACRegistryUnit* reg = Reg();
    if (!reg)
        return;
    // The keys mirror LoadSettings. The album-gain flags are not written because LoadSettings
    // derives them from the track flags.
    reg->SetString("SaveToFolder", FSaveToFolderEdit->text());
    reg->SetInteger("ActiveEncoderType", FEncodeToComboBox->currentIndex());
    reg->SetBoolean("OutputToSameFolder", FOutputToSameFolderCheckBox->isChecked());
    reg->SetBoolean("PostAnalyse", FPostAnalyseCheckBox->isChecked());
    FResultNamingPanel->SaveSettings(*reg);

    const TMP3EncodeParams& mp3 = FSettings.MP3EncodeParams;
    reg->SetBoolean("MP3_EncodeInCBR", mp3.EncodeInCBR);
    reg->SetInteger("MP3_CBRPreset", mp3.CBRPreset);
    reg->SetInteger("MP3_VBRPreset", mp3.VBRPreset);
    reg->SetBoolean("MP3_UseMP3Gain", mp3.UseMP3Gain);
    reg->SetBoolean("MP3_UseTrackGain", mp3.UseMP3TrackGain);
    reg->SetBoolean("MP3_VerboseGain", mp3.VerboseMP3Gain);

    const TFLACEncodeParams& flac = FSettings.FLACEncodeParams;
    reg->SetInteger("FLAC_Compression", flac.FLACCompression);
    reg->SetBoolean("FLAC_UseFLACGain", flac.UseFLACGain);
    reg->SetBoolean("FLAC_VerboseGain", flac.VerboseFLACGain);

    reg->SetInteger("MPC_Quality", FSettings.MPCEncodeParams.Quality);

    const TOggEncodeParams& ogg = FSettings.OggEncodeParams;
    reg->SetInteger("OGG_Quality", ogg.OggQuality);
    reg->SetBoolean("OGG_UseVorbisGain", ogg.UseVorbisGain);
    reg->SetBoolean("OGG_UseTrackGain", ogg.UseVorbisTrackGain);
    reg->SetBoolean("OGG_VerboseGain", ogg.VerboseVorbisGain);

    const TWAVPackEncodeParams& wavpack = FSettings.WAVPackEncodeParams;
    reg->SetInteger("WAVPACK_Quality", wavpack.Quality);
    reg->SetBoolean("WAVPACK_UseVolumeGain", wavpack.UseWVPackGain);
    reg->SetBoolean("WAVPACK_UseTrackGain", wavpack.UseWVPackTrackGain);
    reg->SetBoolean("WAVPACK_VerboseGain", wavpack.VerboseWVPackGain);

    const TWMAEncodeParams& wma = FSettings.WMAEncodeParams;
    reg->SetInteger("WMA_Frequency", wma.Frequency);
    reg->SetInteger("WMA_Channels", wma.Channels);
    reg->SetBoolean("WMA_EncodeInCBR", wma.IsCBR);
    reg->SetInteger("WMA_CBRBitrate", wma.CBRBitrate);
    reg->SetInteger("WMA_VBRBitrate", wma.VBRBitrate);

    reg->SetInteger("AAC_VBRQuality", FSettings.AACEncodeParams.VBRQuality);
    reg->SetInteger("MP4_VBRQuality", FSettings.MP4EncodeParams.VBRQuality);
    reg->SetInteger("M4A_VBRQuality", FSettings.M4AEncodeParams.VBRQuality);
    TOpusEncoder::WriteSettings(*reg, FSettings.OpusEncodeParams);
    TAudioShapeRules::WriteSettings(*reg, FSettings.AudioShape);
}

void TQAVMainForm::LoadColumnLayout()
{
    QFile file(TACGlobal::ColumnsFilename());
    // Widths the user left last time stay as they were.
    if (ACGlobal() && file.open(QIODevice::ReadOnly) && FFileListView->header()->restoreState(file.readAll()))
        FSizeColumnsOnFirstFill = false;
    if (ACGlobal() && ACGlobal()->TM()->Loaded())
        ACGlobal()->TM()->TranslateColumnsByName(this, objectName());
}

void TQAVMainForm::SaveColumnLayout()
{
    if (!ACGlobal())
        return;
    QHeaderView* header = FFileListView->header();
    const int sortColumn = header->sortIndicatorSection();
    const Qt::SortOrder sortOrder = header->sortIndicatorOrder();
    // The layout is stored without a sort column, so the next start shows the rows as added.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    const QByteArray state = header->saveState();
    // The sort indicator is put back at once, so the running window keeps its order.
    header->setSortIndicator(sortColumn, sortOrder);
    // QSaveFile writes to a temporary file and replaces the old one only on commit, so a failed or
    // short write leaves the previous layout in place.
    QSaveFile file(TACGlobal::ColumnsFilename());
    if (file.open(QIODevice::WriteOnly) && file.write(state) == state.size())
        file.commit();
}

// --- Start and close ------------------------------------------------------------------------

void TQAVMainForm::showEvent(QShowEvent* AEvent)
{
    QMainWindow::showEvent(AEvent);
    // Once per start, after the window is on the screen: the check shows a dialog of its own.
    if (!FUpdateCheckDone && Reg() && TUpdateCheckForm::AutomaticCheckDue(*Reg()))
        QTimer::singleShot(0, this, [this] { TUpdateCheckForm::CheckForUpdates(this); });
    // The flag is set on the first show whether or not a check was due, so later shows never start
    // one.
    FUpdateCheckDone = true;
}

void TQAVMainForm::OptionsActionExecute()
{
    // The dialog's result is not needed: the conflict policy is reloaded either way, since Options
    // edits the same setting.
    TOptionsForm::ConfigureOptions(this);
    if (Reg())
        FConflictPolicyBox->LoadSetting(*Reg());
    // A language change asks for a restart. The window then closes, and closeEvent skips its
    // question because of the restart.
    if (ACGlobal() && ACGlobal()->NeedsRestart()) {
        QMessageBox::information(this, QApplication::applicationName(),
                                 MiscString(54, "The program needs to restart for the changes to take effect."));
        close();
    }
}

bool TQAVMainForm::WorkInProgress() const
{
    // True while the analysis runs or the conversion thread is running; closing the window then
    // asks first.
    return FAnalysing || (FEncodeThread && FEncodeThread->isRunning());
}

void TQAVMainForm::closeEvent(QCloseEvent* AEvent)
{
    // Only work that closing would break is worth a question.
    const bool restart = ACGlobal() && ACGlobal()->NeedsRestart();
    // On a restart the window closes without asking, even while work is running.
    if (!restart && WorkInProgress() && !AskYesNo(this, MiscString(13, "Do you want to close Telvane Audio Converter?"))) {
        AEvent->ignore();
        return;
    }
    // Settings, column layout and window geometry are saved on every accepted close.
    KeepWindowSettings();
    AEvent->accept();
}

void TQAVMainForm::KeepWindowSettings()
{
    // Called both by an accepted close and by EndWithoutAsking.
    SaveSettings();
    SaveColumnLayout();
    if (ACGlobal())
        ACGlobal()->StoreFormDimensions(this);
}

// Ends the run without the question closeEvent asks. A running thread is unpaused so it can see
// the stop, it is told to terminate, and its progress window is closed as a cancelled run.
void TQAVMainForm::EndWithoutAsking()
{
    if (FEncodeThread) {
        FEncodeThread->UnpauseThread();
        FEncodeThread->TerminateThread();
        // The run counts as aborted when its progress window was open; otherwise the earlier value
        // stays.
        FAborted = FProgressForm != nullptr || FAborted;
        if (FProgressForm)
            FProgressForm->done(QDialog::Rejected);
    }
    KeepWindowSettings();
}

// --- The conversion run ---------------------------------------------------------------------

QString TQAVMainForm::FormatCaption(bool AWithCount) const
{
    const QString caption = ModeCaption(FEncodeMode);
    if (!AWithCount)
        return caption;
    // For example, 12 files to FLAC give "Converting 12 files to Flac".
    return UIHelpers::Format(MiscString(3, "Converting %d files to %s"), {QString::number(FTotalFiles), caption});
}

void TQAVMainForm::ConvertActionExecute()
{
    // A naming pattern that the panel rejects stops the run before anything is saved or the list
    // is built.
    if (!FResultNamingPanel->PatternProblem().isEmpty()) {
        QMessageBox::critical(this, QApplication::applicationName(),
                              UIHelpers::Format(MiscString(157, "The naming pattern cannot be used: %s"),
                                                {FResultNamingPanel->PatternProblem()}));
        return;
    }
    // The choices are saved before the run, whatever its outcome.
    SaveSettings();
    FillFileList();
    // The previous run's skipped items are forgotten, and the checks below fill the list again.
    FSkippedList.clear();
    if (FFileList.GetCount() == 0) {
        QMessageBox::critical(this, QApplication::applicationName(),
                              MiscString(10, "There are no files to convert. Add some files to the list first."));
        return;
    }
    // The mode is fixed here for the checks; StartConversion reads it again from the combo.
    FEncodeMode = ActiveMode();
    if (!RunPreConversionChecks())
        return;
    StartConversion();
}

// False when the user chose to abort.
bool TQAVMainForm::RunPreConversionChecks()
{
    if (!Reg() || !Reg()->GetBoolean("PerformConversionPreChecks"))
        return true;
    // The estimate is taken once for the whole run, from the chosen format and its settings, and
    // compared with every lossy source.
    const int estimate = EstimateOutputBitrate(FEncodeMode, FSettings, 0);
    TPreConvertList findings;
    for (int index = 0; index < FFileList.GetCount(); ++index) {
        const QString source = FFileList.GetFilename(index);
        QString reason;
        // A lossy source headed for a lossless format gets only the lossy warning. The bitrate
        // check applies to lossy sources headed for a lossy format.
        if (IsLosslessTarget(FEncodeMode) && IsLossySource(source)) {
            reason = UIHelpers::Format(MiscString(35, "%s is a lossy format: converting it to %s cannot improve its quality."),
                                       {TFileListModel::FormatTextOf(source), ModeCaption(FEncodeMode)});
        } else if (IsLossySource(source)) {
            const int bitrate = FModel->BitrateOf(source);
            // A source below the estimate is flagged: with an estimate of 192, a 128 kbps MP3 is
            // listed and one at 192 kbps is not.
            if (bitrate < estimate)
                reason = UIHelpers::Format(
                    MiscString(36, "The source has a lower bitrate (%d kbps) than the result will have (about %d kbps)."),
                    {QString::number(bitrate), QString::number(estimate)});
        }
        if (!reason.isEmpty())
            findings.push_back(std::make_unique<TPreConvertItem>(TPreConvertItem{source, reason}));
    }
    if (findings.empty())
        return true;
    switch (TPrecheckForm::PreConversionChecks(findings, this)) {
    case TPreConvertResult::pcrSkip:
        // Every item with the finding's file name is marked, not only the first one, so several
        // tracks cut from one album image are all skipped.
        for (const auto& finding : findings) {
            for (int index = 0; index < FFileList.GetCount(); ++index) {
                if (FFileList.GetFilename(index) == finding->Filename)
                    FFileList.SetSkipped(index, true);
            }
            // Each skipped file goes into FSkippedList with the "Skipped:" prefix, so the results
            // window can list it.
            FSkippedList.push_back(std::make_unique<TPreConvertItem>(
                TPreConvertItem{finding->Filename, MiscString(42, "Skipped:") + ' ' + finding->Reason}));
        }
        return true;
    case TPreConvertResult::pcrConvertAnyway:
        return true;
    // Abort, or any other answer, cancels the run.
    default:
        return false;
    }
}

// Drops the items that must be skipped; false when none remain.
static bool DropSkipped(TToolFileList& AList)
{
    // Builds a copy without the marked items and copies it back into the list.
    TToolFileList remaining;
    remaining.CopyFromWithSkipCheck(AList);
    AList.CopyFrom(remaining, false);
    return AList.GetCount() > 0;
}

bool TQAVMainForm::SkipExistingDestinations()
{
    // Existing results are skipped only under policy 1 of ConflictingFilename; 0 overwrites and 2
    // appends a number (see FillJob).
    if (!Reg() || Reg()->GetInteger("ConflictingFilename", -1) != 1)
        return true;
    // The job is built as it is for the run, so the planned names match the names the run will
    // use.
    const TEncodeParams job = FillJob(OutputFolderText());
    const QString extension = TEncodingHelpers::GetFileExtByType(FEncodeMode);
    for (int index = 0; index < FFileList.GetCount(); ++index) {
        const QString source = FFileList.GetFilename(index);
        // A track's tags exist only once it is converted: a pattern over them is decided then.
        const bool track = FFileList.GetCueTrack(index) > 0;
        if (track && !job.NamingPattern.trimmed().isEmpty())
            continue;
        // The planned path follows the same placement and naming rules as the run. A file already
        // there marks the item skipped, and its planned name is kept in the skipped entry.
        const QString finalName = TResultPlacement::PlannedName(job, TAlbumTrack::NamingSource(FFileList.Item(index)),
                                                                FFileList.GetBaseFolder(index), extension, source);
        if (QFileInfo::exists(finalName)) {
            FSkippedList.push_back(std::make_unique<TPreConvertItem>(
                TPreConvertItem{source, MiscString(41, "Skipped because a file with the same name already exists."),
                                finalName}));
            FFileList.SetSkipped(index, true);
        }
    }
    // False when every item was skipped; StartConversion then shows the results without running.
    return DropSkipped(FFileList);
}

// The list's rows become the job's items, each with the folder it was added with.
void TQAVMainForm::FillFileList()
{
    FFileList.ClearList();
    for (int row = 0; row < FModel->rowCount(); ++row) {
        const TFileListRow& source = FModel->Row(row);
        // The count before the add tells whether an item was added. The base folder is set only on
        // the new item's index, so a row the list did not take gets none.
        const int count = FFileList.GetCount();
        if (source.CueTrack > 0)
            FFileList.AddTrack(source.Path, source.CueTrack, source.AlbumImage);
        else
            FFileList.AddFile(source.Path, -1, true);
        if (FFileList.GetCount() > count)
            FFileList.SetBaseFolder(count, source.BaseFolder);
    }
}

// Where the first file's result would go with the choices as they stand.
void TQAVMainForm::UpdateNamingPreview()
{
    if (FModel->rowCount() == 0) {
        FResultNamingPanel->ShowPreview(QString());
        return;
    }
    const TFileListRow& first = FModel->Row(0);
    const QString extension = TEncodingHelpers::GetFileExtByType(ActiveMode());
    // An item is built from the first row's path, track and album, so the planned name is derived
    // the same way as for a job item.
    TFileListItemEx item;
    item.Filename = first.Path;
    item.CueTrack = first.CueTrack;
    item.Album = first.AlbumImage;
    FResultNamingPanel->ShowPreview(TResultPlacement::PlannedName(FillJob(OutputFolderText()), TAlbumTrack::NamingSource(item),
                                                                  first.BaseFolder, extension, first.Path));
}

QString TQAVMainForm::OutputFolderText() const
{
    // An empty result means there is no own output folder, whether the check box chose that or the
    // field is blank. A field of " /out " gives "/out/".
    if (FOutputToSameFolderCheckBox->isChecked() || FSaveToFolderEdit->text().trimmed().isEmpty())
        return QString();
    return WithSlash(FSaveToFolderEdit->text().trimmed());
}

// False when the run must not start.
bool TQAVMainForm::EnsureOutputFolder(QString& AFolder)
{
    AFolder = OutputFolderText();
    // No own folder, or a folder that exists, needs nothing more; AFolder is set in every case.
    if (AFolder.isEmpty() || QDir(AFolder).exists())
        return true;
    if (!AskYesNo(this, MiscString(14, "The output folder does not exist. Do you want to create it?")))
        return false;
    // mkpath also creates missing parent folders, and the exists check confirms the folder is
    // really there.
    if (QDir().mkpath(AFolder) && QDir(AFolder).exists())
        return true;
    // Not a silent stop: the user asked for a conversion and must learn why none starts.
    QMessageBox::critical(this, QApplication::applicationName(),
                          UIHelpers::Format(MiscString(71, "The output folder %s could not be created."),
                                            {QDir::toNativeSeparators(AFolder)}));
    return false;
}

TEncodeParams TQAVMainForm::FillJob(const QString& AOutputFolder) const
{
    // The job starts as a copy of every format's settings, then takes the values that belong to
    // this run.
    TEncodeParams job = FSettings;
    job.CustomFolder = AOutputFolder;
    job.FileList = &FFileList;
    job.EncoderMode = FEncodeMode;
    // Without a settings store the policy is 1, which neither overwrites nor numbers. A stored -1
    // (missing) also does neither.
    const int conflict = Reg() ? Reg()->GetInteger("ConflictingFilename", -1) : 1;
    job.OverwriteExistingFiles = conflict == 0;
    job.AppendNumberOnExistingFiles = conflict == 2;
    // The MP3 switches are built from the settings into LamePreset, and CustomLameParams is
    // emptied in the job only; FSettings keeps its own values.
    job.MP3EncodeParams.LamePreset = BuildLameSwitches(FSettings.MP3EncodeParams);
    job.MP3EncodeParams.CustomLameParams.clear();
    SetEncoderLocations(job, TACGlobal::GetEncoderPaths());
    // Verbose Vorbis gain is turned off for the run whatever the setting says.
    job.OggEncodeParams.VerboseVorbisGain = false;
    // A negative or missing job count becomes 0.
    job.Jobs = Reg() ? std::max(Reg()->GetInteger("ConversionJobs", 0), 0) : 0;
    if (Reg())
        job.EncoderStallSeconds = TStallWatch::StallSecondsFromSettings(*Reg());
    if (Reg()) {
        TResultPlacement::ReadSettings(*Reg(), job);
        TAlbumSources::ReadJobSettings(*Reg(), job);
    }
    // The naming panel applies its choices last, after the settings readers.
    FResultNamingPanel->ApplyTo(job);
    return job;
}

void TQAVMainForm::StartConversion()
{
    FAborted = false;
    // When nothing remains after the skips, the results window still opens and lists the skipped
    // files.
    if (!DropSkipped(FFileList) || !SkipExistingDestinations()) {
        ShowConversionResults();
        return;
    }
    // The total is taken after skipping, so progress counts only the files that will run.
    FTotalFiles = FFileList.GetCount();
    QString outputFolder;
    // Declining, or a failure to create the folder, returns before the wait cursor or the progress
    // window exists.
    if (!EnsureOutputFolder(outputFolder))
        return;

    FEncodeMode = ActiveMode();
    const TEncodeParams job = FillJob(outputFolder);
    // The wait cursor stays for the whole modal run and is restored after exec returns.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto* progress = new TTranscodeProgressForm(this);
    FProgressForm = progress;
    progress->ProgressBar1->setMaximum(FTotalFiles);
    connect(progress, &TTranscodeProgressForm::CancelRequested, this, &TQAVMainForm::StopThreadActionExecute);
    connect(progress->MinimizeButton, &QPushButton::clicked, this, &TQAVMainForm::MinimizeActionExecute);

    // The previous thread is released before FEncodeThread is replaced; it may still be ending and
    // frees itself.
    ReleaseLastRun();
    // The thread gets no parent here; ReleaseLastRun gives it one when the next run replaces it.
    FEncodeThread = std::make_unique<TEncodeWaitThread>(job, nullptr);
    if (!FRunTempFolder.isEmpty())
        FEncodeThread->SetTempFolder(FRunTempFolder);
    // A report of an older run that is still winding down must not reach this run's window.
    FEncodeThread->SetThreadMethod([this, run = FEncodeThread.get()] {
        if (FEncodeThread.get() == run)
            ShowProgress();
    });
    // The status column starts from the final list and the skipped items.
    FRunStatus->Begin(FFileList, FSkippedList);
    // Durations from the status column weight the overall share that the parallel view shows.
    FEncodeThread->SetFileWeights(FRunStatus->Durations());
    // The end of an older run may still be queued when this one starts: it must not close this
    // run's window nor take this run's results before they exist.
    connect(FEncodeThread.get(), &QThread::finished, this, [this, run = FEncodeThread.get()] {
        if (FEncodeThread.get() == run)
            OnEncodeThreadDone();
    });
    // FProgressForm is set before the thread starts, so the very first report already finds its
    // window.
    FEncodeThread->start();
    progress->setWindowTitle(FormatCaption(true));
    // exec returns when OnEncodeThreadDone accepts the window, or when a cancel or
    // EndWithoutAsking rejects it.
    progress->exec();
    QApplication::restoreOverrideCursor();
    FProgressForm = nullptr;
    // FProgressForm was cleared first, so a late report finds no window; the event loop frees the
    // object itself.
    progress->deleteLater();
    // After a cancel, OnEncodeThreadDone shows the results itself once the thread has ended, so
    // only the taskbar is cleared here.
    if (FAborted) {
        FTaskbarProgress->Hide();
        return;
    }

    // Sources are deleted before the analysis and the summary, and only for a run that was not
    // cancelled.
    if (Reg() && Reg()->GetBoolean("DeleteSourceFiles"))
        DeleteConvertedSources();
    // The analysis runs only for formats that enable the box (MP3, FLAC) and only when the box is
    // checked. Otherwise old values are cleared, so the summary shows none.
    if (FPostAnalyseCheckBox->isEnabled() && FPostAnalyseCheckBox->isChecked())
        AnalyseRunResults();
    else
        FAnalyseResultList.Clear();
    ShowConversionResults();
}

// A cancelled run may still be ending (a gain program being stopped, an encoder finishing its
// block); the window never waits for it. It is told to stop and frees itself once it has ended.
void TQAVMainForm::ReleaseLastRun()
{
    if (!FEncodeThread)
        return;
    // The unique_ptr gives up ownership; from now on the window owns the thread as a QObject
    // child, and the thread's own finished signal deletes it.
    TEncodeWaitThread* last = FEncodeThread.release();
    // Its connections to this window are cut, and its progress callback also compares thread
    // identity, so neither reaches the next run.
    disconnect(last, nullptr, this, nullptr);
    last->TerminateThread();
    last->setParent(this); // a window closed meanwhile still waits for it
    connect(last, &QThread::finished, last, &QObject::deleteLater);
    // A thread that has already ended will not emit finished again, so it is queued for deletion
    // directly.
    if (last->isFinished())
        last->deleteLater();
}

void TQAVMainForm::ShowProgress()
{
    TTranscodeProgressForm* form = FProgressForm.data();
    // Reports that arrive after a cancel, or after the window has closed, are dropped.
    if (!form || FAborted || !FEncodeThread)
        return;
    const TEncodeWaitThread& thread = *FEncodeThread;
    FRunStatus->Update(thread);
    // With several workers the per-file view is used, except while normalizing, which has its own
    // display below.
    if (thread.Workers() > 1 && thread.EncoderOperation() != TEncoderOperation::eoNormalizing) {
        ParallelProgressView::Show(*form, thread, FFileList);
        FTaskbarProgress->SetProgress(true, thread.FilesDone(), FTotalFiles);
        return;
    }
    const int current = thread.CurrentFile();
    // An index outside the list shows no file name.
    const QString source = current >= 0 && current < FFileList.GetCount() ? FFileList.GetFilename(current) : QString();
    switch (thread.EncoderOperation()) {
    case TEncoderOperation::eoTranscoding:
        form->Label3->setText(MiscString(49, "Current file:"));
        form->ProgressBar1->setValue(current);
        // CurrentFile is zero-based: index 2 of 10 shows "File 3 of 10" while the bar stands at 2.
        form->Label2->setText(UIHelpers::Format(MiscString(4, "File %d of %d"), {QString::number(current + 1), QString::number(FTotalFiles)}));
        form->ProgressBar2->setValue(thread.Percent());
        form->SetCurrentFile(source);
        form->Label4->setText(UIHelpers::Format(MiscString(5, "%s of %s"), {thread.CurrentPosition(), thread.Length()}));
        FTaskbarProgress->SetProgress(true, current + 1, FTotalFiles);
        break;
    case TEncoderOperation::eoNormalizing:
        form->ProgressBar1->setValue(form->ProgressBar1->maximum());
        // Track gain works file by file and keeps the percentage and the file name. Album gain
        // over all files hides every bar and count and shows only the caption.
        if (thread.IsTrackGain()) {
            form->Label3->setText(MiscString(50, "Normalizing file:"));
            form->Label4->setText(UIHelpers::Format(MiscString(6, "Normalizing file %d of %d"),
                                                    {QString::number(current + 1), QString::number(FTotalFiles)}));
            form->ProgressBar2->setValue(thread.Percent());
            form->SetCurrentFile(source);
            form->Label2->clear();
            form->ProgressBar1->setVisible(false);
            form->Label1->setVisible(false);
            form->Label2->setVisible(false);
        } else {
            form->Label3->setText(MiscString(48, "Normalizing the volume of all files..."));
            for (QWidget* widget : std::initializer_list<QWidget*>{form->ProgressBar1, form->ProgressBar2, form->Label1,
                                                                   form->Label2, form->Label4})
                widget->setVisible(false);
            form->SetCurrentFile(QString());
        }
        break;
    case TEncoderOperation::eoTranscodingTags:
        form->ProgressBar1->setValue(current);
        // The tag steps move only the file bar and the detail line; the other texts stay as the
        // last transcoding report left them.
        form->Label4->setText(MiscString(7, "Reading the tags of the source file..."));
        break;
    case TEncoderOperation::eoApplyTags:
        form->ProgressBar1->setValue(current);
        form->Label4->setText(MiscString(8, "Writing the tags to the converted file..."));
        break;
    default:
        break;
    }
}

void TQAVMainForm::StopThreadActionExecute()
{
    if (!FEncodeThread || !FProgressForm)
        return;
    // The thread pauses while the question is open, so the run does not go on behind it. It is
    // unpaused on both answers, and before the terminate on Yes.
    FEncodeThread->PauseThread();
    if (AskYesNo(FProgressForm, MiscString(1, "Do you really want to cancel the conversion?"))) {
        FEncodeThread->UnpauseThread();
        FEncodeThread->TerminateThread();
        FAborted = true;
        // FProgressForm is checked again because it can be gone after the question box ran its own
        // event loop.
        if (FProgressForm)
            FProgressForm->done(QDialog::Rejected);
    } else {
        FEncodeThread->UnpauseThread();
    }
}

void TQAVMainForm::MinimizeActionExecute()
{
    // Every visible top-level window is minimised, the main window and the progress window
    // included.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            window->showMinimized();
    }
}

void TQAVMainForm::OnEncodeThreadDone()
{
    // The taskbar progress is cleared for both a finished and a cancelled run.
    FTaskbarProgress->Hide();
    TEncodeWaitThread* thread = FEncodeThread.get();
    if (!thread)
        return;
    if (FAborted) {
        // The files finished before the cancel are in place: the results window lists them,
        // and the files that were not converted.
        TakeRunResults(*thread);
        FRunStatus->Finish(FFileList, FErrorFileList);
        ShowConversionResults();
        return;
    }
    // done() only asks exec to return. The results below are taken before StartConversion
    // continues, because that happens once this handler returns to the event loop.
    if (FProgressForm)
        FProgressForm->done(QDialog::Accepted);
    // All errors appear in one message box, one per line, before the results are taken.
    if (!thread->ErrorList().isEmpty())
        QMessageBox::critical(this, QApplication::applicationName(), thread->ErrorList().join('\n'));
    TakeRunResults(*thread);
    FRunStatus->Finish(FFileList, FErrorFileList);
}

void TQAVMainForm::TakeRunResults(const TEncodeWaitThread& AThread)
{
    const TEncodeWaitThread* thread = &AThread;
    // The error items are copied rather than shared with the thread, so they outlive it.
    FErrorFileList.clear();
    for (const auto& error : thread->ErrorFileList())
        FErrorFileList.push_back(std::make_unique<TEncoderErrorItem>(*error));
    // DeleteConvertedSources uses the result set and the source identities kept here.
    FRunResults = thread->RunResults();
    FSourceIdentities = thread->SourceIdentities();
    // The worker's items hold the source in Filename and the result in OldFilename; the window's
    // list holds them the other way round from now on.
    FFileList.ClearList();
    const TToolFileList& results = thread->ResultList();
    for (int index = 0; index < results.GetCount(); ++index) {
        const TFileListItemEx& item = results.Item(index);
        TFileListItemEx& taken = FFileList.AddFileEx(item.Filename, item.OldFilename, item.CacheFilename,
                                                     item.DatabaseID, item.Modified, item.Exists, item.CopyOriginalContents);
        taken.CueTrack = item.CueTrack;
        taken.Album = item.Album;
    }
}

// Deletes the sources of the converted files. A source is kept when its conversion failed, and
// when it is also a result's path (same format, same folder, overwrite policy): deleting it
// would remove the result.
void TQAVMainForm::DeleteConvertedSources()
{
    std::vector<TAlbumTrackOutcome> tracks;
    for (int index = 0; index < FFileList.GetCount(); ++index) {
        const TFileListItemEx& item = FFileList.Item(index);
        // After TakeRunResults, OldFilename holds the source and Filename the result; an item
        // without a source is passed over.
        if (item.OldFilename.isEmpty())
            continue;
        // A failed file, or one whose result lacks something (a warning), keeps its source.
        const bool failed = std::any_of(FErrorFileList.begin(), FErrorFileList.end(), [&](const auto& error) {
            // An error matches on track number and on the source path, compared
            // case-insensitively, so one failed track of an image marks only that track.
            return error->Track == item.CueTrack && error->Filename.compare(item.OldFilename, Qt::CaseInsensitive) == 0;
        });
        // A result counts as landed when the run reported its cleaned absolute path and the file
        // exists now.
        const bool landed = FRunResults.contains(QDir::cleanPath(QFileInfo(item.Filename).absoluteFilePath()))
                            && QFileInfo::exists(item.Filename);
        // An album image and its sheet go once every track of the album is converted.
        if (item.CueTrack > 0) {
            // A track counts as converted when its item is modified, has no error and its result
            // landed. The album deletion decides from all the tracks together.
            tracks.push_back(TAlbumTrackOutcome{item.Album, item.CueTrack, item.OldFilename,
                                                item.Modified && !failed && landed, FSourceIdentities.value(index)});
            continue;
        }
        // Items not marked modified keep their source.
        if (!item.Modified)
            continue;
        bool isResult = false;
        // Any item whose result path matches this source by SamePath keeps the source. Otherwise
        // an in-place conversion under the overwrite policy, such as a.flac to a.flac, would
        // delete its own result.
        for (int other = 0; other < FFileList.GetCount() && !isResult; ++other)
            isResult = SamePath(FFileList.GetFilename(other), item.OldFilename);
        // Only a source whose result landed, and that is still the file that was read, goes.
        if (failed || isResult || !landed)
            continue;
        QString reason;
        // The source is deleted only if it still matches the identity recorded when it was read. A
        // refusal goes to the log with its reason and is not shown.
        if (!DeleteSourceIfUnchanged(item.OldFilename, FSourceIdentities.value(index), reason))
            TACGlobal::AddToLog(QString("The source %1 was kept: %2").arg(item.OldFilename, reason));
    }
    // Album deletion problems go to the log only.
    for (const QString& problem : TAlbumDeletion::DeleteCompleteAlbums(tracks))
        TACGlobal::AddToLog(problem);
}

void TQAVMainForm::ShowConversionResults()
{
    // Shown after finished, cancelled and fully skipped runs alike, with the current folder text,
    // the lists and the analysis values.
    TTranscodeSummaryForm::ViewConversionResults(OutputFolderText(), FFileList, FErrorFileList, FSkippedList,
                                                 FormatCaption(false), FAnalyseResultList, this);
}
