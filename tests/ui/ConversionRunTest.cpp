// Conversion runs started from the main window: real encoders, real files, the real dialogs.
#include "UIFixtures.h"
#include "UITestEnvironment.h"

#include "ui/FileListViewUnit.h"
#include "ui/FileListModelUnit.h"
#include "ui/QAVMainFormUnit.h"
#include "ui/TaskbarProgressUnit.h"
#include "ui/TranscodeProgressFormUnit.h"
#include "ui/TranscodeSummaryFormUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <tuple>
#include <vector>

namespace {

struct TResultRow
{
    // Column 0 of a ResultList row. On a heading row it holds the heading's text instead of a
    // path.
    QString Filename; // the source, on every row
    QString Text;
    // Taken from the Qt::UserRole data of column 0 and compared with TTranscodeSummaryForm's
    // rkGood, rkBad, rkSkipped, rkCancelled and rkHeading values.
    int Kind;
    QString SavedAs;  // the result, where there is one
};

// Filled only by a ReadResults step. When no summary window comes, it keeps its defaults: Label
// stays empty and Rows stays empty, and the abort case compares against those defaults.
struct TResults
{
    bool Shown = false;
    QString Label;
    std::vector<TResultRow> Rows;
    bool DetailsVisible = false;
};

class ConversionRunTest : public UITestEnvironment
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first so that Folder and Home can be used below.
        UITestEnvironment::SetUp();
        FSource = Folder("source");
        FOutput = Home() + "/output";
    }

    // A window converting to AFormat, into the output folder or next to the sources.
    std::unique_ptr<TQAVMainForm> CreateForm(const QString& AFormat, bool ASameFolder, const QStringList& AFiles)
    {
        // If AFormat is not among the combo's entries, findText returns -1 and setCurrentIndex(-1)
        // leaves no format chosen. The output folder edit is filled even when ASameFolder is true.
        auto form = std::make_unique<TQAVMainForm>();
        auto* combo = form->findChild<QComboBox*>("EncodeToComboBox");
        combo->setCurrentIndex(combo->findText(AFormat));
        form->findChild<QLineEdit*>("SaveToFolderEdit")->setText(FOutput);
        form->findChild<QCheckBox*>("OutputToSameFolderCheckBox")->setChecked(ASameFolder);
        form->AddPaths(AFiles);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // that return void.
        EXPECT_TRUE(UIFixtures::WaitForRows(*form));
        return form;
    }

    // A driver step that reads the results window and closes it.
    static TModalDriver::TStep ReadResults(TResults& AResults)
    {
        // AResults is captured by reference, so each test declares its TResults before the driver
        // and keeps it alive until ConvertActionExecute has returned.
        return [&AResults](QWidget* AWindow) {
            auto* summary = qobject_cast<TTranscodeSummaryForm*>(AWindow);
            // If the window is not the summary form, this prints its class name and leaves the
            // step without accepting.
            ASSERT_NE(summary, nullptr) << AWindow->metaObject()->className();
            AResults.Shown = true;
            AResults.Label = summary->ResultText();
            AResults.DetailsVisible = summary->DetailsVisible();
            auto* list = summary->findChild<QTreeWidget*>("ResultList");
            // Rows keep the list's top-to-bottom order, and tests that index Rows directly depend
            // on that order.
            for (int row = 0; row < list->topLevelItemCount(); ++row) {
                const QTreeWidgetItem* item = list->topLevelItem(row);
                AResults.Rows.push_back({item->text(0), item->text(1), item->data(0, Qt::UserRole).toInt(), item->text(2)});
            }
            // Accepting closes the modal summary window, which ends the run's chain of windows.
            summary->accept();
        };
    }
    static TModalDriver::TStep LeaveOpen()
    {
        // Does nothing, so the window it meets (the progress window in these tests) stays up and
        // closes by itself when the run ends. The driver still records it in Seen.
        return [](QWidget*) {};
    }
    static TModalDriver::TStep Answer(QMessageBox::StandardButton AButton)
    {
        return [AButton](QWidget* AWindow) { TModalDriver::Answer(AWindow, AButton); };
    }

    QString FSource;
    // FOutput is only a path: nothing here creates it, so a test that converts into it first meets
    // the window's question about creating the folder, unless the test creates it itself.
    QString FOutput;
};

