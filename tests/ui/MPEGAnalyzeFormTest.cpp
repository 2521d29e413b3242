// The analyse window under the offscreen platform: a run over real files, the selected file's
// report, chart and FLAC page, saving reports, and the silent analysis after a conversion.
#include "UIFixtures.h"
#include "UITestEnvironment.h"

#include "ui/MPEGAnalyzeFormUnit.h"
#include "ui/QAVMainFormUnit.h"
#include "ui/SmallProgressFormUnit.h"
#include "ui/TranscodeSummaryFormUnit.h"

#include <QAction>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidget>

namespace {

// Fixture adding an MP3 whose stream loses synchronisation once, for the quality and sync-error
// checks.
class MPEGAnalyzeFormTest : public UITestEnvironment
{
protected:
    // An MP3 with one damaged frame header in the middle (one lost synchronisation).
    bool MakeDamagedMP3(const QString& APath)
    {
        // The search for the frame-header bytes starts at the file's midpoint, so the damage lands
        // mid-stream rather than in the first frame. If no header follows the midpoint, it returns
        // false and the caller's ASSERT stops the test.
        if (!UIFixtures::MakeMP3(APath, 128, 2.0))
            return false;
        QByteArray data = TestSupport::ReadFile(APath);
        const qsizetype header = data.indexOf("\xFF\xFB", data.size() / 2);
        if (header < 0)
            return false;
        data[header] = char(0x12);
        return TestSupport::WriteFile(APath, data);
    }
};

TEST_F(MPEGAnalyzeFormTest, AnalysesThreeFilesAndShowsEachOnesReportChartOrFLACPage)
{
    const QString music = Folder("music");
    ASSERT_TRUE(UIFixtures::MakeMP3(music + "/good.mp3", 128, 2.0));
    ASSERT_TRUE(MakeDamagedMP3(music + "/damaged.mp3"));
    ASSERT_TRUE(UIFixtures::MakeFLAC(music + "/tone.flac"));
    ASSERT_TRUE(TestSupport::WriteFile(music + "/notes.txt", "text"));

    TMPEGAnalyzeForm form;
    // AddFileCallback accepts the two MP3s and the FLAC file. It returns false for the text file
    // and for a path that does not exist, leaving exactly three rows.
    for (const QString name : {"good.mp3", "damaged.mp3", "tone.flac"})
        EXPECT_TRUE(form.AddFileCallback(music + '/' + name));
    EXPECT_FALSE(form.AddFileCallback(music + "/notes.txt"));
    EXPECT_FALSE(form.AddFileCallback(music + "/missing.mp3"));
    ASSERT_EQ(form.FileCount(), 3);

    // Selecting a row before the run changes nothing.
    form.SelectRow(0);
    // Before the scan there is no report to show, so selecting a row leaves the report page empty.
    EXPECT_TRUE(form.ShownReportPage().isEmpty());

    TModalDriver driver;
    // The step does nothing; it is there so the driver records the progress window, which the form
    // closes itself when the scan ends.
    driver.Then([](QWidget*) {}); // the progress window closes by itself when the run ends
    form.ScanFiles();
    EXPECT_EQ(driver.Seen(), QStringList{"TSmallProgressForm"});
    ASSERT_FALSE(form.ScanAborted());
    EXPECT_EQ(form.Node(0).Quality, TQualityRating::qrGood);
    // One lost synchronisation lowers the damaged file to Medium while the clean MP3 and the FLAC
    // file stay Good.
    EXPECT_EQ(form.Node(1).Quality, TQualityRating::qrMedium);
    EXPECT_EQ(form.Node(1).SyncErrors, 1u);
    EXPECT_EQ(form.Node(2).Quality, TQualityRating::qrGood);
    // The window is shown so that the isVisible() checks below reflect which panel the selection
    // brings up; hidden parents would make every child invisible.
    form.show();

    auto* tabs = form.findChild<QTabWidget*>("DetailsTabs");
    auto* flacPanel = form.findChild<QWidget*>("FLACPanel");
    auto* chartView = form.findChild<QChartView*>("BitrateChart");
    // value(0) yields null when the chart has no series, so the ASSERT guards every later use of
    // series.
    auto* series = qobject_cast<QBarSeries*>(chartView->chart()->series().value(0));
    ASSERT_NE(series, nullptr);
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        form.SelectRow(row);
        const QString page = form.ShownReportPage();
        ASSERT_TRUE(QFileInfo::exists(page)) << page.toStdString();
        // The report page is a file whose name starts with "mp3a_". The silent-analysis test
        // checks that prefix to show no page is left behind.
        EXPECT_TRUE(QFileInfo(page).fileName().startsWith("mp3a_"));
        EXPECT_TRUE(form.findChild<QTextBrowser*>("ReportView")->toPlainText().contains(row == 0 ? "good.mp3" : "damaged.mp3"));
        EXPECT_TRUE(tabs->isVisible());
        EXPECT_FALSE(flacPanel->isVisible());
        ASSERT_EQ(series->count(), 1);
        // The chart's single bar set is rebuilt on each selection from that row's bitrate counts;
        // its first bar must equal the row's first NumberList count.
        EXPECT_EQ(series->barSets()[0]->at(0), form.BitrateFiles()[row]->NumberList[0].Count);
        EXPECT_EQ(chartView->chart()->title(), QString("Bitrate distribution (average 128 kbps)"));
        EXPECT_TRUE(form.findChild<QAction*>("SaveReportAction")->isEnabled());
    }
    // These labels belong to the last selected row, the damaged file, hence one lost
    // synchronisation and Medium.
    EXPECT_EQ(form.findChild<QLabel*>("SyncErrorsLabel")->text(), "Lost synchronizations: 1");
    EXPECT_EQ(form.findChild<QLabel*>("QualityLabel")->text(), "Medium");

