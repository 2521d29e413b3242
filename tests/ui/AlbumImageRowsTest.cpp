// Album images with a cue sheet in the main window: one row per track, the album once however it
// was added, and a run that cuts, names and reports the tracks.
#include "UIFixtures.h"
#include "UITestEnvironment.h"

#include "ui/FileListModelUnit.h"
#include "ui/QAVMainFormUnit.h"
#include "ui/TranscodeSummaryFormUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

// Makes one FLAC album image with a cue sheet beside it, for the main window tests.
class AlbumImageRowsTest : public UITestEnvironment
{
protected:
    // Album.flac (7 s, artist and album tags) with Album.cue, written for Album.wav, beside it.
    QString MakeAlbum()
    {
        const QString folder = Folder("album");
        const QString wave = Home() + "/Album.wav";
        // sox makes a 7 s, 16-bit stereo 44100 Hz sweep, and flac encodes it with its own ALBUM
        // and ARTIST tags. The WAV stays in the home, outside the album folder.
        EXPECT_EQ(TestSupport::Run("sox", {"-n", "-r", "44100", "-b", "16", "-c", "2", wave, "synth", "7", "sine", "300-900"})
                      .ExitCode,
                  0);
        EXPECT_EQ(TestSupport::Run("flac", {"-s", "-f", "-T", "ALBUM=Image Album", "-T", "ARTIST=Image Artist", "-o",
                                            folder + "/Album.flac", wave})
                      .ExitCode,
                  0);
        // Cue times are minutes:seconds:frames at 75 frames a second. Track 2 starts at 2 s. Track
        // 3 has INDEX 00 at 4 s and INDEX 01 at 4 s plus 37 frames, about 4.49 s. The sheet's FILE
        // line names Album.wav, while the folder holds only Album.flac.
        EXPECT_TRUE(TestSupport::WriteFile(folder + "/Album.cue",
                                           QString::fromUtf8("PERFORMER \"Sheet Artist\"\nTITLE \"Sheet Album\"\n"
                                                             "FILE \"Album.wav\" WAVE\n"
                                                             "TRACK 01 AUDIO\nTITLE \"Πρώτο\"\nINDEX 01 00:00:00\n"
                                                             "TRACK 02 AUDIO\nTITLE \"Second\"\nPERFORMER \"Guest\"\n"
                                                             "INDEX 01 00:02:00\n"
                                                             "TRACK 03 AUDIO\nTITLE \"Third\"\nINDEX 00 00:04:00\n"
                                                             "INDEX 01 00:04:37\n")
                                               .toUtf8()));
        return folder;
    }
};

TEST_F(AlbumImageRowsTest, AnAlbumIsOneRowPerTrackHoweverItWasAdded)
{
    const QString folder = MakeAlbum();
    TQAVMainForm form;
    // The folder is added first, then the sheet and the image on their own. The count must still
    // be 3, so each way of adding reaches the same three rows.
    form.AddPaths({folder});
    ASSERT_TRUE(UIFixtures::WaitForRows(form));
    form.AddPaths({folder + "/Album.cue", folder + "/Album.flac"});
    ASSERT_TRUE(UIFixtures::WaitForRows(form));
    const TFileListModel& model = *form.FileListModel();
    ASSERT_EQ(model.rowCount(), 3);
    const struct
    {
        const char* Filename;
        QString Title;
        const char* Artist;
        int Duration;
    } rows[] = {
        {"Album.flac [01]", QString::fromUtf8("Πρώτο"), "Sheet Artist", 2},
        {"Album.flac [02]", "Second", "Guest", 2},
        {"Album.flac [03]", "Third", "Sheet Artist", 3}, // 4.49 s to the image's end at 7 s: 2.51 s
    };
    for (int i = 0; i < 3; ++i) {
        const TFileListRow& row = model.Row(i);
        EXPECT_EQ(TFileListModel::CellText(row, TFileListModel::colFilename), rows[i].Filename);
        EXPECT_EQ(TFileListModel::CellText(row, TFileListModel::colPath), folder + "/Album.flac");
        EXPECT_EQ(row.Title, rows[i].Title);
        EXPECT_EQ(row.Artist, rows[i].Artist);
        EXPECT_EQ(row.Album, "Image Album"); // the image's own album tag comes first
        EXPECT_EQ(row.Duration, rows[i].Duration) << i;
        EXPECT_EQ(row.CueTrack, i + 1);
    }

    // With the setting off the image is one row, and the sheet none.
    Reg()->SetInteger("CueSheetTracks", 0);
    TQAVMainForm whole;
    whole.AddPaths({folder, folder + "/Album.cue"});
    ASSERT_TRUE(UIFixtures::WaitForRows(whole));
    EXPECT_EQ(whole.FileListModel()->Paths(), QStringList({folder + "/Album.flac"}));
}

TEST_F(AlbumImageRowsTest, ConvertingTheRowsMakesNamedTracksAndReportsEach)
{
    const QString folder = MakeAlbum();
    const QString output = Home() + "/output";
    TQAVMainForm form;
    // The output format and folder are set through the widgets, found by object name.
    auto* combo = form.findChild<QComboBox*>("EncodeToComboBox");
    combo->setCurrentIndex(combo->findText("FLAC"));
    form.findChild<QLineEdit*>("SaveToFolderEdit")->setText(output);
    form.findChild<QCheckBox*>("OutputToSameFolderCheckBox")->setChecked(false);
    form.AddPaths({folder + "/Album.cue"});
    ASSERT_TRUE(UIFixtures::WaitForRows(form));
    ASSERT_EQ(form.FileListModel()->rowCount(), 3);

    QStringList reported;
    TModalDriver driver;
    // The driver handles the modal windows in order. It answers Yes to the first and leaves the
    // second alone. From the third it reads each result row's first two columns, then accepts it.
    driver.Then([](QWidget* AWindow) { TModalDriver::Answer(AWindow, QMessageBox::Yes); })
        .Then([](QWidget*) {})
        .Then([&](QWidget* AWindow) {
            auto* list = AWindow->findChild<QTreeWidget*>("ResultList");
            for (int row = 0; list && row < list->topLevelItemCount(); ++row)
                reported << list->topLevelItem(row)->text(0) + " " + list->topLevelItem(row)->text(1);
            qobject_cast<QDialog*>(AWindow)->accept();
        });
    form.ConvertActionExecute();
    EXPECT_TRUE(driver.Done()) << driver.Seen().join(", ").toStdString();
    QStringList results = QDir(output).entryList(QDir::Files, QDir::Name);
    // Output files are named from the two-digit track number and the sheet's title, with the Greek
    // title kept as written.
    EXPECT_EQ(results, QStringList({QString::fromUtf8("01 - Πρώτο.flac"), "02 - Second.flac", "03 - Third.flac"}));
    ASSERT_EQ(reported.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(reported[i].contains(QString("Album.flac [%1]").arg(i + 1, 2, 10, QChar('0')))) << reported[i].toStdString();
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(form.FileListModel()->Row(row).Status, "Done") << row;
    // The cuts meet: the tracks hold every sample of the image.
    qint64 frames = 0;
    for (const QString& name : results)
        frames += TestSupport::Run("ffmpeg", {"-v", "error", "-i", output + '/' + name, "-f", "s16le", "-"}).StandardOutput.size() / 4;
    EXPECT_EQ(frames, 7 * 44100);
}

} // namespace