TEST_F(ConversionRunTest, FLACToMP3IntoAFolderThatMustBeCreated)
{
    ASSERT_TRUE(UIFixtures::MakeFLAC(FSource + "/one.flac"));
    ASSERT_TRUE(UIFixtures::MakeFLAC(FSource + "/two.flac"));
    auto form = CreateForm("MP3", false, {FSource + "/one.flac", FSource + "/two.flac"});
    TResults results;
    QString progressCaption;
    TModalDriver driver;
    // The steps meet the modal windows in the order they appear: the question about creating the
    // output folder, then the progress window (its caption is kept), then the summary.
    driver.Then(Answer(QMessageBox::Yes))
        .Then([&](QWidget* AWindow) { progressCaption = AWindow->windowTitle(); })
        .Then(ReadResults(results));
    form->ConvertActionExecute();
    // On failure, prints the class names of the windows actually seen.
    EXPECT_TRUE(driver.Done()) << driver.Seen().join(", ").toStdString();
    EXPECT_EQ(driver.Seen(), QStringList({"QMessageBox", "TTranscodeProgressForm", "TTranscodeSummaryForm"}));
    EXPECT_EQ(progressCaption, "Converting 2 files to MP3");

    // Each name is built as a QString from a string literal and drives both the result path and
    // the source path.
    for (const QString name : {"one", "two"}) {
        EXPECT_EQ(UIFixtures::ProbeCodec(FOutput + '/' + name + ".mp3"), "mp3") << name.toStdString();
        EXPECT_TRUE(QFileInfo::exists(FSource + '/' + name + ".flac")); // sources stay by default
    }
    // ASSERT here so that the row loop below never runs over a list of the wrong size.
    ASSERT_EQ(results.Rows.size(), 2u);
    EXPECT_EQ(results.Label, "2 files were converted successfully.");
    EXPECT_FALSE(results.DetailsVisible);
    for (const TResultRow& row : results.Rows) {
        EXPECT_EQ(row.Kind, TTranscodeSummaryForm::rkGood);
        EXPECT_EQ(row.Text, "OK");
        EXPECT_TRUE(row.Filename.startsWith(FSource + '/')) << row.Filename.toStdString();
        // The expected path comes from the source name. For example, FSource/one.flac gives
        // completeBaseName "one" and so FOutput/one.mp3.
        EXPECT_EQ(row.SavedAs, FOutput + '/' + QFileInfo(row.Filename).completeBaseName() + ".mp3");
    }
    // The sources' tags travel into the results (read back by mutagen).
    const auto tags = TestSupport::RunPython("import mutagen,sys\nf=mutagen.File(sys.argv[1])\nprint(f.tags['TPE1'].text[0])",
                                             {FOutput + "/one.mp3"});
    // The source was made by MakeFLAC with no artist given, and the MP3's TPE1 frame should carry
    // that artist. The script's stderr is printed if it fails.
    EXPECT_EQ(QString::fromUtf8(tags.StandardOutput).trimmed(), "Test Artist") << tags.StandardError.toStdString();
    // After a run the list holds each result with its source as partner.
    ASSERT_EQ(form->FileList().GetCount(), 2);
    EXPECT_EQ(form->FileList().GetFilename(0), FOutput + "/one.mp3");
    EXPECT_EQ(form->FileList().GetOldFilename(0), FSource + "/one.flac");
}

// What a person does on the desktop: drop a folder of FLAC and MP3 files, pick MP3, convert; every
// result carries its source's tags and front cover (read back by mutagen).
TEST_F(ConversionRunTest, ADroppedFolderOfFLACAndMP3BecomesMP3sWithTagsAndPictures)
{
    // One 16×16 PNG serves as the FLAC picture, as the MP3 APIC frame, and as the byte-for-byte
    // reference in the check script.
    const QString cover = Home() + "/cover.png";
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(cover, "PNG"));
    ASSERT_TRUE(UIFixtures::MakeFLAC(FSource + "/one.flac", "FLAC Artist", "FLAC Title"));
    // The metaflac picture spec gives, in order, type 3 (front cover), the MIME type, the
    // description "Cover", empty dimensions and the file.
    ASSERT_EQ(TestSupport::Run("metaflac", {"--import-picture-from=3|image/png|Cover||" + cover, FSource + "/one.flac"}).ExitCode, 0);
    // The MP3 sits in a subfolder, so the row count below shows that the dropped folder is read
    // recursively.
    ASSERT_TRUE(UIFixtures::MakeMP3(FSource + "/sub/two.mp3", 320));
    const auto tagged = TestSupport::RunPython(
        "import sys\n"
        "from mutagen.id3 import ID3, TPE1, TIT2, APIC\n"
        "tags = ID3()\n"
        "tags.add(TPE1(text='MP3 Artist'))\n"
        "tags.add(TIT2(text='MP3 Title'))\n"
        "tags.add(APIC(mime='image/png', type=3, desc='Cover', data=open(sys.argv[2], 'rb').read()))\n"
        "tags.save(sys.argv[1])\n",
        {FSource + "/sub/two.mp3", cover});
    ASSERT_EQ(tagged.ExitCode, 0) << tagged.StandardError.toStdString();

    // The window starts with an empty list, and the files arrive only through the drop onto the
    // view's viewport.
    auto form = CreateForm("MP3", false, {});
    UIFixtures::DropFiles(form->FileListView()->viewport(), {FSource});
    ASSERT_TRUE(UIFixtures::WaitForRows(*form));
    ASSERT_EQ(form->FileListModel()->rowCount(), 2);

    TResults results;
    TModalDriver driver;
    // The second step leaves the progress window alone so the run can finish.
    driver.Then(Answer(QMessageBox::Yes)).Then(LeaveOpen()).Then(ReadResults(results));
    form->ConvertActionExecute();
    EXPECT_EQ(driver.Seen(), QStringList({"QMessageBox", "TTranscodeProgressForm", "TTranscodeSummaryForm"}));
    EXPECT_EQ(results.Label, "2 files were converted successfully.");

    // The script prints "artist | title | type". print adds the spaces around each '|', giving for
    // example "FLAC Artist | FLAC Title | 3". It prints "no cover" unless there is exactly one
    // picture and its bytes equal the PNG's.
    const QString check = "import sys\n"
                          "from mutagen.mp3 import MP3\n"
                          "f = MP3(sys.argv[1])\n"
                          "pictures = f.tags.getall('APIC')\n"
                          "same = len(pictures) == 1 and pictures[0].data == open(sys.argv[2], 'rb').read()\n"
                          "print(f.tags['TPE1'].text[0], '|', f.tags['TIT2'].text[0], '|', int(pictures[0].type) if same else 'no cover')\n";
    // two.mp3 is expected directly in FOutput although its source is in sub/. KeepTreeCheckBox is
    // not touched here, unlike in the next test.
    const std::pair<const char*, const char*> expected[] = {{"one.mp3", "FLAC Artist | FLAC Title | 3"},
                                                            {"two.mp3", "MP3 Artist | MP3 Title | 3"}};
    for (const auto& [name, tags] : expected) {
        const auto read = TestSupport::RunPython(check, {FOutput + '/' + name, cover});
        EXPECT_EQ(QString::fromUtf8(read.StandardOutput).trimmed().toStdString(), tags) << name << read.StandardError.toStdString();
    }
}

