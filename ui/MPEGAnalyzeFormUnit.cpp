/*
 * Runs a batch quality check over MP3 and FLAC files and shows the result for each file: a list
 * with a coloured rating dot, and a side panel with an overview plus either an HTML report and
 * bitrate chart (MP3) or a result panel (FLAC). AddFileCallback queues files. ScanFiles then runs
 * a TMP3AnalyzeWaitThread under a modal progress window and copies the results into FNodes, whose
 * entries stay index-aligned with the list rows. Report pages for display go to the temporary
 * folder under a fixed prefix and are deleted when the form is destroyed; AnalyseFiles and
 * AnalyseFilesSilent wrap the whole sequence.
 */
#include "ui/MPEGAnalyzeFormUnit.h"

#include "analyser/MPEGATextsUnit.h"
#include "analyser/MPEGReportProducerUnit.h"
#include "ui/BrowseForFolderFormUnit.h"
#include "ui/FilePropertiesFormUnit.h"
#include "ui/SmallProgressFormUnit.h"
#include "ui/UIHelpersUnit.h"
#include "util/ACGlobalUnit.h"
#include "util/OSKClassHelperUnit.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QSaveFile>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QValueAxis>
#include <QVBoxLayout>

using UIHelpers::Named;

namespace {

// Every report page made for display starts with this prefix; the destructor deletes every file in
// the temporary folder whose name matches it.
const char* const ReportPagePrefix = "mp3a_";

// The icon of a rating (index = rating): not scanned, good, medium, poor, bad.
QIcon QualityIcon(TQualityRating ARating)
{
    // Indexed by the rating's integer value, so the enum's order and these five entries must
    // agree.
    static const QColor colours[] = {QColor("#B0B0B0"), QColor("#3CB371"), QColor("#E8C547"), QColor("#E8873A"),
                                     QColor("#CC3B45")};
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colours[static_cast<int>(ARating)]);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(2, 2, 12, 12);
    return QIcon(pixmap);
}

// Gives the base name up to the last dot plus .html, without the folder: "/music/a.b.mp3" gives
// "a.b.html".
QString WithHtmlExtension(const QString& AFilename)
{
    return QFileInfo(AFilename).completeBaseName() + ".html";
}

} // namespace

TMPEGAnalyzeForm::TMPEGAnalyzeForm(QWidget* AOwner)
    : QDialog(AOwner)
{
    setObjectName("TMPEGAnalyzeForm");
    setWindowTitle("MP3 Analyzer");
    resize(900, 600);
    CreateActions();
    CreateControls();
    UIHelpers::TranslateWindow(this);
    if (ACGlobal())
        ACGlobal()->SetFormDimensions(this);
}

TMPEGAnalyzeForm::~TMPEGAnalyzeForm()
{
    if (ACGlobal())
        ACGlobal()->StoreFormDimensions(this);
    // Removes every prefixed file in the temporary folder, not only the pages this form wrote.
    QDir temp(TACGlobal::GetTempPath());
    for (const QString& page : temp.entryList({QString(ReportPagePrefix) + "*.*"}, QDir::Files))
        temp.remove(page);
}

void TMPEGAnalyzeForm::CreateActions()
{
    const auto action = [this](const char* AName, const QString& ACaption) {
        return Named(new QAction(ACaption, this), AName);
    };
    FSaveAllReportsAction = action("SaveAllReportsAction", "Save all reports...");
    FSaveReportAction = action("SaveReportAction", "Save report...");
    FSaveBadFilesAction = action("SaveBadFilesAction", "Save bad files to text file...");
    FToggleSidebarAction = action("ToggleSidebarAction", "Hide/show right sidebar");
    FCloseAction = action("CloseAction", "Close");
    FToggleSidebarAction->setCheckable(true);
    FToggleSidebarAction->setChecked(true);
    // Save report starts disabled; it is enabled only while an MP3 row is shown.
    FSaveReportAction->setEnabled(false);
    connect(FSaveReportAction, &QAction::triggered, this, &TMPEGAnalyzeForm::SaveReportActionExecute);
    connect(FSaveAllReportsAction, &QAction::triggered, this, &TMPEGAnalyzeForm::SaveAllReportsActionExecute);
    connect(FSaveBadFilesAction, &QAction::triggered, this, &TMPEGAnalyzeForm::SaveBadFilesActionExecute);
    connect(FToggleSidebarAction, &QAction::triggered, this, &TMPEGAnalyzeForm::ToggleSidebar);
    connect(FCloseAction, &QAction::triggered, this, &QDialog::accept);
    FPropertiesAction = action("PropertiesAction", "Properties...");
    connect(FPropertiesAction, &QAction::triggered, this, &TMPEGAnalyzeForm::PropertiesActionExecute);
}