    // Selecting the FLAC row swaps the tabs for the FLAC panel and disables saving a report.
    form.SelectRow(2);
    EXPECT_FALSE(tabs->isVisible());
    EXPECT_TRUE(flacPanel->isVisible());
    EXPECT_EQ(form.findChild<QLabel*>("FLACResultLabel")->text(), "The FLAC file passed the test.");
    EXPECT_FALSE(form.findChild<QAction*>("SaveReportAction")->isEnabled());
    // A FLAC row states FLAC facts only: no lost synchronisations, no VBR header.
    const QStringList mp3Facts = {"SyncErrorsLabel", "SyncErrorsCaptionLabel", "VBRLabel", "VBRCaptionLabel"};
    for (const QString& name : mp3Facts)
        EXPECT_FALSE(form.findChild<QLabel*>(name)->isVisible()) << name.toStdString();
    // Going back to an MP3 row must show the MP3-only labels again, so their visibility follows
    // each selection.
    form.SelectRow(0);
    for (const QString& name : mp3Facts)
        EXPECT_TRUE(form.findChild<QLabel*>(name)->isVisible()) << name.toStdString();

    // Saving: one report, all reports, the bad files.
    const QString saved = Home() + "/saved/damaged.html";
    QDir().mkpath(Home() + "/saved");
    // SaveReportTo takes a row index. It refuses row 2, the FLAC row, even though SaveAllReportsTo
    // below writes a page for that file.
    EXPECT_TRUE(form.SaveReportTo(1, saved));
    EXPECT_TRUE(TestSupport::ReadFile(saved).contains("damaged.mp3"));
    EXPECT_FALSE(form.SaveReportTo(2, Home() + "/saved/tone.html")); // not for FLAC rows
    const QString all = Folder("all");
    EXPECT_TRUE(form.SaveAllReportsTo(all));
    // One page per file, named after the file's base name, including tone.html for the FLAC file.
    EXPECT_EQ(QDir(all).entryList(QDir::Files, QDir::Name), (QStringList{"damaged.html", "good.html", "tone.html"}));
    EXPECT_TRUE(TestSupport::ReadFile(all + "/tone.html").contains("FLAC Analysis"));

    TIntegerList grades;
    form.GetResultAsList(grades);
    // Grades follow row order: 0 for both Good files and 1 for the Medium one.
    EXPECT_EQ(grades.CommaString(), "0,1,0");
}

TEST_F(MPEGAnalyzeFormTest, CancellingTheRunLeavesEveryRowUnscanned)
{
    const QString music = Folder("music");
    TMPEGAnalyzeForm form;
    for (int index = 0; index < 5; ++index) {
        const QString file = QStringLiteral("%1/%2.mp3").arg(music).arg(index);
        ASSERT_TRUE(UIFixtures::MakeMP3(file, 128, 2.0));
        ASSERT_TRUE(form.AddFileCallback(file));
    }
    TModalDriver driver;
    // Cancel is clicked as soon as the progress window appears. The form reports the scan as
    // aborted and keeps no partial result for any of the five rows.
    driver.Then([](QWidget* AWindow) { qobject_cast<TSmallProgressForm*>(AWindow)->CancelButton()->click(); });
    form.ScanFiles();
    EXPECT_TRUE(form.ScanAborted());
    for (int row = 0; row < form.FileCount(); ++row)
        EXPECT_EQ(form.Node(row).Quality, TQualityRating::qrNotScanned);
}