// A dropped folder keeps its tree below the output folder and the pattern names each result by
// its tags; the window shows the first result's name before the run.
TEST_F(ConversionRunTest, ADroppedFolderKeepsItsTreeAndAPatternNamesTheResults)
{
    // The title contains a slash, so that the naming step has to replace it.
    ASSERT_TRUE(UIFixtures::MakeFLAC(FSource + "/sub/one.flac", "FLAC Artist", "FLAC/Title"));
    auto form = CreateForm("MP3", false, {});
    form->findChild<QCheckBox*>("KeepTreeCheckBox")->setChecked(true);
    form->findChild<QLineEdit*>("NamingPatternEdit")->setText("{artist} - {title}");
    UIFixtures::DropFiles(form->FileListView()->viewport(), {FSource});
    ASSERT_TRUE(UIFixtures::WaitForRows(*form));
    // "{artist} - {title}" expands to "FLAC Artist - FLAC_Title". The slash becomes an underscore,
    // and the result sits under sub/ because the tree is kept.
    const QString expected = FOutput + "/sub/FLAC Artist - FLAC_Title.mp3";
    EXPECT_EQ(form->findChild<QLabel*>("NamingPreviewLabel")->text().toStdString(), ("First result: " + expected).toStdString());
    // A misspelled key makes the preview report it. The pattern is then put back before
    // converting.
    form->findChild<QLineEdit*>("NamingPatternEdit")->setText("{artst}");
    EXPECT_TRUE(form->findChild<QLabel*>("NamingPreviewLabel")->text().contains("unknown key {artst}"));
    form->findChild<QLineEdit*>("NamingPatternEdit")->setText("{artist} - {title}");

    TResults results;
    TModalDriver driver;
    driver.Then(Answer(QMessageBox::Yes)).Then(LeaveOpen()).Then(ReadResults(results));
    form->ConvertActionExecute();
    // A single result uses the singular wording, "1 file was".
    EXPECT_EQ(results.Label, "1 file was converted successfully.");
    EXPECT_EQ(UIFixtures::ProbeCodec(expected), "mp3");
}

TEST_F(ConversionRunTest, AnsweringNoToTheFolderQuestionChangesNothing)
{
    ASSERT_TRUE(UIFixtures::MakeFLAC(FSource + "/one.flac"));
    auto form = CreateForm("MP3", false, {FSource + "/one.flac"});
    TModalDriver driver;
    // Only the folder question appears, answered No, so no progress or summary window follows.
    driver.Then(Answer(QMessageBox::No));
    form->ConvertActionExecute();
    EXPECT_EQ(driver.Seen(), QStringList({"QMessageBox"}));
    EXPECT_FALSE(QFileInfo::exists(FOutput));
}

TEST_F(ConversionRunTest, AnOutputFolderThatCannotBeCreatedIsReportedAndNothingRuns)
{
    ASSERT_TRUE(UIFixtures::MakeFLAC(FSource + "/one.flac"));
    // A plain file where a folder should be, so creating plain-file/output below it cannot
    // succeed.
    ASSERT_TRUE(TestSupport::WriteFile(Home() + "/plain-file", "a file where a folder should be"));
    FOutput = Home() + "/plain-file/output";
    auto form = CreateForm("MP3", false, {FSource + "/one.flac"});
    QString error;
    TModalDriver driver;
    // The second message box is the error. The cast guards against a different window, in which
    // case error stays empty.
    driver.Then(Answer(QMessageBox::Yes)).Then([&](QWidget* AWindow) {
        if (auto* box = qobject_cast<QMessageBox*>(AWindow))
            error = box->text();
        TModalDriver::Answer(AWindow, QMessageBox::Ok);
    });
    form->ConvertActionExecute();
    EXPECT_EQ(driver.Seen(), QStringList({"QMessageBox", "QMessageBox"}));
    // The reported folder ends in a slash.
    EXPECT_EQ(error, "The output folder " + FOutput + "/ could not be created.");
    EXPECT_FALSE(QFileInfo::exists(FOutput));
}