void TMPEGAnalyzeForm::CreateControls()
{
    auto* menuBar = new QMenuBar(this);
    // This configuration keeps only the saving part of the "Advanced" menu.
    QMenu* advanced = Named(menuBar->addMenu("Advanced"), "AdvancedMenu");
    // The same submenu object also appears in the file list's context menu.
    QMenu* saveReport = Named(advanced->addMenu("Save report"), "SaveReportMenu");
    saveReport->addActions({FSaveAllReportsAction, FSaveReportAction, FSaveBadFilesAction});
    advanced->addSeparator();
    advanced->addActions({FToggleSidebarAction, FCloseAction});

    FFileList = Named(new QTreeWidget(this), "FileList");
    FFileList->setHeaderHidden(true);
    FFileList->setRootIsDecorated(false);
    FFileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FFileList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FFileList, &QTreeWidget::currentItemChanged, this, &TMPEGAnalyzeForm::OnCurrentRowChanged);
    // The context menu is built on each request and offers the shared Save report submenu and
    // Properties.
    connect(FFileList, &QWidget::customContextMenuRequested, this, [this, saveReport](const QPoint& APosition) {
        QMenu menu(this);
        menu.addMenu(saveReport);
        menu.addAction(FPropertiesAction);
        menu.exec(FFileList->viewport()->mapToGlobal(APosition));
    });

    FSidePanel = Named(new QWidget(this), "SidePanel");
    FSummaryIcon = Named(new QLabel(FSidePanel), "SummaryIcon");
    FFilenameLabel = Named(new QLabel(FSidePanel), "FilenameLabel");
    FQualityLabel = Named(new QLabel(FSidePanel), "QualityLabel");
    FSyncErrorsLabel = Named(new QLabel(FSidePanel), "SyncErrorsLabel");
    FVBRLabel = Named(new QLabel(FSidePanel), "VBRLabel");
    FVBRLabel->setWordWrap(true);
    auto* overview = new QGridLayout();
    const auto caption = [this](const char* AName, const QString& AText) {
        return Named(new QLabel(AText, FSidePanel), AName);
    };
    overview->addWidget(FSummaryIcon, 0, 0);
    overview->addWidget(caption("FilenameCaptionLabel", "File name:"), 0, 1);
    overview->addWidget(FFilenameLabel, 0, 2);
    overview->addWidget(caption("QualityCaptionLabel", "Quality:"), 1, 1);
    overview->addWidget(FQualityLabel, 1, 2);
    FSyncErrorsCaption = caption("SyncErrorsCaptionLabel", "Synchronization:");
    FVBRCaption = caption("VBRCaptionLabel", "VBR header:");
    overview->addWidget(FSyncErrorsCaption, 2, 1);
    overview->addWidget(FSyncErrorsLabel, 2, 2);
    overview->addWidget(FVBRCaption, 3, 1);
    overview->addWidget(FVBRLabel, 3, 2);
    overview->setColumnStretch(2, 1);

    FDetailsTabs = Named(new QTabWidget(FSidePanel), "DetailsTabs");
    FReportView = Named(new QTextBrowser(FDetailsTabs), "ReportView");
    FReportView->setContextMenuPolicy(Qt::NoContextMenu);
    FDetailsTabs->addTab(FReportView, "Details");
    // The chart keeps one bar series for its whole life; FillChart clears and refills it and
    // replaces the axes.
    FChart = new QChart();
    FChart->legend()->hide();
    FBarSeries = new QBarSeries(FChart);
    FChart->addSeries(FBarSeries);
    FChartView = Named(new QChartView(FChart, FDetailsTabs), "BitrateChart");
    FChartView->setRenderHint(QPainter::Antialiasing);
    FDetailsTabs->addTab(FChartView, "Bitrate distribution");

    FFLACPanel = Named(new QWidget(FSidePanel), "FLACPanel");
    FFLACResultLabel = Named(new QLabel(FFLACPanel), "FLACResultLabel");
    FFLACErrorLabel = Named(new QLabel(FFLACPanel), "FLACErrorLabel");
    FFLACStateLabel = Named(new QLabel(FFLACPanel), "FLACStateLabel");
    FFLACID3v2Label = Named(new QLabel("The FLAC file contains ID3v2 tags.  It is recommended  that you remove them "
                                       "using the Remove Tags tool.", FFLACPanel), "FLACID3v2Label");
    for (QLabel* label : {FFLACResultLabel, FFLACErrorLabel, FFLACStateLabel, FFLACID3v2Label})
        label->setWordWrap(true);
    auto* flacLayout = new QGridLayout(FFLACPanel);
    flacLayout->addWidget(FFLACResultLabel, 0, 0, 1, 2);
    flacLayout->addWidget(Named(new QLabel("Error type:", FFLACPanel), "FLACErrorTypeLabel"), 1, 0);
    flacLayout->addWidget(FFLACErrorLabel, 1, 1);
    flacLayout->addWidget(Named(new QLabel("Decoder state:", FFLACPanel), "FLACDecoderStateLabel"), 2, 0);
    flacLayout->addWidget(FFLACStateLabel, 2, 1);
    flacLayout->addWidget(FFLACID3v2Label, 3, 0, 1, 2);
    flacLayout->setRowStretch(4, 1);
    flacLayout->setColumnStretch(1, 1);
    // The FLAC panel and the details tabs share the space below the overview; ShowFLACRow and
    // ShowMP3Row each show one and hide the other.
    FFLACPanel->setVisible(false);

    auto* sideLayout = new QVBoxLayout(FSidePanel);
    sideLayout->addLayout(overview);
    sideLayout->addWidget(FDetailsTabs, 1);
    sideLayout->addWidget(FFLACPanel, 1);

    auto* splitter = Named(new QSplitter(this), "Splitter");
    splitter->addWidget(FFileList);
    splitter->addWidget(FSidePanel);
    splitter->setStretchFactor(1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(splitter);
}

