// The main window's list, format choice and settings, driven as a user would.
#include "UIFixtures.h"
#include "UITestEnvironment.h"

#include "engine/EncodingHelpersUnit.h"
#include "ui/FileListModelUnit.h"
#include "ui/FileListViewUnit.h"
#include "ui/MP3SettingsFormUnit.h"
#include "ui/ProgramIconUnit.h"
#include "ui/QAVMainFormUnit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

namespace {

class MainFormTest : public UITestEnvironment
{
protected:
    // Next to two audio files, the folder holds a text file and a zero-byte .mp3. Neither is
    // expected to be listed, as the two-path expectation in the first test shows.
    QString MakeMusicFolder()
    {
        const QString folder = Folder("music");
        EXPECT_TRUE(UIFixtures::MakeFLAC(folder + "/a.flac"));
        EXPECT_TRUE(UIFixtures::MakeMP3(folder + "/sub/b.mp3"));
        EXPECT_TRUE(TestSupport::WriteFile(folder + "/notes.txt", "not audio"));
        EXPECT_TRUE(TestSupport::WriteFile(folder + "/empty.mp3", QByteArray()));
        return folder;
    }

    // Paths in the model's current row order, which sorting and removal change.
    static QStringList ListedPaths(const TQAVMainForm& AForm) { return AForm.FileListModel()->Paths(); }
};

TEST_F(MainFormTest, AddingAFolderListsItsAudioFilesWithDetails)
{
    const QString folder = MakeMusicFolder();
    TQAVMainForm form;
    // The header shows this prompt while the list is empty.
    EXPECT_EQ(form.HeaderText(), "Add the files you want to convert");
    // Analyse stays disabled until the list has rows.
    EXPECT_FALSE(form.findChild<QAction*>("AnalyseAction")->isEnabled());

    form.AddPaths({folder});

    ASSERT_TRUE(UIFixtures::WaitForRows(form));
    QStringList paths = ListedPaths(form);
    paths.sort();
    // The folder is read recursively: sub/b.mp3 is found, while notes.txt and the empty empty.mp3
    // are left out.
    EXPECT_EQ(paths, QStringList({folder + "/a.flac", folder + "/sub/b.mp3"}));
    EXPECT_EQ(form.HeaderText(), "2 files in the list, 0 selected");

    // Rows are located by path because the order they arrive in is not fixed.
    const int mp3 = ListedPaths(form).indexOf(folder + "/sub/b.mp3");
    const TFileListRow& row = form.FileListModel()->Row(mp3);
    EXPECT_EQ(row.Format, "MPEG Audio");
    EXPECT_EQ(row.Duration, 1);
    // The bitrate is allowed to differ by up to 16 kbps from 128; the cell text is checked against
    // whatever value was read.
    EXPECT_NEAR(row.Bitrate, 128, 16);
    // A one-second duration is shown as minutes and seconds, "00:01".
    EXPECT_EQ(TFileListModel::CellText(row, TFileListModel::colLength), "00:01");
    EXPECT_EQ(TFileListModel::CellText(row, TFileListModel::colBitrate), QString("%1 kbps").arg(row.Bitrate));

    const TFileListRow& flac = form.FileListModel()->Row(ListedPaths(form).indexOf(folder + "/a.flac"));
    EXPECT_EQ(flac.Artist, "Test Artist");
    EXPECT_EQ(flac.Title, "Test Title");
    EXPECT_EQ(flac.Format, "FLAC");
    EXPECT_EQ(flac.Duration, 1);
}

// A folder of 2,000 files: the window's event loop keeps running while the rows arrive, the rows
// appear batch by batch with a count in the status line, and Stop gives up the rest.
TEST_F(MainFormTest, AddingALargeFolderLeavesTheWindowResponsive)
{
    const QString folder = Folder("large");
    // One short MP3 is encoded and copied 1,999 times under zero-padded names 0001 to 1999, which
    // is faster than encoding each one.
    ASSERT_TRUE(UIFixtures::MakeMP3(folder + "/0000.mp3", 128, 0.2));
    constexpr int FileCount = 2000;
    for (int i = 1; i < FileCount; ++i)
        ASSERT_TRUE(QFile::copy(folder + "/0000.mp3", folder + QString("/%1.mp3").arg(i, 4, 10, QChar('0'))));
    TQAVMainForm form;
    form.show();
    QList<int> rowsAtTicks;
    QTimer tick;
    // The timer can only fire while the event loop runs. Each sample therefore shows the row count
    // between batches of reading.
    QObject::connect(&tick, &QTimer::timeout, [&] { rowsAtTicks << form.FileListModel()->rowCount(); });
    tick.start(10);
    form.AddPaths({folder});
    // Reading has started and is still going when AddPaths returns. Convert stays disabled until
    // it ends.
    EXPECT_TRUE(form.IsReadingRows());
    EXPECT_FALSE(form.findChild<QAction*>("ConvertAction")->isEnabled());
    // The wait allows up to 300,000 ms for all 2,000 files.
    ASSERT_TRUE(UIFixtures::WaitForRows(form, 300000));
    tick.stop();
    EXPECT_EQ(form.FileListModel()->rowCount(), FileCount);
    EXPECT_EQ(form.StatusText(), "2000 files added");
    EXPECT_TRUE(form.findChild<QAction*>("ConvertAction")->isEnabled());
    // The timer ran between batches: it saw the list part-filled, at several sizes.
    QSet<int> partial;
    // Only sizes strictly between empty and full count; at least three distinct ones mean rows
    // appeared in at least three separate batches.
    for (int rows : rowsAtTicks)
        if (rows > 0 && rows < FileCount)
            partial.insert(rows);
    EXPECT_GE(partial.size(), 3) << rowsAtTicks.size() << " ticks";

    // Stop: the rows read so far stay, the rest is given up.
    form.AddPaths({folder});
    // Waits until the second pass has added its first row or reading stopped, so Stop is clicked
    // while reading is still under way.
    while (form.FileListModel()->rowCount() == FileCount && form.IsReadingRows())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    form.findChild<QPushButton*>("StopReadingButton")->click();
    ASSERT_TRUE(UIFixtures::WaitForRows(form, 10000));
    // Some rows of the second pass were kept and the rest given up. If reading had finished before
    // Stop, the count would reach 4,000 and the upper bound would fail.
    EXPECT_GT(form.FileListModel()->rowCount(), FileCount);
    EXPECT_LT(form.FileListModel()->rowCount(), 2 * FileCount);
    EXPECT_EQ(form.HeaderText(), QString("%1 files in the list, 0 selected").arg(form.FileListModel()->rowCount()));
}

TEST_F(MainFormTest, RowsComposeTitleWithSubtitleAndRemixAndAlbumWithItsSubtitle)
{
    const QString path = Folder("tagged") + "/song.mp3";
    ASSERT_TRUE(UIFixtures::MakeMP3(path));
    // mutagen writes standard ID3 frames: TIT2 title, TIT3 subtitle, TPE4 remixer, TALB album and
    // TSST set subtitle.
    const auto tagged = TestSupport::RunPython(
        "import sys\n"
        "from mutagen.id3 import ID3, TIT2, TIT3, TPE4, TALB, TSST\n"
        "tags = ID3()\n"
        "for frame in (TIT2(text='Song'), TIT3(text='Live'), TPE4(text='Club Mix'), TALB(text='Album'),\n"
        "              TSST(text='Disc Two')):\n"
        "    tags.add(frame)\n"
        "tags.save(sys.argv[1])\n",
        {path});
    ASSERT_EQ(tagged.ExitCode, 0) << tagged.StandardError.toStdString();

    TQAVMainForm form;
    form.AddPaths({path});
    ASSERT_TRUE(UIFixtures::WaitForRows(form));
    ASSERT_EQ(ListedPaths(form), QStringList({path}));
    const TFileListRow& row = form.FileListModel()->Row(0);
    // The title is composed as "Title - Subtitle (Remix)" and the album as "Album - Set subtitle".
    EXPECT_EQ(row.Title, "Song - Live (Club Mix)");
    EXPECT_EQ(row.Album, "Album - Disc Two");
}

TEST_F(MainFormTest, DroppingAFolderAndAFileFromItListsTheFileTwice)
{
    const QString folder = MakeMusicFolder();
    TQAVMainForm form;
    form.show();
    // The folder expands to a.flac and sub/b.mp3. The separately dropped a.flac is listed a second
    // time, and notes.txt is rejected even when dropped directly, which leaves three rows.
    UIFixtures::DropFiles(form.FileListView()->viewport(), {folder, folder + "/a.flac", folder + "/notes.txt"});
    ASSERT_TRUE(UIFixtures::WaitForRows(form));
    EXPECT_EQ(ListedPaths(form).count(folder + "/a.flac"), 2);
    EXPECT_EQ(ListedPaths(form).size(), 3);
}

TEST_F(MainFormTest, SelectionDrivesRemoveAndTheHeaderLine)
{
    const QString folder = MakeMusicFolder();
    TQAVMainForm form;
    // a.flac is added twice, so the list holds the same path at rows 0 and 2.
    form.AddPaths({folder + "/a.flac", folder + "/sub/b.mp3", folder + "/a.flac"});
    ASSERT_TRUE(UIFixtures::WaitForRows(form));
    QAction* remove = form.findChild<QAction*>("RemoveSelectedAction");
    EXPECT_FALSE(remove->isEnabled());
    form.findChild<QAction*>("SelectAllAction")->trigger();
    EXPECT_EQ(form.HeaderText(), "3 files in the list, 3 selected");
    EXPECT_TRUE(remove->isEnabled());
    // With all three rows selected, Properties is disabled.
    EXPECT_FALSE(form.findChild<QAction*>("PropertiesAction")->isEnabled());

    // Deselecting row 1 (b.mp3) leaves rows 0 and 2, both a.flac, selected. Remove then leaves
    // only b.mp3, with nothing selected.
    form.FileListView()->selectionModel()->select(form.FileListModel()->index(1, 0),
                                                  QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    remove->trigger();
    EXPECT_EQ(ListedPaths(form), QStringList({folder + "/sub/b.mp3"}));
    EXPECT_EQ(form.HeaderText(), "1 files in the list, 0 selected");
}

TEST_F(MainFormTest, SortingBySizeComparesByteCountsAndASecondClickReverses)
{
    const QString folder = Folder("sizes");
    // 9 MB shows as "9.00 MB" and 10 MB as "10.00 MB": by text 10 would come first.
    for (const auto& [name, size] : {std::pair{"small.wav", 9}, std::pair{"large.wav", 10}, std::pair{"tiny.wav", 1}})
        ASSERT_TRUE(TestSupport::WriteFile(folder + '/' + name, QByteArray(size * 1024 * 1024, 'x')));
    TQAVMainForm form;
    form.AddPaths({folder + "/small.wav", folder + "/large.wav", folder + "/tiny.wav"});
    ASSERT_TRUE(UIFixtures::WaitForRows(form));
    form.show();
    QHeaderView* header = form.FileListView()->header();
    // Clicks 10 pixels inside the size column's header, at half its height. The first click sorts
    // ascending and the second reverses it.
    const QPoint sizeHeader(header->sectionViewportPosition(TFileListModel::colSize) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, sizeHeader);
    const QStringList ascending = ListedPaths(form);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, sizeHeader);
    const QStringList descending = ListedPaths(form);
    EXPECT_EQ(ascending, QStringList({folder + "/tiny.wav", folder + "/small.wav", folder + "/large.wav"}));
    EXPECT_EQ(descending, QStringList({folder + "/large.wav", folder + "/small.wav", folder + "/tiny.wav"}));
}

TEST_F(MainFormTest, FormatChoiceSetsOptionsAnalyseBoxAndSettingsLabel)
{
    TQAVMainForm form;
    auto* combo = form.findChild<QComboBox*>("EncodeToComboBox");
    auto* analyse = form.findChild<QCheckBox*>("PostAnalyseCheckBox");
    QAction* options = form.findChild<QAction*>("MP3SettingsAction");
    // Twelve entries; the table below checks seven of them.
    ASSERT_EQ(combo->count(), 12);
    EXPECT_EQ(combo->currentText(), "MP3"); // the store's default

    // Each case gives the entry's text, the mode it must select, and whether the analyse box and
    // the options action are enabled for it.
    struct TCase { QString Item; TEncoderMode Mode; bool Analyse; bool Options; };
    const TCase cases[] = {
        {"Wave", TEncoderMode::emToWAVE, false, false}, {"MP3", TEncoderMode::emToMP3, true, true},
        {"FLAC", TEncoderMode::emToFLAC, true, true},   {"Ogg Vorbis", TEncoderMode::emToOgg, false, true},
        {"M4A", TEncoderMode::emToM4A, false, true},    {"WMA", TEncoderMode::emToWMA, false, true},
        {"M4A (Apple Lossless)", TEncoderMode::emToALAC, false, false},
    };
    for (const TCase& entry : cases) {
        combo->setCurrentIndex(combo->findText(entry.Item));
        EXPECT_EQ(form.ActiveMode(), entry.Mode) << entry.Item.toStdString();
        // The box keeps its place (disabled) so that nothing below it moves.
        EXPECT_TRUE(analyse->isVisibleTo(&form)) << entry.Item.toStdString();
        EXPECT_EQ(analyse->isEnabled(), entry.Analyse) << entry.Item.toStdString();
        EXPECT_EQ(options->isEnabled(), entry.Options) << entry.Item.toStdString();
        // Wave has no settings to describe and shows the literal "Wave"; every other mode shows
        // DescribeSettings for the current settings.
        const QString expected = entry.Mode == TEncoderMode::emToWAVE ? "Wave" : DescribeSettings(entry.Mode, form.Settings());
        EXPECT_EQ(form.SettingsText(), expected) << entry.Item.toStdString();
    }
    combo->setCurrentIndex(combo->findText("MP3"));
    EXPECT_EQ(form.SettingsText(), "Constant bitrate, 320 kbps"); // the store's MP3 defaults

    auto* sameFolder = form.findChild<QCheckBox*>("OutputToSameFolderCheckBox");
    sameFolder->setChecked(true);
    // With output beside the source, both the browse action and the folder edit are disabled.
    EXPECT_FALSE(form.findChild<QAction*>("BrowseSaveToFolderAction")->isEnabled());
    EXPECT_FALSE(form.findChild<QWidget*>("SaveToFolderEdit")->isEnabled());
}

TEST_F(MainFormTest, AnEncoderTypeOutsideTheListFallsBackToMP3)
{
    // The combo box has entries 0 to 11, so a stored 12 is out of range and MP3 is used instead.
    Reg()->SetInteger("ActiveEncoderType", 12);
    TQAVMainForm form;
    EXPECT_EQ(form.ActiveMode(), TEncoderMode::emToMP3);
}

TEST_F(MainFormTest, SettingsAndColumnLayoutSurviveARestart)
{
    {
        // The first window lives in this scope, so it is gone before the store is reloaded.
        TQAVMainForm form;
        form.findChild<QComboBox*>("EncodeToComboBox")->setCurrentIndex(6); // Ogg Vorbis
        form.findChild<QLineEdit*>("SaveToFolderEdit")->setText("/some/where/");
        form.findChild<QCheckBox*>("OutputToSameFolderCheckBox")->setChecked(true);
        form.Settings().OggEncodeParams.OggQuality = 7;
        form.Settings().OggEncodeParams.UseVorbisGain = true;
        form.Settings().OggEncodeParams.UseVorbisTrackGain = false;
        // A custom LAME text is set but not written by SaveSettings; it comes back empty below.
        form.Settings().MP3EncodeParams.CustomLameParams = "-V 2"; // custom texts are not stored
        form.Settings().WMAEncodeParams.CBRBitrate = 96;
        form.FileListView()->header()->resizeSection(TFileListModel::colArtist, 222);
        form.SaveSettings();
        form.SaveColumnLayout();
    }
    StartGlobal(); // saves Options.dat and loads it again
    TQAVMainForm form;
    EXPECT_EQ(form.ActiveMode(), TEncoderMode::emToOgg);
    EXPECT_EQ(form.findChild<QLineEdit*>("SaveToFolderEdit")->text(), "/some/where/");
    EXPECT_TRUE(form.findChild<QCheckBox*>("OutputToSameFolderCheckBox")->isChecked());
    EXPECT_EQ(form.Settings().OggEncodeParams.OggQuality, 7);
    EXPECT_TRUE(form.Settings().OggEncodeParams.UseVorbisGain);
    EXPECT_FALSE(form.Settings().OggEncodeParams.UseVorbisTrackGain);
    // UseVorbisAlbumGain was never touched and still reads true after the reload.
    EXPECT_TRUE(form.Settings().OggEncodeParams.UseVorbisAlbumGain);
    EXPECT_TRUE(form.Settings().MP3EncodeParams.CustomLameParams.isEmpty());
    EXPECT_EQ(form.Settings().WMAEncodeParams.CBRBitrate, 96);
    EXPECT_EQ(form.FileListView()->header()->sectionSize(TFileListModel::colArtist), 222);
    // Column widths come back but the sort column does not: no sort indicator is shown.
    EXPECT_EQ(form.FileListView()->header()->sortIndicatorSection(), -1);
    // The size header reads plainly "Size".
    EXPECT_EQ(form.FileListModel()->headerData(TFileListModel::colSize, Qt::Horizontal, Qt::DisplayRole).toString(), "Size");
}

// Closing an idle window asks nothing and saves the settings; while a conversion runs it asks,
// and No keeps the window and the run.
TEST_F(MainFormTest, ClosingAsksOnlyWhileAConversionRuns)
{
    const QString folder = Folder("close");
    ASSERT_TRUE(UIFixtures::MakeWave(folder + "/long.wav", 4.0));
    TQAVMainForm form;
    form.show();
    // Index 1 selects FLAC; closing the idle window must store that as ActiveEncoderType 1.
    form.findChild<QComboBox*>("EncodeToComboBox")->setCurrentIndex(1); // FLAC
    {
        // A driver with no steps: the close must open no modal window at all, so Seen stays empty.
        TModalDriver none;
        EXPECT_TRUE(form.close());
        EXPECT_TRUE(none.Seen().isEmpty());
    }
    EXPECT_EQ(Reg()->GetInteger("ActiveEncoderType", -1), 1);

    // The FLAC encoder waits until the question was answered, so the run is still going when the
    // window is closed however fast the machine is.
    const QString realFLAC = QStandardPaths::findExecutable("flac");
    ASSERT_FALSE(realFLAC.isEmpty());
    const QString programs = Folder("waiting-programs");
    const QString release = programs + "/answered";
    // The wrapper script loops until the release file exists, then hands its arguments to the real
    // flac. The encoder therefore cannot finish before the close question has been answered.
    ASSERT_TRUE(TestSupport::WriteFile(programs + "/flac", QString("#!/bin/sh\nwhile [ ! -e '%1' ]; do sleep 0.05; done\n"
                                                                   "exec '%2' \"$@\"\n")
                                                               .arg(release, realFLAC)
                                                               .toUtf8()));
    // The wrapper needs owner execute permission to be run as a program.
    QFile::setPermissions(programs + "/flac", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // The wrapper's folder goes in front of PATH, so it is found before the real flac.
    qputenv("PATH", programs.toUtf8() + ':' + path);

    form.show();
    form.findChild<QCheckBox*>("OutputToSameFolderCheckBox")->setChecked(true);
    form.AddPaths({folder + "/long.wav"});
    ASSERT_TRUE(UIFixtures::WaitForRows(form));
    bool closed = true;
    QString question;
    TModalDriver driver;
    // The first step meets the conversion's progress window and queues close() on the form's event
    // loop. close() then runs inside that window's modal loop while the conversion is still
    // blocked.
    driver.Then([&](QWidget*) { QTimer::singleShot(0, &form, [&] { closed = form.close(); }); })
        .Then([&](QWidget* AWindow) {
            question = qobject_cast<QMessageBox*>(AWindow)->text();
            // Answering No must keep the window. Only then is the release file written, letting
            // the encoder go on so the run can end and the summary appear.
            TModalDriver::Answer(AWindow, QMessageBox::No);
            TestSupport::WriteFile(release, "");
        })
        .Then([](QWidget* AWindow) { qobject_cast<QDialog*>(AWindow)->accept(); });
    form.ConvertActionExecute();
    // PATH is restored once the conversion has returned, so later programs run the real flac.
    qputenv("PATH", path);
    EXPECT_TRUE(driver.Done()) << driver.Seen().join(", ").toStdString();
    EXPECT_EQ(question, "Do you want to close Telvane Audio Converter?");
    EXPECT_FALSE(closed);
    EXPECT_TRUE(form.isVisible());
    // The run went on after the refused close and produced a FLAC file.
    EXPECT_EQ(UIFixtures::ProbeCodec(folder + "/long.flac"), "flac");
}

// Names sort as a file manager sorts them: numbers by value, case aside.
TEST_F(MainFormTest, FileNamesSortInNaturalOrder)
{
    const QString folder = Folder("natural");
    // The names mix digit counts and case.
    const QStringList names = {"s10.wav", "s1.wav", "S3.wav", "s100.wav", "s2.wav", "s1000.wav"};
    QStringList paths;
    for (const QString& name : names) {
        paths << folder + '/' + name;
        ASSERT_TRUE(UIFixtures::MakeWave(paths.last(), 0.1));
    }
    TQAVMainForm form;
    form.AddFiles(paths);
    ASSERT_TRUE(UIFixtures::WaitForRows(form));
    form.FileListModel()->sort(TFileListModel::colFilename, Qt::AscendingOrder);
    QStringList sorted;
    for (const QString& path : ListedPaths(form))
        sorted << QFileInfo(path).fileName();
    // Numbers compare by value (1, 2, 3, 10, 100, 1000) and S3 sorts among the lower-case names.
    EXPECT_EQ(sorted, QStringList({"s1.wav", "s2.wav", "S3.wav", "s10.wav", "s100.wav", "s1000.wav"}));
}

// The status line counts the files added, and says nothing once the list is empty again.
TEST_F(MainFormTest, TheStatusLineIsClearedWithTheList)
{
    const QString folder = MakeMusicFolder();
    TQAVMainForm form;
    form.AddPaths({folder + "/a.flac", folder + "/sub/b.mp3"});
    ASSERT_TRUE(UIFixtures::WaitForRows(form));
    EXPECT_EQ(form.StatusText(), "2 files added");
    form.findChild<QAction*>("SelectAllAction")->trigger();
    form.findChild<QAction*>("RemoveSelectedAction")->trigger();
    EXPECT_EQ(form.FileListModel()->rowCount(), 0);
    // Removing every row clears the "2 files added" line.
    EXPECT_EQ(form.StatusText(), "");
}

TEST_F(MainFormTest, WindowsTakeTheirTextsFromTheLanguageFiles)
{
    const QString language = Home() + "/german.xml";
    // The language file gives the main window's caption, an action caption, the first column's
    // header and string 21 of MiscStrings. It also gives the MP3 settings dialog's caption and one
    // check box label.
    ASSERT_TRUE(TestSupport::WriteFile(language, R"(<?xml version="1.0" encoding="UTF-8"?>
<language>
  <forms>
    <form name="TQAVMainForm" caption="Audiokonverter">
      <objects>
        <object name="ConvertAction" action="true"><attributes><Caption>Umwandeln</Caption></attributes></object>
        <object name="FileList"><attributes><columns><column>Datei</column></columns></attributes></object>
      </objects>
    </form>
    <form name="TMP3SettingsForm" caption="MP3-Optionen">
      <objects>
        <object name="UseGainCheckBox"><attributes><Caption>Lautst&#228;rke angleichen</Caption></attributes></object>
      </objects>
    </form>
  </forms>
  <categories>
    <category name="MiscStrings"><string index="21">Dateien hinzuf&#252;gen</string></category>
  </categories>
</language>
)"));
    Reg()->SetString("ActiveLanguage", language);
    // The language named by ActiveLanguage is loaded here, before the windows are built.
    StartGlobal();
    TQAVMainForm form;
    EXPECT_EQ(form.windowTitle(), "Audiokonverter");
    EXPECT_EQ(form.findChild<QAction*>("ConvertAction")->text(), "Umwandeln");
    // The button shows the same translated text as the action.
    EXPECT_EQ(form.findChild<QPushButton*>("ConvertButton")->text(), "Umwandeln");
    EXPECT_EQ(form.FileListModel()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Datei");
    // String 21 of MiscStrings replaces the empty-list header prompt.
    EXPECT_EQ(form.HeaderText(), QString::fromUtf8("Dateien hinzuf\u00fcgen"));
    // What the language file lacks comes from native.xml.
    EXPECT_EQ(form.findChild<QAction*>("AddFilesAction")->text(), "Add Files...");
    TMP3SettingsForm dialog(true);
    EXPECT_EQ(dialog.windowTitle(), "MP3-Optionen");
    EXPECT_EQ(dialog.findChild<QCheckBox*>("UseGainCheckBox")->text(), QString::fromUtf8("Lautst\u00e4rke angleichen"));
}

// The main window shows the program's own icon (the theme's once installed, else the one built
// into the program), and so do the dialogs it owns and, once the program has set it for the
// application, windows without a parent.
TEST_F(MainFormTest, TheWindowsShowTheProgramsIcon)
{
    // The built-in icon is converted to premultiplied ARGB, so the pixel comparison below does not
    // depend on the stored format.
    const QImage builtIn = QImage(TProgramIcon::BuiltInFile).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(builtIn.size(), QSize(256, 256));
    // When the theme provides the icon, a match is judged by name. Otherwise the icon is rendered
    // at 256 by 256 and compared pixel for pixel with the built-in image.
    const auto isProgramIcon = [&builtIn](const QIcon& AIcon) {
        if (QIcon::hasThemeIcon(TProgramIcon::ThemeName))
            return AIcon.name() == TProgramIcon::ThemeName;
        return !AIcon.isNull()
               && AIcon.pixmap(QSize(256, 256)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied) == builtIn;
    };
    TQAVMainForm form;
    EXPECT_TRUE(isProgramIcon(form.windowIcon()));
    TMP3SettingsForm owned(true, &form);
    EXPECT_TRUE(isProgramIcon(owned.windowIcon()));

    // With the icon set for the whole application, a dialog without a parent gets it too.
    TProgramIcon::ApplyToApplication();
    TMP3SettingsForm parentless(true);
    EXPECT_TRUE(isProgramIcon(parentless.windowIcon()));
    // Clears the application icon so later tests in the same process do not inherit it.
    QApplication::setWindowIcon(QIcon());
}

} // namespace