TEST_F(ConversionRunTest, AnEmptyListIsAnError)
{
    // With ASameFolder true there is no folder question, so the first and only window is the
    // error.
    auto form = CreateForm("MP3", true, {});
    TModalDriver driver;
    QString text;
    driver.Then([&](QWidget* AWindow) {
        text = qobject_cast<QMessageBox*>(AWindow)->text();
        TModalDriver::Answer(AWindow, QMessageBox::Ok);
    });
    form->ConvertActionExecute();
    EXPECT_EQ(text, "There are no files to convert. Add some files to the list first.");
}

// A lossy source converted to a lossless format: the warning's three answers.
TEST_F(ConversionRunTest, PreCheckWarningAnswers)
{
    ASSERT_TRUE(UIFixtures::MakeMP3(FSource + "/lossy.mp3"));
    // Pre-checks are switched on in the store before the window is created.
    Reg()->SetBoolean("PerformConversionPreChecks", true);
    // Button and Radio are what the warning step clicks and checks. An empty Radio means none is
    // checked. StoredOption is the PrecheckOption expected afterwards, Converted says whether
    // lossy.flac should exist, and Label is the expected summary text, empty when no summary
    // window comes.
    struct TCase { QString Button; QString Radio; int StoredOption; bool Converted; QString Label; };
    // Abort leaves the value 7 written before each case and shows no summary. Skip stores 0 and
    // lists the file as skipped. Convert anyway stores 1 and runs.
    const TCase cases[] = {
        {"AbortButton", "", 7, false, ""},
        {"OKButton", "SkipFilesRadioButton", 0, false, "No files were converted."},
        {"OKButton", "ConvertAnywayRadioButton", 1, true, "1 file was converted successfully."},
    };
    for (const TCase& entry : cases) {
        SCOPED_TRACE((entry.Button + ' ' + entry.Radio).toStdString());
        // A result left by an earlier case would make the existence check below meaningless.
        QFile::remove(FSource + "/lossy.flac");
        // Resetting to 7 before each case shows a case that stores nothing as 7, unchanged.
        Reg()->SetInteger("PrecheckOption", 7);
        auto form = CreateForm("FLAC", true, {FSource + "/lossy.mp3"});
        TResults results;
        QStringList warnings;
        TModalDriver driver;
        driver.Then([&](QWidget* AWindow) {
            auto* list = AWindow->findChild<QTreeWidget*>("WarningList");
            for (int row = 0; row < list->topLevelItemCount(); ++row)
                warnings << list->topLevelItem(row)->text(1);
            if (!entry.Radio.isEmpty())
                AWindow->findChild<QRadioButton*>(entry.Radio)->setChecked(true);
            AWindow->findChild<QPushButton*>(entry.Button)->click();
        });
        // A progress window is expected only when the file is actually converted.
        if (entry.Converted)
            driver.Then(LeaveOpen());
        // Abort adds no summary step, so results keeps its empty Label, which matches the case's
        // empty Label.
        if (!entry.Label.isEmpty())
            driver.Then(ReadResults(results));
        form->ConvertActionExecute();
        EXPECT_TRUE(driver.Done());
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings[0].startsWith("MPEG Audio is a lossy format")) << warnings[0].toStdString();
        // The default of -1 makes a missing key show up as a mismatch.
        EXPECT_EQ(Reg()->GetInteger("PrecheckOption", -1), entry.StoredOption);
        EXPECT_EQ(QFileInfo::exists(FSource + "/lossy.flac"), entry.Converted);
        EXPECT_EQ(results.Label, entry.Label);
        if (entry.Radio == "SkipFilesRadioButton") {
            ASSERT_EQ(results.Rows.size(), 1u);
            EXPECT_EQ(results.Rows[0].Kind, TTranscodeSummaryForm::rkSkipped);
            EXPECT_TRUE(results.Rows[0].Text.startsWith("Skipped: MPEG Audio is a lossy format"));
        }
    }
}

// An M4A file holding Apple Lossless is a lossless source; one holding AAC is warned about.
TEST_F(ConversionRunTest, PreCheckTellsAppleLosslessFromAACInM4AFiles)
{
    // ffmpeg writes half a second of a sine tone into alac.m4a and aac.m4a, one file per codec.
    for (const char* codec : {"alac", "aac"})
        ASSERT_EQ(TestSupport::Run("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=duration=0.5", "-c:a", codec,
                                              FSource + "/" + codec + ".m4a"})
                      .ExitCode,
                  0);
    Reg()->SetBoolean("PerformConversionPreChecks", true);
    auto form = CreateForm("FLAC", true, {FSource + "/alac.m4a", FSource + "/aac.m4a"});
    QStringList warned;
    TModalDriver driver;
    // Collects the file name of each warned row, then aborts so nothing is converted.
    driver.Then([&](QWidget* AWindow) {
        auto* list = AWindow->findChild<QTreeWidget*>("WarningList");
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            warned << QFileInfo(list->topLevelItem(row)->text(0)).fileName();
        AWindow->findChild<QPushButton*>("AbortButton")->click();
    });
    form->ConvertActionExecute();
    EXPECT_TRUE(driver.Done());
    // Only the AAC file is warned about. The ALAC file counts as lossless.
    EXPECT_EQ(warned, QStringList{"aac.m4a"});
}