int TMPEGAnalyzeForm::FileCount() const
{
    return FFileList->topLevelItemCount();
}

// Queues a regular file that is either an MPEG file or a FLAC file while FFLACEXEExists is set,
// and returns false for anything else. Any FLAC name sets FFLACInvolved even when the file is then
// rejected, which lets ShowFLACWarning tell the user about it.
bool TMPEGAnalyzeForm::AddFileCallback(const QString& AFilename, int)
{
    const bool flac = TOSKClassHelper::IsFLACFile(AFilename);
    if (flac)
        FFLACInvolved = true;
    const QFileInfo info(AFilename);
    if (!info.isFile() || !(TOSKClassHelper::IsMPEGFile(AFilename) || (flac && FFLACEXEExists)))
        return false;
    TMPEGNode node;
    node.Filename = info.absoluteFilePath();
    FNodes.push_back(node);
    auto* row = new QTreeWidgetItem(FFileList, {info.fileName()});
    // The new node's default rating gives the row its first icon.
    row->setIcon(0, QualityIcon(node.Quality));
    row->setToolTip(0, node.Filename);
    return true;
}

// Connected to the progress window's cancel and close signals; marks the run as aborted so that
// ScanFiles discards its results.
void TMPEGAnalyzeForm::CancelScan()
{
    FScanAborted = true;
    if (FAnalyzeThread)
        FAnalyzeThread->TerminateThread();
}