TEST_F(MPEGAnalyzeFormTest, SilentAnalysisGivesTheGradesWithoutTheWindow)
{
    const QString music = Folder("music");
    ASSERT_TRUE(UIFixtures::MakeMP3(music + "/a.mp3"));
    ASSERT_TRUE(MakeDamagedMP3(music + "/b.mp3"));
    ASSERT_TRUE(UIFixtures::MakeMP3(music + "/c.mp3"));
    TIntegerList grades;
    TModalDriver driver;
    driver.Then([](QWidget*) {});
    // Grades come back in the order of the given paths: 0 for the clean files and 1 for the
    // damaged b.mp3. Only the progress window is seen, never the analyse window.
    TMPEGAnalyzeForm::AnalyseFilesSilent({music + "/a.mp3", music + "/b.mp3", music + "/c.mp3"}, grades);
    EXPECT_EQ(grades.CommaString(), "0,1,0");
    EXPECT_EQ(driver.Seen(), QStringList{"TSmallProgressForm"});
    // No report page is left behind.
    EXPECT_TRUE(QDir(TACGlobal::GetTempPath()).entryList({"mp3a_*"}, QDir::Files).isEmpty());
}

TEST_F(MPEGAnalyzeFormTest, MainWindowAnalysesItsRowsAndItsResultsAfterAConversion)
{
    const QString music = Folder("music");
    ASSERT_TRUE(UIFixtures::MakeFLAC(music + "/one.flac"));
    // ffmpeg writes a short sine tone as a WAV file, a format this analyser does not check.
    ASSERT_EQ(TestSupport::Run("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "sine=duration=0.5", music + "/tone.wav"})
                  .ExitCode, 0);
    {
        // Only a file the analyser cannot check: the information text and no analyse window.
        TQAVMainForm textOnly;
        auto* analyse = textOnly.findChild<QAction*>("AnalyseAction");
        // The action is disabled on an empty list and enabled as soon as a row exists, even one
        // the analyser cannot handle.
        EXPECT_FALSE(analyse->isEnabled());
        textOnly.AddPaths({music + "/tone.wav"});
        ASSERT_TRUE(UIFixtures::WaitForRows(textOnly));
        EXPECT_TRUE(analyse->isEnabled());
        TModalDriver driver;
        driver.Then([](QWidget* AWindow) { TModalDriver::Answer(AWindow, QMessageBox::Ok); });
        analyse->trigger();
        // Triggering it shows only the information box; the analyse window never opens.
        EXPECT_EQ(driver.Seen(), QStringList{"QMessageBox"});
    }

    // A conversion to MP3 with the box ticked: the results are graded, the window never shows.
    TQAVMainForm form;
    auto* combo = form.findChild<QComboBox*>("EncodeToComboBox");
    combo->setCurrentIndex(combo->findText("MP3"));
    // Writing beside the source puts one.mp3 next to one.flac, which the row text expected below
    // relies on.
    form.findChild<QCheckBox*>("OutputToSameFolderCheckBox")->setChecked(true);
    form.findChild<QCheckBox*>("PostAnalyseCheckBox")->setChecked(true);
    form.AddPaths({music + "/one.flac"});
    ASSERT_TRUE(UIFixtures::WaitForRows(form));
    QStringList rowTexts;
    TModalDriver driver;
    // The three steps must meet the windows in order: the conversion's progress window, the
    // progress window of the analysis that follows, then the summary dialog with the result list.
    driver.Then([](QWidget*) {}) // the run's progress window
        .Then([](QWidget*) {})   // the analysis' progress window
        .Then([&](QWidget* AWindow) {
            auto* list = AWindow->findChild<QTreeWidget*>("ResultList");
            for (int row = 0; row < list->topLevelItemCount(); ++row)
                rowTexts << list->topLevelItem(row)->text(0) + " | " + list->topLevelItem(row)->text(1) + " | "
                                + list->topLevelItem(row)->text(2);
            // Accepting the summary ends its modal loop, so ConvertActionExecute can return.
            qobject_cast<QDialog*>(AWindow)->accept();
        });
    form.ConvertActionExecute();
    EXPECT_TRUE(driver.Done()) << driver.Seen().join(", ").toStdString();
    // The analysis after the conversion runs without showing the analyse window.
    EXPECT_FALSE(driver.Seen().contains("TMPEGAnalyzeForm"));
    EXPECT_TRUE(driver.Seen().contains("TSmallProgressForm")) << driver.Seen().join(", ").toStdString();
    // Each row names its source, with the result beside it.
    EXPECT_TRUE(rowTexts.contains(music + "/one.flac | OK | " + music + "/one.mp3")) << rowTexts.join('\n').toStdString();
}

} // namespace
