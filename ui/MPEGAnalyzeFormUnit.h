#pragma once

#include "analyser/MPEGAnalyserThreadUnit.h"
#include "util/IntegerListUnit.h"

#include <QDateTime>
#include <QDialog>
#include <QStringList>

#include <vector>

class QAction;
class QLabel;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;
class QBarSeries;
class QChart;
class QChartView;
class TSmallProgressForm;

// "MP3 Analyzer": the files of one analysis run with a quality icon each, the run behind a modal
// progress window, and for the selected file its HTML report, its bit-rate distribution as a bar
// chart, or its FLAC test result. Used interactively (AnalyseFiles, or the main window's
// "Analyse...") and silently after a conversion (AnalyseFilesSilent: only the grades are used).
class TMPEGAnalyzeForm : public QDialog
{
    Q_OBJECT

public:
    explicit TMPEGAnalyzeForm(QWidget* AOwner = nullptr);
    // Deletes the report pages this process left in the temporary folder.
    ~TMPEGAnalyzeForm() override;

    // Adds a row for an existing MP3 or FLAC file; true when one was added.
    bool AddFileCallback(const QString& AFilename, int AID = 0);
    // Runs the analysis over all rows behind the modal progress window.
    void ScanFiles();
    void ShowFLACWarning();
    // The grades, row by row: 0 for good, 1 for anything else.
    void GetResultAsList(TIntegerList& AResultList) const;

    static TQualityRating AnalyseFiles(const QString& AFileList, QWidget* AParent = nullptr);
    // AResultList gets one grade per added file (0 good, 1 not), or stays empty when the run was
    // cancelled.
    static void AnalyseFilesSilent(const QStringList& AFileList, TIntegerList& AResultList, QWidget* AParent = nullptr);

    bool ScanAborted() const { return FScanAborted; }
    int FileCount() const;
    bool NeedsRefresh() const { return FNeedsRefresh; }
    const TMPEGNode& Node(int ARow) const { return FNodes.at(static_cast<size_t>(ARow)); }
    const TBitrateItemList& BitrateFiles() const { return FBRFilesList; }
    TSmallProgressForm* ProgressForm() const { return FSmallProgress; }
    // Cancels a run in progress (the progress window's "Cancel").
    void CancelScan();

    // Shows the row's overview, report or FLAC result (what selecting it does).
    void SelectRow(int ARow);
    // The file the report view shows, empty when none.
    QString ShownReportPage() const { return FShownReportPage; }
    // The saving actions without their dialogs; each answers whether everything was written.
    bool SaveReportTo(int ARow, const QString& AFilename);
    bool SaveAllReportsTo(const QString& AFolder);
    bool SaveBadFilesTo(const QString& AFilename) const;

private:
    void CreateControls();
    void CreateActions();
    void OnProgress();
    void OnCurrentRowChanged();
    void ShowMP3Row(const TMPEGNode& ANode);
    void ShowFLACRow(const TMPEGNode& ANode);
    void ShowOverview(const TMPEGNode& ANode);
    void FillChart(const TMPEGNode& ANode);
    QString NewReportPageName() const;
    bool SaveRowReport(int ARow, const QString& AFilename);
    void ShowSaveError(const QString& AFilename);
    void SaveReportActionExecute();
    void SaveAllReportsActionExecute();
    void SaveBadFilesActionExecute();
    void PropertiesActionExecute();
    void ToggleSidebar();

    bool FFLACInvolved = false;
    bool FFLACEXEExists = true;
    QDateTime FStartTime;
    QDateTime FEndTime;
    TMP3AnalyzeWaitThread* FAnalyzeThread = nullptr;
    TSmallProgressForm* FSmallProgress = nullptr;
    TBitrateItemList FBRFilesList;
    bool FNeedsRefresh = false;
    bool FScanAborted = false;
    std::vector<TMPEGNode> FNodes;
    QString FShownReportPage;

    QTreeWidget* FFileList = nullptr;
    QWidget* FSidePanel = nullptr;
    QLabel* FSummaryIcon = nullptr;
    QLabel* FFilenameLabel = nullptr;
    QLabel* FQualityLabel = nullptr;
    QLabel* FSyncErrorsLabel = nullptr;
    QLabel* FVBRLabel = nullptr;
    QLabel* FSyncErrorsCaption = nullptr;
    QLabel* FVBRCaption = nullptr;
    QTabWidget* FDetailsTabs = nullptr;
    QTextBrowser* FReportView = nullptr;
    QChart* FChart = nullptr;
    QChartView* FChartView = nullptr;
    QBarSeries* FBarSeries = nullptr;
    QWidget* FFLACPanel = nullptr;
    QLabel* FFLACResultLabel = nullptr;
    QLabel* FFLACErrorLabel = nullptr;
    QLabel* FFLACStateLabel = nullptr;
    QLabel* FFLACID3v2Label = nullptr;
    QAction* FSaveReportAction = nullptr;
    QAction* FSaveAllReportsAction = nullptr;
    QAction* FSaveBadFilesAction = nullptr;
    QAction* FToggleSidebarAction = nullptr;
    QAction* FCloseAction = nullptr;
    QAction* FPropertiesAction = nullptr;
};