// Blocks the caller until the run ends: the worker thread and the progress window live in this
// stack frame, and progress.exec() returns when the thread's finished signal accepts the dialog or
// when the user cancels. FAnalyzeThread and FSmallProgress point at them only during the run and
// are reset before returning, so OnProgress and CancelScan do nothing outside a run.
void TMPEGAnalyzeForm::ScanFiles()
{
    FBRFilesList.clear();
    TMPEGAnalyzeItemList results;
    QStringList names;
    for (const TMPEGNode& node : FNodes)
        names << node.Filename;
    FScanAborted = false;
    FStartTime = QDateTime::currentDateTime();

    // The thread fills FBRFilesList with bitrate lists and results with one analysed item per
    // file.
    TMP3AnalyzeWaitThread thread(names, &FBRFilesList, &results);
    TSmallProgressForm progress(this);
    FAnalyzeThread = &thread;
    FSmallProgress = &progress;
    progress.SetParams(0, static_cast<int>(names.size()), QString(), MPEGAText(30));
    progress.ActivateFilename(false);
    connect(&progress, &TSmallProgressForm::CancelRequested, this, &TMPEGAnalyzeForm::CancelScan);
    // Closing the progress window while the run goes on cancels it.
    connect(&progress, &QDialog::rejected, this, &TMPEGAnalyzeForm::CancelScan);
    // OnProgress is given to the thread as its per-step callback.
    thread.SetThreadMethod([this] { OnProgress(); });
    connect(&thread, &QThread::finished, &progress, [this, &progress] {
        FEndTime = QDateTime::currentDateTime();
        progress.accept();
    });
    thread.start();
    progress.exec();
    // The run ends after its current file; its results are read only once it has.
    if (FScanAborted)
        thread.TerminateThread();
    // Waits for the thread to end before the stack objects it uses are destroyed.
    thread.wait();
    FAnalyzeThread = nullptr;
    FSmallProgress = nullptr;

    // Results are used only from a complete run with one item per queued file, matched by index;
    // after an abort or a count mismatch every node keeps its earlier values.
    if (FScanAborted || results.size() != FNodes.size())
        return;
    for (size_t index = 0; index < FNodes.size(); ++index) {
        const QString filename = FNodes[index].Filename;
        // The node is replaced by the analysed item as a whole, but keeps its own filename, the
        // absolute path taken in AddFileCallback.
        FNodes[index] = results[index]->Item;
        FNodes[index].Filename = filename;
        FFileList->topLevelItem(static_cast<int>(index))->setIcon(0, QualityIcon(FNodes[index].Quality));
    }
}

// Shows the file number counting from 1: with Iterator 0 and IteratorMax 10, the text gets 1 and
// 10, and the bar is set to 1 of 11.
void TMPEGAnalyzeForm::OnProgress()
{
    if (!FSmallProgress || !FAnalyzeThread)
        return;
    const int total = FAnalyzeThread->IteratorMax();
    const int current = FAnalyzeThread->Iterator() + 1;
    const QString text =
        UIHelpers::Format(MPEGAText(29), {QString::number(current), QString::number(total)});
    FSmallProgress->SetParams(current, total + 1, QString(), text);
    FSmallProgress->SetFilename(FAnalyzeThread->ActiveFilename());
    FSmallProgress->setToolTip(FAnalyzeThread->ActiveFilename());
}

void TMPEGAnalyzeForm::ShowFLACWarning()
{
    // Warns only when some FLAC name was offered and FFLACEXEExists is not set.
    if (FFLACInvolved && !FFLACEXEExists)
        QMessageBox::critical(this, windowTitle(), MPEGAText(36));
}

// One entry per node in list order: 0 for a good rating and 1 for anything else, unscanned files
// included.
void TMPEGAnalyzeForm::GetResultAsList(TIntegerList& AResultList) const
{
    AResultList.Clear();
    for (const TMPEGNode& node : FNodes)
        AResultList.Add(node.Quality == TQualityRating::qrGood ? 0 : 1);
}

// Takes newline-separated names and trims each one; the results appear only in the window, and the
// returned rating is qrNotScanned in every case.
TQualityRating TMPEGAnalyzeForm::AnalyseFiles(const QString& AFileList, QWidget* AParent)
{
    TMPEGAnalyzeForm form(AParent);
    for (const QString& name : AFileList.split('\n', Qt::SkipEmptyParts))
        form.AddFileCallback(name.trimmed());
    form.ScanFiles();
    form.exec();
    return TQualityRating::qrNotScanned;
}