TEST_F(ConversionRunTest, ALowerSourceBitrateThanTheEstimateIsReported)
{
    // A 96 kbps source, below the 320 kbps output the store's default gives.
    ASSERT_TRUE(UIFixtures::MakeMP3(FSource + "/low.mp3", 96));
    Reg()->SetBoolean("PerformConversionPreChecks", true);
    auto form = CreateForm("MP3", true, {FSource + "/low.mp3"}); // the store's default: 320 kbps
    QString warning;
    TModalDriver driver;
    driver.Then([&](QWidget* AWindow) {
        // Only the first warning row is read.
        warning = AWindow->findChild<QTreeWidget*>("WarningList")->topLevelItem(0)->text(1);
        AWindow->findChild<QPushButton*>("AbortButton")->click();
    });
    form->ConvertActionExecute();
    EXPECT_TRUE(warning.contains("(about 320 kbps)")) << warning.toStdString();
}

// A cancel keeps the files finished before it: once the worker has discarded the file it was on,
// the results window lists what was converted and, under a heading of their own, the files the
// cancel left unconverted; the Status column calls them "Cancelled", not "Failed".
TEST_F(ConversionRunTest, CancellingDuringARunListsWhatWasDone)
{
    QStringList files;
    // Six 3-second waves, so that the run is still going when the cancel arrives and at least one
    // file is left unconverted.
    for (int index = 0; index < 6; ++index) {
        files << FSource + QString("/long%1.wav").arg(index);
        ASSERT_TRUE(UIFixtures::MakeWave(files.last(), 3.0));
    }
    auto form = CreateForm("MP3", true, files);
    TResults results;
    TModalDriver driver;
    // Cancel is clicked as soon as the progress window appears. The cancel confirmation is
    // answered Yes, then the summary is read.
    driver.Then([](QWidget* AWindow) { AWindow->findChild<QPushButton*>("CancelButton")->click(); })
        .Then(Answer(QMessageBox::Yes))
        .Then(ReadResults(results));
    form->ConvertActionExecute();
    EXPECT_TRUE(form->Aborted());
    // Aborted is already true when ConvertActionExecute returns, but the summary can come later,
    // so the driver is waited on for up to 60 seconds.
    ASSERT_TRUE(UIFixtures::WaitFor([&] { return driver.Done(); }, 60000)) << driver.Seen().join(", ").toStdString();
    EXPECT_EQ(driver.Seen(), QStringList({"TTranscodeProgressForm", "QMessageBox", "TTranscodeSummaryForm"}));
    int converted = 0;
    int cancelled = 0;
    bool headingBeforeCancelled = false;
    // headingBeforeCancelled is true only if no cancelled row came before the heading. With
    // several headings, the last one decides.
    for (const TResultRow& row : results.Rows) {
        if (row.Kind == TTranscodeSummaryForm::rkHeading) {
            headingBeforeCancelled = cancelled == 0;
            EXPECT_EQ(row.Filename, "Not converted because the conversion was cancelled:");
            continue;
        }
        EXPECT_TRUE(files.contains(row.Filename)) << row.Filename.toStdString();
        if (row.Kind == TTranscodeSummaryForm::rkGood) {
            ++converted;
            EXPECT_EQ(UIFixtures::ProbeCodec(row.SavedAs), "mp3") << row.SavedAs.toStdString();
        } else {
            ++cancelled;
            EXPECT_EQ(row.Kind, TTranscodeSummaryForm::rkCancelled);
            EXPECT_EQ(row.Text, "Cancelled");
            EXPECT_TRUE(row.SavedAs.isEmpty());
        }
    }
    EXPECT_EQ(converted + cancelled, 6);
    EXPECT_GE(cancelled, 1);
    EXPECT_TRUE(headingBeforeCancelled);
    // For example, converted = 2 gives "The conversion was cancelled: 2 of 6 files were
    // converted."
    EXPECT_EQ(results.Label, QString("The conversion was cancelled: %1 of 6 files were converted.").arg(converted));
    int onDisc = 0;
    // Results go next to their sources, so each expected result path is the source path with .wav
    // replaced by .mp3.
    for (const QString& file : files)
        onDisc += QFileInfo::exists(QString(file).replace(".wav", ".mp3")) ? 1 : 0;
    EXPECT_EQ(onDisc, converted);
    // The list says the same of every row.
    const TFileListModel& model = *form->FileListModel();
    for (int row = 0; row < model.rowCount(); ++row) {
        const bool done = QFileInfo::exists(QString(model.Row(row).Path).replace(".wav", ".mp3"));
        // Each model row's Status follows whether its result exists: "Done" if it does,
        // "Cancelled" otherwise.
        EXPECT_EQ(model.Row(row).Status, done ? "Done" : "Cancelled") << model.Row(row).Path.toStdString();
    }
}

