#pragma once

#include "util/IntegerListUnit.h"
#include "engine/EncoderTypesUnit.h"
#include "engine/SourceIdentityUnit.h"
#include "engine/ToolFileListUnit.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TEncodeWaitThread;
class TFileListLoader;
class TFileListModel;
struct TFileListRow;
class TFileListView;
class TResultNamingPanel;
class TConflictPolicyBox;
class TRunStatusColumn;
class TTaskbarProgress;
class TTranscodeProgressForm;

// The main window: the list of source files with their details, the output format with its
// options, the output folder, and the conversion run with its progress and results windows.
class TQAVMainForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TQAVMainForm(QWidget* AParent = nullptr);
    ~TQAVMainForm() override;

    // Adds one row per file (no duplicate test: a file can be listed twice). Rows are read off
    // the window's thread and appear as they are read; the status line counts them and offers
    // a way to stop.
    void AddFiles(const QStringList& AFiles);
    // What a drop or the command line hands over: folders are scanned with the all-audio-files
    // filter, and every existing audio file becomes a row (read as AddFiles reads them).
    void AddPaths(const QStringList& APaths);
    // True while rows are still being read.
    bool IsReadingRows() const;
    void StopReadingRows();
    QString StatusText() const;

    void LoadSettings();
    void SaveSettings();
    void LoadColumnLayout();
    void SaveColumnLayout();

    // The actions of the window.
    void AddDirectoryActionExecute();
    void AddFilesActionExecute();
    void RemoveSelectedActionExecute();
    void AnalyseActionExecute();
    void AnalyseRunResults();
    void MP3SettingsActionExecute();
    // The audio settings (rate, bit depth, channels) of the chosen format's results.
    void AudioShapeButtonClick();
    void BrowseSaveToFolderActionExecute();
    void ConvertActionExecute();
    void StopThreadActionExecute();
    // The program is ended from outside (SIGTERM, SIGHUP, SIGQUIT, Ctrl+C): a running conversion
    // is cancelled without asking, as after Cancel, and the window keeps its settings as when it
    // closes. The caller then leaves the event loop.
    void EndWithoutAsking();
    void MinimizeActionExecute();
    void EncodeToComboBoxChange();
    // The options window; a change that needs a restart closes the main window.
    void OptionsActionExecute();

    TEncoderMode ActiveMode() const;
    TFileListModel* FileListModel() const { return FModel; }
    TFileListView* FileListView() const { return FFileListView; }
    TTaskbarProgress* TaskbarProgress() const { return FTaskbarProgress; }
    const TToolFileList& FileList() const { return FFileList; }
    const TEncoderErrorList& ErrorFileList() const { return FErrorFileList; }
    const TPreConvertList& SkippedList() const { return FSkippedList; }
    bool Aborted() const { return FAborted; }
    QString HeaderText() const;
    QString SettingsText() const;
    // The encoder settings records the window keeps.
    TEncodeParams& Settings() { return FSettings; }
    // Where the run's folder and source copies go (the system's temporary folder when empty).
    void SetRunTempFolder(const QString& AFolder) { FRunTempFolder = AFolder; }

    // True while a conversion or an analysis runs: only then does closing ask.
    bool WorkInProgress() const;

protected:
    void changeEvent(QEvent* AEvent) override;
    void closeEvent(QCloseEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;

private:
    void ApplyCueSheetSettings();
    // Saves the settings, the column layout and the window's size (on every way out).
    void KeepWindowSettings();
    QAction* CreateAction(const char* AName, const QString& ACaption, const QKeySequence& AShortcut = {});
    void CreateActions();
    void CreateWidgets();
    void CreateToolbar();
    void UpdateHeaderLine();
    // The texts the window composes itself, in the current language.
    void SetOwnTexts();
    void BeginReadingRows();
    void OnRowsRead(const QList<TFileListRow>& ARows);
    void SizeColumnsToContent();
    void OnRowsReadingFinished();
    void UpdateOutputFolderEnabling();
    void UpdateSettingsLabel();

    // The run.
    bool RunPreConversionChecks();
    void StartConversion();
    bool SkipExistingDestinations();
    bool EnsureOutputFolder(QString& AFolder);
    TEncodeParams FillJob(const QString& AOutputFolder) const;
    void ReleaseLastRun();
    void ShowProgress();
    void OnEncodeThreadDone();
    void TakeRunResults(const TEncodeWaitThread& AThread);
    void DeleteConvertedSources();
    void ShowConversionResults();
    QString OutputFolderText() const;
    void FillFileList();
    void UpdateNamingPreview();
    QString FormatCaption(bool AWithCount) const;

    // State of runs.
    TToolFileList FFileList;
    TEncoderErrorList FErrorFileList;
    // The last run's results as they landed, and its sources as they were read.
    QStringList FRunResults;
    QList<TSourceIdentity> FSourceIdentities;
    TPreConvertList FSkippedList;
    TIntegerList FAnalyseResultList;
    TEncoderMode FEncodeMode = TEncoderMode::emUnknown;
    bool FAborted = false;
    QPointer<TTranscodeProgressForm> FProgressForm;
    std::unique_ptr<TEncodeWaitThread> FEncodeThread;
    std::unique_ptr<TRunStatusColumn> FRunStatus;
    int FTotalFiles = 0;
    // The nine encoder settings records (only these fields of the job record are used here).
    TEncodeParams FSettings;
    QString FNoFilesCaption;
    QString FNoFilesDesc;
    QString FRunTempFolder;
    bool FUpdateCheckDone = false;
    bool FAnalysing = false;
    bool FSizeColumnsOnFirstFill = true;
    TTaskbarProgress* FTaskbarProgress = nullptr;

    // Actions and controls.
    QAction* FAddDirectoryAction = nullptr;
    QAction* FAddFilesAction = nullptr;
    QAction* FRemoveSelectedAction = nullptr;
    QAction* FAnalyseAction = nullptr;
    QAction* FPropertiesAction = nullptr;
    QAction* FOptionsAction = nullptr;
    QAction* FVisitWebAction = nullptr;
    QAction* FSelectAllAction = nullptr;
    QAction* FSelectNoneAction = nullptr;
    QAction* FMP3SettingsAction = nullptr;
    QAction* FBrowseSaveToFolderAction = nullptr;
    QAction* FConvertAction = nullptr;
    QAction* FStopThreadAction = nullptr;
    QAction* FMinimizeAction = nullptr;
    TFileListModel* FModel = nullptr;
    TFileListLoader* FLoader = nullptr;
    QLabel* FStatusLabel = nullptr;
    QPushButton* FStopReadingButton = nullptr;
    TFileListView* FFileListView = nullptr;
    QLabel* FHeaderLabel = nullptr;
    QComboBox* FEncodeToComboBox = nullptr;
    QLabel* FSettingsDescriptionLabel = nullptr;
    QPushButton* FAudioShapeButton = nullptr;
    QLabel* FSaveToFolderLabel = nullptr;
    QLineEdit* FSaveToFolderEdit = nullptr;
    QPushButton* FBrowseSaveToFolderButton = nullptr;
    QCheckBox* FOutputToSameFolderCheckBox = nullptr;
    QCheckBox* FPostAnalyseCheckBox = nullptr;
    TResultNamingPanel* FResultNamingPanel = nullptr;
    TConflictPolicyBox* FConflictPolicyBox = nullptr;
};