// Scans without opening the result window, although the progress window still appears during the
// run.
void TMPEGAnalyzeForm::AnalyseFilesSilent(const QStringList& AFileList, TIntegerList& AResultList, QWidget* AParent)
{
    TMPEGAnalyzeForm form(AParent);
    for (const QString& name : AFileList)
        form.AddFileCallback(name);
    form.ScanFiles();
    // A cancelled analysis graded nothing: no grades rather than every file marked as faulty.
    if (form.ScanAborted())
        AResultList.Clear();
    else
        form.GetResultAsList(AResultList);
}

void TMPEGAnalyzeForm::OnCurrentRowChanged()
{
    SelectRow(FFileList->currentItem() ? FFileList->indexOfTopLevelItem(FFileList->currentItem()) : -1);
}

// An out-of-range row disables Save report. Making a valid row current fires OnCurrentRowChanged,
// which calls back with the same row; the check on the current item keeps that to one call. For an
// unscanned row the side panel keeps showing the previous file.
void TMPEGAnalyzeForm::SelectRow(int ARow)
{
    if (ARow < 0 || ARow >= static_cast<int>(FNodes.size())) {
        FSaveReportAction->setEnabled(false);
        return;
    }
    if (FFileList->currentItem() != FFileList->topLevelItem(ARow))
        FFileList->setCurrentItem(FFileList->topLevelItem(ARow)); // comes back here once
    const TMPEGNode& node = FNodes[static_cast<size_t>(ARow)];
    if (node.Quality == TQualityRating::qrNotScanned)
        return;
    ShowOverview(node);
    if (TOSKClassHelper::IsFLACFile(node.Filename))
        ShowFLACRow(node);
    else
        ShowMP3Row(node);
}

void TMPEGAnalyzeForm::ShowOverview(const TMPEGNode& ANode)
{
    FFilenameLabel->setText(QFileInfo(ANode.Filename).fileName());
    FFilenameLabel->setToolTip(ANode.Filename);
    // The quality text is chosen by the rating's value plus one, so each rating has its own text.
    FQualityLabel->setText(MPEGAText(static_cast<int>(ANode.Quality) + 1));
    FSyncErrorsLabel->setText(UIHelpers::Format(MPEGAText(25), {QString::number(ANode.SyncErrors)}));
    // A VBR header whose counts disagree with the stream is as wrong as a misplaced one.
    if (ANode.BrokenXINGHeader || ANode.CBRButVBR || ANode.IncorrectVBR)
        FVBRLabel->setText(MPEGAText(26));
    else
        FVBRLabel->setText(MPEGAText(ANode.VBRFile ? 27 : 28));
    FSummaryIcon->setPixmap(QualityIcon(ANode.Quality).pixmap(16, 16));
    // A FLAC file has no frames to lose and no VBR header: those rows would state MP3 facts
    // the test never looked for.
    const bool mp3Facts = !TOSKClassHelper::IsFLACFile(ANode.Filename);
    for (QLabel* label : {FSyncErrorsLabel, FVBRLabel, FSyncErrorsCaption, FVBRCaption})
        label->setVisible(mp3Facts);
}

// The error-type and decoder-state rows, captions included, appear only when the node records a
// FLAC error; the ID3v2 advice appears only when the file has such a tag. Saving a single report
// is disabled for FLAC rows.
void TMPEGAnalyzeForm::ShowFLACRow(const TMPEGNode& ANode)
{
    FDetailsTabs->setVisible(false);
    FFLACPanel->setVisible(true);
    FSaveReportAction->setEnabled(false);
    FFLACResultLabel->setText(MPEGAText(ANode.HasFLACError ? 35 : 34));
    FFLACErrorLabel->setText(ANode.FLACError);
    FFLACStateLabel->setText(ANode.FLACState);
    for (const char* name : {"FLACErrorTypeLabel", "FLACDecoderStateLabel"})
        findChild<QLabel*>(name)->setVisible(ANode.HasFLACError);
    FFLACErrorLabel->setVisible(ANode.HasFLACError);
    FFLACStateLabel->setVisible(ANode.HasFLACError);
    FFLACID3v2Label->setVisible(ANode.FLACHasID3v2);
}