// With a naming pattern and "Append number", two damaged files planning the same name as a good
// one fail and give the name back: the good file takes the plain name in an empty folder.
TEST_F(ConversionRunTest, FailedFilesGiveTheirPlannedNameBack)
{
    // 4096 bytes of 'x' and 4096 zero bytes are not audio, so both files fail to convert.
    ASSERT_TRUE(TestSupport::WriteFile(FSource + "/broken1.flac", QByteArray(4096, 'x')));
    ASSERT_TRUE(TestSupport::WriteFile(FSource + "/broken2.mp3", QByteArray(4096, '\0')));
    ASSERT_TRUE(UIFixtures::MakeWave(FSource + "/good.wav", 1.0));
    // None of the three files has tags, so the pattern gives each of them the same name.
    Reg()->SetString("NamingPattern", "{track} - {title}");
    // Policy 2 appends a number on a name clash, as ConflictPolicies shows with "song (1).mp3".
    Reg()->SetInteger("ConflictingFilename", 2);
    // Two jobs at once, so the failures and the good file can overlap in time.
    Reg()->SetInteger("ConversionJobs", 2);
    // The output folder already exists, so there is no folder question. The steps are the progress
    // window, the error box (Ok) and the summary.
    QDir().mkpath(FOutput);
    auto form = CreateForm("MP3", false, {FSource + "/broken1.flac", FSource + "/broken2.mp3", FSource + "/good.wav"});
    TResults results;
    TModalDriver driver;
    driver.Then(LeaveOpen()).Then(Answer(QMessageBox::Ok)).Then(ReadResults(results));
    form->ConvertActionExecute();
    EXPECT_TRUE(driver.Done()) << driver.Seen().join(", ").toStdString();
    const QString expected = FOutput + "/Unknown track - Unknown title.mp3";
    // Exactly one file and no number appended: the failed files' planned names were released.
    EXPECT_EQ(QDir(FOutput).entryList(QDir::Files), QStringList({"Unknown track - Unknown title.mp3"}));
    EXPECT_EQ(UIFixtures::ProbeCodec(expected), "mp3");
    ASSERT_EQ(results.Rows.size(), 3u);
    // Row 2 is good.wav, the third file added.
    EXPECT_EQ(results.Rows[2].Kind, TTranscodeSummaryForm::rkGood);
    EXPECT_EQ(results.Rows[2].SavedAs, expected);
}