// A new page name is made on every selection, so returning to a row writes another file; the
// destructor removes all of them.
void TMPEGAnalyzeForm::ShowMP3Row(const TMPEGNode& ANode)
{
    FFLACPanel->setVisible(false);
    FDetailsTabs->setVisible(true);
    FSaveReportAction->setEnabled(true);
    FillChart(ANode);
    // The wait cursor covers only report generation, which runs on this thread and blocks the
    // window while it works.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString page = TMPEGReportProducer::CreateReport(ANode.Report, NewReportPageName());
    QApplication::restoreOverrideCursor();
    // A report that cannot be made leaves the page as it was.
    if (!page.isEmpty()) {
        FReportView->setSource(QUrl::fromLocalFile(page));
        FShownReportPage = page;
    }
}

// The title shows the node's bitrate. Old bars and axes are removed before the index check, so a
// node with no bitrate list shows an empty chart with only its title.
void TMPEGAnalyzeForm::FillChart(const TMPEGNode& ANode)
{
    FChart->setTitle(UIHelpers::Format(MPEGAText(9), {QString::number(ANode.Bitrate)}));
    FBarSeries->clear();
    for (QAbstractAxis* axis : FChart->axes())
        FChart->removeAxis(axis);
    if (ANode.BRCIndex < 0 || ANode.BRCIndex >= static_cast<int>(FBRFilesList.size()))
        return;
    auto* counts = new QBarSet(QString());
    QStringList rates;
    int largest = 0;
    for (const TNumberItem& row : FBRFilesList[static_cast<size_t>(ANode.BRCIndex)]->NumberList) {
        *counts << row.Count;
        rates << QString::number(row.Number);
        largest = std::max(largest, row.Count);
    }
    FBarSeries->append(counts);
    FBarSeries->setLabelsVisible(true);
    // The label format is the text with %d replaced by the @value placeholder of Qt Charts, so
    // each bar shows its count.
    FBarSeries->setLabelsFormat(MPEGAText(17).replace("%d", "@value"));
    auto* axisX = new QBarCategoryAxis(FChart);
    axisX->append(rates);
    auto* axisY = new QValueAxis(FChart);
    // The Y axis runs from 0 to the tallest count, with integer labels; when every count is 0 the
    // range is 0 to 0.
    axisY->setRange(0, largest);
    axisY->setLabelFormat("%d");
    FChart->addAxis(axisX, Qt::AlignBottom);
    FChart->addAxis(axisY, Qt::AlignLeft);
    FBarSeries->attachAxis(axisX);
    FBarSeries->attachAxis(axisY);
}

QString TMPEGAnalyzeForm::NewReportPageName() const
{
    return QStringLiteral("%1%2%3.html").arg(TACGlobal::GetTempPath(), ReportPagePrefix, TACGlobal::GetNewGUID());
}

// Writes one row's report with the FLAC or the MP3 producer, chosen by file type. Returns false
// for an unscanned row or when the producer returns an empty path. at() throws for a bad row, so
// callers check the range first.
bool TMPEGAnalyzeForm::SaveRowReport(int ARow, const QString& AFilename)
{
    const TMPEGNode& node = FNodes.at(static_cast<size_t>(ARow));
    if (node.Quality == TQualityRating::qrNotScanned)
        return false;
    const QString written = TOSKClassHelper::IsFLACFile(node.Filename)
                                ? TMPEGReportProducer::CreateFLACReport(node, AFilename)
                                : TMPEGReportProducer::CreateReport(node.Report, AFilename);
    return !written.isEmpty();
}

// Refuses FLAC rows, so the single-report action saves MP3 reports only; SaveAllReportsTo calls
// SaveRowReport directly and includes FLAC rows.
bool TMPEGAnalyzeForm::SaveReportTo(int ARow, const QString& AFilename)
{
    if (ARow < 0 || ARow >= static_cast<int>(FNodes.size()) || TOSKClassHelper::IsFLACFile(FNodes[ARow].Filename))
        return false;
    return SaveRowReport(ARow, AFilename);
}