// A cancelled run whose encoder is slow to end does not hold up the next Convert: the window
// never waits for an old run.
TEST_F(ConversionRunTest, ANewRunNeverWaitsForACancelledOneStillEnding)
{
    // An MP3 encoder that takes no input and ends only after 15 seconds.
    const QString programs = Folder("slow-programs");
    // The stub named lame is put first on PATH, so it is found before the real encoder.
    ASSERT_TRUE(TestSupport::WriteFile(programs + "/lame", "#!/bin/sh\nexec sleep 15\n"));
    QFile::setPermissions(programs + "/lame", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", programs.toUtf8() + ':' + path);
    ASSERT_TRUE(UIFixtures::MakeWave(FSource + "/short.wav", 0.5));
    auto form = CreateForm("MP3", true, {FSource + "/short.wav"});
    {
        // The inner block ends this driver before the second run's driver is made.
        TModalDriver cancelling;
        // The 700 ms timer belongs to the progress window, so it is discarded if the window goes
        // first. The cancel confirmation is then answered Yes, and this run has no summary step.
        cancelling
            .Then([](QWidget* AWindow) {
                // By then the worker waits for the encoder to end.
                QTimer::singleShot(700, AWindow, [AWindow] { AWindow->findChild<QPushButton*>("CancelButton")->click(); });
            })
            .Then(Answer(QMessageBox::Yes));
        form->ConvertActionExecute();
    }
    // PATH is restored at once, so the second run finds the real programs.
    qputenv("PATH", path);
    ASSERT_TRUE(form->Aborted());

    auto* combo = form->findChild<QComboBox*>("EncodeToComboBox");
    // The second run converts to FLAC.
    combo->setCurrentIndex(combo->findText("FLAC"));
    TResults results;
    TModalDriver converting;
    converting.Then(LeaveOpen()).Then(ReadResults(results));
    QElapsedTimer timer;
    timer.start();
    form->ConvertActionExecute();
    // 10 seconds is below the stub's 15-second sleep, so waiting for the old encoder would fail
    // this check.
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_EQ(converting.Seen(), QStringList({"TTranscodeProgressForm", "TTranscodeSummaryForm"}));
    EXPECT_EQ(results.Label, "1 file was converted successfully.");
}

TEST_F(ConversionRunTest, ConflictPolicies)
{
    ASSERT_TRUE(UIFixtures::MakeFLAC(FSource + "/song.flac"));
    // Policy is the ConflictingFilename value, Result is the expected result's name, and Runs says
    // whether a conversion starts at all.
    struct TCase { int Policy; QString Result; bool Runs; };
    // 0 overwrites song.mp3, 1 skips the file without starting a run, and 2 writes song (1).mp3.
    const TCase cases[] = {{0, "song.mp3", true}, {1, "", false}, {2, "song (1).mp3", true}};
    for (const TCase& entry : cases) {
        SCOPED_TRACE(entry.Policy);
        // Each case starts from an output folder holding only the old song.mp3. Because the folder
        // exists, no creation question is expected.
        QDir(FOutput).removeRecursively();
        ASSERT_TRUE(TestSupport::WriteFile(FOutput + "/song.mp3", "old contents"));
        Reg()->SetInteger("ConflictingFilename", entry.Policy);
        auto form = CreateForm("MP3", false, {FSource + "/song.flac"});
        TResults results;
        TModalDriver driver;
        if (entry.Runs)
            driver.Then(LeaveOpen());
        driver.Then(ReadResults(results));
        form->ConvertActionExecute();
        EXPECT_TRUE(driver.Done());
        if (entry.Runs) {
            EXPECT_EQ(UIFixtures::ProbeCodec(FOutput + '/' + entry.Result), "mp3");
            EXPECT_EQ(results.Label, "1 file was converted successfully.");
        } else {
            EXPECT_EQ(driver.Seen(), QStringList({"TTranscodeSummaryForm"})); // no run was started
            ASSERT_EQ(results.Rows.size(), 1u);
            EXPECT_EQ(results.Rows[0].Filename, FSource + "/song.flac");
            EXPECT_EQ(results.Rows[0].SavedAs, FOutput + "/song.mp3"); // the file in the way
            EXPECT_EQ(results.Rows[0].Text, "Skipped because a file with the same name already exists.");
            EXPECT_EQ(results.Label, "No files were converted.");
        }
        // The old contents are gone only under policy 0. Under 1 and 2 the file in the way is left
        // untouched.
        EXPECT_EQ(TestSupport::ReadFile(FOutput + "/song.mp3") == "old contents", entry.Policy != 0);
    }
}

// "Delete source files after conversion" removes converted sources, but never a failed one nor
// one whose path is also a result's path.
TEST_F(ConversionRunTest, SourceDeletionKeepsFailedSourcesAndResults)
{
    ASSERT_TRUE(UIFixtures::MakeFLAC(FSource + "/good.flac"));
    // same.mp3 converted to MP3 in the same folder has a result path equal to its source path.
    ASSERT_TRUE(UIFixtures::MakeMP3(FSource + "/same.mp3"));
    ASSERT_TRUE(TestSupport::WriteFile(FSource + "/broken.flac", QByteArray(4096, 'x')));
    Reg()->SetBoolean("DeleteSourceFiles", true);
    // Policy 0 lets same.mp3's result take its own path.
    Reg()->SetInteger("ConflictingFilename", 0);
    auto form = CreateForm("MP3", true, {FSource + "/good.flac", FSource + "/same.mp3", FSource + "/broken.flac"});
    TResults results;
    QString errors;
    TModalDriver driver;
    // The steps are the progress window, then a message box holding the errors (kept and answered
    // Ok), then the summary.
    driver.Then(LeaveOpen())
        .Then([&](QWidget* AWindow) {
            errors = qobject_cast<QMessageBox*>(AWindow)->text();
            TModalDriver::Answer(AWindow, QMessageBox::Ok);
        })
        .Then(ReadResults(results));
    form->ConvertActionExecute();
    EXPECT_TRUE(driver.Done()) << driver.Seen().join(", ").toStdString();
    EXPECT_FALSE(errors.isEmpty());

    EXPECT_FALSE(QFileInfo::exists(FSource + "/good.flac"));
    EXPECT_EQ(UIFixtures::ProbeCodec(FSource + "/good.mp3"), "mp3");
    // same.mp3 is both source and result, so deletion must leave it in place.
    EXPECT_EQ(UIFixtures::ProbeCodec(FSource + "/same.mp3"), "mp3"); // source and result at once
    EXPECT_TRUE(QFileInfo::exists(FSource + "/broken.flac"));

    EXPECT_EQ(results.Label, "Some files could not be converted. See the details below.");
    EXPECT_TRUE(results.DetailsVisible);
    ASSERT_EQ(results.Rows.size(), 3u);
    // The single bad row must be the broken FLAC.
    const auto bad = std::find_if(results.Rows.begin(), results.Rows.end(),
                                  [](const TResultRow& ARow) { return ARow.Kind == TTranscodeSummaryForm::rkBad; });
    ASSERT_NE(bad, results.Rows.end());
    EXPECT_EQ(bad->Filename, FSource + "/broken.flac") << bad->Text.toStdString();
}

TEST_F(ConversionRunTest, ARunOfOneFileCountsFileOneOfOne)
{
    ASSERT_TRUE(UIFixtures::MakeWave(FSource + "/one.wav"));
    auto form = CreateForm("FLAC", true, {FSource + "/one.wav"});
    // Each Changed signal records (Shown, Position, Maximum) of the task bar button.
    std::vector<std::tuple<bool, int, int>> taskbar;
    TTaskbarProgress* button = form->TaskbarProgress();
    QObject::connect(button, &TTaskbarProgress::Changed,
                     [&] { taskbar.emplace_back(button->Shown(), button->Position(), button->Maximum()); });
    QString counter;
    QString current;
    int overall = -1;
    int overallMaximum = -1;
    TResults results;
    TModalDriver driver;
    driver
        .Then([&](QWidget* AWindow) {
            auto* progress = qobject_cast<TTranscodeProgressForm*>(AWindow);
            ASSERT_NE(progress, nullptr);
            // Read on finished, so the values are the ones the progress window holds as it closes.
            QObject::connect(progress, &QDialog::finished, [&, progress] {
                counter = progress->Label2->text();
                current = progress->CurrentFileText();
                overall = progress->ProgressBar1->value();
                overallMaximum = progress->ProgressBar1->maximum();
            });
        })
        .Then(ReadResults(results));
    form->ConvertActionExecute();
    EXPECT_EQ(results.Label, "1 file was converted successfully.");
    EXPECT_EQ(counter, "File 1 of 1");
    EXPECT_EQ(current, FSource + "/one.wav");
    EXPECT_EQ(overall, 0);
    EXPECT_EQ(overallMaximum, 1);
    // The task bar button showed file 1 of 1 and was hidden when the run ended.
    using TState = std::tuple<bool, int, int>;
    // Exactly two changes: shown at 1 of 1, then hidden with 0 and 0.
    EXPECT_EQ(taskbar, (std::vector<TState>{TState{true, 1, 1}, TState{false, 0, 0}}));
    EXPECT_EQ(UIFixtures::ProbeCodec(FSource + "/one.flac"), "flac");
}

} // namespace