// Each report is named after its file's base name, so two files with the same base name write to
// the same target and the later one is kept. Each failure, including every unscanned row, gets its
// own message box, and the loop continues with the next row.
bool TMPEGAnalyzeForm::SaveAllReportsTo(const QString& AFolder)
{
    bool allWritten = true;
    for (int row = 0; row < static_cast<int>(FNodes.size()); ++row) {
        const QString target = QDir(AFolder).filePath(WithHtmlExtension(FNodes[row].Filename));
        if (!SaveRowReport(row, target)) {
            allWritten = false;
            ShowSaveError(target);
        }
    }
    return allWritten;
}

// Writes the full path of each file rated bad, one per line, in UTF-8; with no bad files an empty
// file is written. QSaveFile replaces the target only on commit, so a failed write leaves any
// existing file in place.
bool TMPEGAnalyzeForm::SaveBadFilesTo(const QString& AFilename) const
{
    QString text;
    for (const TMPEGNode& node : FNodes)
        if (node.Quality == TQualityRating::qrBad)
            text += node.Filename + '\n';
    QSaveFile file(AFilename);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

void TMPEGAnalyzeForm::ShowSaveError(const QString& AFilename)
{
    QMessageBox::critical(this, windowTitle(), MPEGAText(12) + AFilename);
}

void TMPEGAnalyzeForm::SaveReportActionExecute()
{
    // Uses the first selected row, or the current row when nothing is selected; the suggested name
    // is the remembered dialog folder plus the file's base name with .html.
    QTreeWidgetItem* selected = FFileList->selectedItems().value(0, FFileList->currentItem());
    if (!selected)
        return;
    const int row = FFileList->indexOfTopLevelItem(selected);
    const QString preset = UIHelpers::DialogFolder() + '/' + WithHtmlExtension(FNodes[row].Filename);
    const QString target =
        QFileDialog::getSaveFileName(this, UIHelpers::MiscString(160, "Save MP3 Analyzer Report"), preset,
                                     UIHelpers::MiscString(161, "All files") + " (*.html)");
    UIHelpers::RememberDialogFolder(target);
    if (!target.isEmpty() && !SaveReportTo(row, target))
        ShowSaveError(target);
}

void TMPEGAnalyzeForm::SaveAllReportsActionExecute()
{
    QString folder;
    if (!TBrowseForFolderForm::SelectFolder(UIHelpers::DialogFolder(), folder, true, this))
        return;
    UIHelpers::RememberDialogFolder(folder);
    SaveAllReportsTo(folder);
}

void TMPEGAnalyzeForm::SaveBadFilesActionExecute()
{
    const QString target = QFileDialog::getSaveFileName(this, QString(), UIHelpers::DialogFolder(),
                                                        UIHelpers::MiscString(162, "Textfiles") + " (*.txt)");
    UIHelpers::RememberDialogFolder(target);
    if (!target.isEmpty() && !SaveBadFilesTo(target))
        ShowSaveError(target);
}

void TMPEGAnalyzeForm::ToggleSidebar()
{
    // The action's check mark is set from the panel's actual visibility, so the two cannot get out
    // of step.
    FSidePanel->setVisible(!FSidePanel->isVisible());
    FToggleSidebarAction->setChecked(FSidePanel->isVisible());
}

// The file-properties window for the first selected row.
void TMPEGAnalyzeForm::PropertiesActionExecute()
{
    // Rows are walked in list order, so the topmost selected row wins whatever order the rows were
    // selected in.
    for (int row = 0; row < FFileList->topLevelItemCount(); ++row)
        if (FFileList->topLevelItem(row)->isSelected() && row < static_cast<int>(FNodes.size())) {
            // Opens the properties window on the overview page, as a modal child of this window.
            TFilePropertiesForm::DisplayProperties(FNodes[static_cast<size_t>(row)].Filename, false, this);
            return;
        }
}