// The program ended from outside (SIGTERM, SIGHUP, SIGQUIT and Ctrl+C reach the window as
// EndWithoutAsking): the run is cancelled without a question, and once the window is gone the
// encoder and everything it started have ended and the run folder is empty.
TEST_F(ConversionRunTest, EndingFromOutsideCancelsTheRunAndLeavesNothingBehind)
{
    // The stub lame ignores TERM, INT, HUP and QUIT and reads its input to the end. It then starts
    // a 300-second sleep, writes its own PID and the sleep's PID to the pids file, and waits.
    const QString programs = Folder("hung-programs");
    const QString pids = Home() + "/pids";
    ASSERT_TRUE(TestSupport::WriteFile(programs + "/lame", "#!/bin/sh\ntrap '' TERM INT HUP QUIT\ncat > /dev/null\n"
                                                           "sleep 300 &\necho $$ $! > \"" + pids.toUtf8() + "\"\nwait\n"));
    QFile::setPermissions(programs + "/lame", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", programs.toUtf8() + ':' + path);
    ASSERT_TRUE(UIFixtures::MakeWave(FSource + "/short.wav", 0.5));
    auto form = CreateForm("MP3", true, {FSource + "/short.wav"});
    const QString runs = Folder("runs");
    // The run's temporary folder is put where the test can check afterwards that it is empty.
    form->SetRunTempFolder(runs);
    TModalDriver driver;
    driver.Then([&](QWidget* AWindow) {
        // The timer belongs to the progress window and polls every 50 ms. Once the pids file has
        // content, the encoder has taken all its input, and the window is ended without asking.
        auto* poll = new QTimer(AWindow);
        QObject::connect(poll, &QTimer::timeout, AWindow, [&form, &pids] {
            if (!TestSupport::ReadFile(pids).isEmpty())
                form->EndWithoutAsking();
        });
        poll->start(50);
    });
    form->ConvertActionExecute();
    qputenv("PATH", path);
    EXPECT_TRUE(form->Aborted());
    // No question and no summary follow: only the progress window is seen.
    EXPECT_EQ(driver.Seen(), QStringList({"TTranscodeProgressForm"}));
    // Destroying the window comes before the process checks, since they hold once the window is
    // gone.
    form.reset();
    // simplified drops the trailing newline, leaving exactly two space-separated PIDs.
    const QList<QByteArray> started = TestSupport::ReadFile(pids).simplified().split(' ');
    ASSERT_EQ(started.size(), 2);
    for (const QByteArray& pid : started) {
        // In /proc/<pid>/stat the state letter follows the ") " after the command name. For
        // example, "123 (sleep) S 1 …" gives "S". A missing file or "Z" counts as ended.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            const QByteArray status = TestSupport::ReadFile("/proc/" + pid + "/stat");
            return status.isEmpty() || status.mid(status.lastIndexOf(')') + 2, 1) == "Z";
        }, 20000)) << "still running: " << pid.toStdString();
    }
    // Nothing of the run may remain in the run folder.
    EXPECT_TRUE(QDir(runs).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}
