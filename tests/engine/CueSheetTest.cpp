/*
 * Tests the cue sheet reader against in-memory sheets and a FLAC file. Text is first turned into a
 * string by TCueSheetText::Decode, then TCueSheet::Parse builds the fields, files and tracks.
 * RangeOf and CheckLength turn the tracks' mm:ss:ff times into sample positions at 75 frames per
 * second. TEmbeddedCueSheet::Read takes a sheet from a FLAC file's CUESHEET tag or block. Faults
 * surface as TCueSheetError, which carries the sheet line when there is one.
 */
#include "engine/CueSheetTextUnit.h"
#include "engine/CueSheetUnit.h"
#include "engine/EmbeddedCueSheetUnit.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A sheet as programs write it: byte order mark, CRLF, Greek titles, quoted and unquoted values,
// REM lines, a data track that holds no audio, and a gap before track 3.
const char* const GreekSheet =
    "\xEF\xBB\xBFREM GENRE \"Έντεχνο\"\r\n"
    "REM DATE 1998\r\n"
    "REM DISCID 2A0B5E03\r\n"
    "REM COMMENT \"ripped with care\"\r\n"
    "REM DISCNUMBER 2\r\n"
    "REM TOTALDISCS 3\r\n"
    "REM REPLAYGAIN_ALBUM_GAIN -7.25 dB\r\n"
    "CATALOG 0724349774725\r\n"
    "PERFORMER \"Νίκος Ξυλούρης\"\r\n"
    "TITLE Ριζίτικα τραγούδια\r\n"
    "FILE \"Album image.wav\" WAVE\r\n"
    "  TRACK 01 AUDIO\r\n"
    "    TITLE \"Αητός\"\r\n"
    "    SONGWRITER \"Παραδοσιακό\"\r\n"
    "    ISRC GRA019800001\r\n"
    "    FLAGS DCP PRE\r\n"
    "    INDEX 01 00:00:00\r\n"
    "  TRACK 02 AUDIO\r\n"
    "    TITLE \"Πότε θα κάμει ξαστεριά\"\r\n"
    "    PERFORMER \"Ψαραντώνης\"\r\n"
    "    INDEX 01 00:03:17\r\n"
    "  TRACK 03 AUDIO\r\n"
    "    TITLE \"Τρία\"\r\n"
    "    PREGAP 00:00:32\r\n"
    "    INDEX 00 00:06:20\r\n"
    "    INDEX 01 00:06:41\r\n";

TEST(CueSheet, ReadsTheFieldsOfAWrittenSheet)
{
    // An empty code page is passed, so the text must be read as UTF-8. The byte order mark must
    // not hide the first REM line, because Genre comes from it.
    const TCueSheet sheet = TCueSheet::Parse(TCueSheetText::Decode(GreekSheet, QString()));
    EXPECT_EQ(sheet.Title, QString::fromUtf8("Ριζίτικα τραγούδια"));
    EXPECT_EQ(sheet.Performer, QString::fromUtf8("Νίκος Ξυλούρης"));
    EXPECT_EQ(sheet.Genre, QString::fromUtf8("Έντεχνο"));
    EXPECT_EQ(sheet.Date, "1998");
    EXPECT_EQ(sheet.DiscID, "2A0B5E03");
    EXPECT_EQ(sheet.Comment, "ripped with care");
    EXPECT_EQ(sheet.DiscNumber, 2);
    EXPECT_EQ(sheet.TotalDiscs, 3);
    EXPECT_EQ(sheet.Catalog, "0724349774725");
    // The key is the whole REM word, and the value keeps the rest of the line, unit included.
    EXPECT_EQ(sheet.ReplayGain.at("REPLAYGAIN_ALBUM_GAIN"), "-7.25 dB");
    ASSERT_EQ(sheet.Files.size(), 1u);
    EXPECT_EQ(sheet.Files[0].Name, "Album image.wav");
    EXPECT_EQ(sheet.Files[0].Type, "WAVE");
    ASSERT_EQ(sheet.Tracks.size(), 3u);
    EXPECT_EQ(sheet.Tracks[0].Title, QString::fromUtf8("Αητός"));
    EXPECT_EQ(sheet.Tracks[0].Songwriter, QString::fromUtf8("Παραδοσιακό"));
    EXPECT_EQ(sheet.Tracks[0].ISRC, "GRA019800001");
    // FLAGS is kept as the raw rest of its line, not split into separate flags.
    EXPECT_EQ(sheet.Tracks[0].Flags, "DCP PRE");
    EXPECT_EQ(sheet.Tracks[1].Performer, QString::fromUtf8("Ψαραντώνης"));
    // 00:03:17 is 3 seconds of 75 frames plus 17, so 242 frames.
    EXPECT_EQ(sheet.Tracks[1].Index01.Frames, 3 * 75 + 17);
    // 00:06:20 gives 6 * 75 + 20 = 470 frames; PREGAP is kept apart, as a plain frame count of 32.
    EXPECT_EQ(sheet.Tracks[2].Index00.Frames, 6 * 75 + 20);
    EXPECT_EQ(sheet.Tracks[2].PregapFrames, 32);
}

TEST(CueSheet, TextThatIsNotUTF8IsReadInTheCodePage)
{
    // "Café Müller" in Windows-1252 and in ISO-8859-7 ("Καφέ"), the second named by the setting.
    const struct
    {
        QByteArray Bytes;
        QString CodePage;
        QString Title;
    } cases[] = {
        {"TITLE \"Caf\xE9 M\xFCller\"\n", QString(), QString::fromUtf8("Café Müller")},
        {"TITLE \"Caf\xE9 M\xFCller\"\n", "windows-1252", QString::fromUtf8("Café Müller")},
        {"TITLE \"\xCA\xE1\xF6\xDD\"\n", "ISO-8859-7", QString::fromUtf8("Καφέ")},
        {"TITLE \"Caf\xC3\xA9\"\n", "ISO-8859-7", QString::fromUtf8("Café")}, // valid UTF-8 stays UTF-8
    };
    for (const auto& test : cases) {
        // The FILE, TRACK and INDEX lines are added because Parse refuses a sheet without an audio
        // track.
        const QString text = TCueSheetText::Decode(test.Bytes + "FILE a.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n",
                                                   test.CodePage);
        EXPECT_EQ(TCueSheet::Parse(text).Title, test.Title) << test.CodePage.toStdString();
    }
    // Decode throws rather than guess when a byte has no meaning in the page in use.
    EXPECT_THROW(TCueSheetText::Decode("TITLE \"\x81\"\n", QString()), TCueSheetError); // no character in 1252
    EXPECT_THROW(TCueSheetText::Decode("TITLE \"\xE9\"\n", "NO-SUCH-PAGE"), TCueSheetError);
}

TEST(CueSheet, SeveralFileLinesGiveEachTrackItsFile)
{
    // A gap kept at the end of the file before (INDEX 00 there) stays with the track before.
    const TCueSheet sheet = TCueSheet::Parse("FILE \"01 first.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                                             "TRACK 02 AUDIO\nINDEX 00 00:04:00\n"
                                             "FILE \"02 second.wav\" WAVE\nINDEX 01 00:00:00\n"
                                             "FILE 03 third.flac WAVE\nTRACK 03 AUDIO\nINDEX 01 00:00:00\n");
    ASSERT_EQ(sheet.Files.size(), 3u);
    EXPECT_EQ(sheet.Files[2].Name, "03 third.flac");
    ASSERT_EQ(sheet.Tracks.size(), 3u);
    EXPECT_EQ(sheet.Tracks[0].FileIndex, 0);
    EXPECT_EQ(sheet.Tracks[1].FileIndex, 1);
    // Track 2's INDEX 00 lies in the first file while its INDEX 01 lies in the second. The gap is
    // not recorded for the track, and FileIndex follows INDEX 01.
    EXPECT_FALSE(sheet.Tracks[1].Index00.Given());
    EXPECT_EQ(sheet.Tracks[2].FileIndex, 2);
    for (const TCueTrack& track : sheet.Tracks) {
        // Every track is alone in its own file, so each range starts at 0. An End of -1 means it
        // runs to the end of that file.
        const TCueSheet::TSampleRange range = sheet.RangeOf(track, 44100, false);
        EXPECT_EQ(range.First, 0) << track.Number;
        EXPECT_EQ(range.End, -1) << track.Number;
    }
}

TEST(CueSheet, BoundariesFallOnFramesTimesRateOverSeventyFive)
{
    const TCueSheet sheet = TCueSheet::Parse("FILE a.wav WAVE\nTRACK 01 AUDIO\nINDEX 00 00:00:00\nINDEX 01 00:01:01\n"
                                             "TRACK 02 AUDIO\nINDEX 01 01:02:01\n"
                                             "TRACK 03 AUDIO\nINDEX 00 02:00:70\nINDEX 01 02:03:74\n");
    // 01:02:01 is 62 * 75 + 1 = 4651 frames, and 02:03:74 is 123 * 75 + 74 = 9299 frames.
    const int64_t second = (62 * 75 + 1), third = (123 * 75 + 74);
    const struct
    {
        int Rate;
        bool KeepFirstGap;
        int64_t FirstStart, SecondStart, ThirdStart;
    } cases[] = {
        {44100, false, 588 * 76, 588 * second, 588 * third},
        {48000, false, 76 * 48000 / 75, second * 48000 / 75, third * 48000 / 75},
        {96000, false, 76 * 1280, second * 1280, third * 1280},
        {22050, false, 76 * 294, second * 294, third * 294},
        {11025, false, 76 * 11025 / 75, second * 11025 / 75, third * 11025 / 75}, // 147 per frame
        {8000, false, 76 * 8000 / 75, second * 8000 / 75, third * 8000 / 75},    // rounded down
        {44100, true, 0, 588 * second, 588 * third},
    };
    for (const auto& test : cases) {
        const auto one = sheet.RangeOf(sheet.Tracks[0], test.Rate, test.KeepFirstGap);
        const auto two = sheet.RangeOf(sheet.Tracks[1], test.Rate, test.KeepFirstGap);
        const auto three = sheet.RangeOf(sheet.Tracks[2], test.Rate, test.KeepFirstGap);
        EXPECT_EQ(one.First, test.FirstStart) << test.Rate;
        // The gap before track 3 (INDEX 00) stays at the end of track 2: tracks meet exactly.
        EXPECT_EQ(one.End, test.SecondStart) << test.Rate;
        EXPECT_EQ(two.First, test.SecondStart) << test.Rate;
        EXPECT_EQ(two.End, test.ThirdStart) << test.Rate;
        EXPECT_EQ(three.First, test.ThirdStart) << test.Rate;
        // The last track has no following start, so it runs to the end of the file.
        EXPECT_EQ(three.End, -1) << test.Rate;
    }
    EXPECT_EQ(TCueTime::FromFrames(1).SampleAt(8000), 106); // 106.67 rounded down
}

TEST(CueSheet, RefusedSheetsNameTheLine)
{
    const struct
    {
        const char* Text;
        int Line;
        const char* Words;
    } cases[] = {
        {"FILE a.wav WAVE\nTRACK 01 AUDIO\n  INDEX 01 00:00:00\nTRACK 02 AUDIO\n  INDEX 00 00:05:00\n", 4, "no INDEX 01"},
        {"FILE a.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:10:00\nTRACK 02 AUDIO\nINDEX 01 00:09:74\n", 5, "starts at or before"},
        {"FILE a.wav WAVE\nTRACK 01 AUDIO\nINDEX 00 00:02:00\nINDEX 01 00:01:00\n", 3, "INDEX 00 lies after"},
        {"FILE a.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:61:00\n", 3, "mm:ss:ff"},
        {"FILE a.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:75\n", 3, "mm:ss:ff"},
        {"TRACK 01 AUDIO\nINDEX 01 00:00:00\n", 1, "before any FILE"},
        {"FILE a.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 01 AUDIO\nINDEX 01 00:01:00\n", 4, "twice"},
        {"FILE a.wav WAVE\nREM nothing else\n", 0, "no audio track"},
    };
    for (const auto& test : cases) {
        try {
            TCueSheet::Parse(QString::fromUtf8(test.Text));
            // ADD_FAILURE records the failure without leaving the loop, so the later cases still
            // run.
            ADD_FAILURE() << "accepted: " << test.Text;
        } catch (const TCueSheetError& error) {
            EXPECT_EQ(error.Line, test.Line) << test.Text;
            EXPECT_TRUE(QString(error.what()).contains(test.Words)) << error.what();
            if (test.Line > 0) {
                EXPECT_TRUE(QString(error.what()).contains(QString("line %1").arg(test.Line))) << error.what();
            }
        }
    }
}

TEST(CueSheet, TracksBeyondTheImageAreRefused)
{
    const TCueSheet sheet = TCueSheet::Parse("FILE a.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                                             "TRACK 02 AUDIO\nINDEX 01 00:09:00\n");
    // Track 2 starts at 9 s, or 396900 samples at 44100 Hz. The image must be longer than that by
    // at least one sample.
    EXPECT_NO_THROW(sheet.CheckLength(0, 44100, 9 * 44100 + 1));
    try {
        sheet.CheckLength(0, 44100, 9 * 44100);
        ADD_FAILURE() << "a track starting at the image's end was accepted";
    } catch (const TCueSheetError& error) {
        // The error points at track 2's INDEX 01 line, the one that sets the start beyond the
        // audio.
        EXPECT_EQ(error.Line, 5);
        EXPECT_TRUE(QString(error.what()).contains("beyond the end")) << error.what();
    }
}

// The CUESHEET block flac writes from a sheet: sample positions, ISRCs, no titles.
TEST(CueSheet, EmbeddedFLACBlockAndTag)
{
    QTemporaryDir folder;
    const QString wav = folder.filePath("image.wav"), flac = folder.filePath("image.flac");
    const QString cue = folder.filePath("image.cue");
    // sox makes 4 s of 16-bit stereo sine at 44100 Hz, long enough to hold track 3's start at 3 s.
    ASSERT_EQ(TestSupport::Run("sox", {"-n", "-r", "44100", "-b", "16", "-c", "2", wav, "synth", "4", "sine", "440"}).ExitCode, 0);
    ASSERT_TRUE(TestSupport::WriteFile(cue, "FILE \"image.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"One\"\nISRC USAAA0000001\n"
                                            "INDEX 01 00:00:00\nTRACK 02 AUDIO\nTITLE \"Two\"\nINDEX 00 00:01:00\n"
                                            "INDEX 01 00:01:40\nTRACK 03 AUDIO\nINDEX 01 00:03:01\n"));
    // With --cuesheet, flac writes a CUESHEET metadata block that stores sample offsets rather
    // than the sheet's text.
    ASSERT_EQ(TestSupport::Run("flac", {"-s", "-f", "--cuesheet=" + cue, "-o", flac, wav}).ExitCode, 0);

    std::optional<TCueSheet> sheet = TEmbeddedCueSheet::Read(flac);
    ASSERT_TRUE(sheet.has_value());
    // Embedded marks a sheet that was read from the audio file itself.
    EXPECT_TRUE(sheet->Embedded);
    ASSERT_EQ(sheet->Tracks.size(), 3u);
    EXPECT_EQ(sheet->Tracks[0].ISRC, "USAAA0000001");
    EXPECT_TRUE(sheet->Tracks[0].Title.isEmpty()); // the block holds no titles, and none is made up
    // 00:01:40 is 115 frames, and 115 * 588 = 67620 samples.
    EXPECT_EQ(sheet->Tracks[1].Index01.SampleAt(44100), (75 + 40) * 588);
    EXPECT_EQ(sheet->Tracks[1].Index00.SampleAt(44100), 75 * 588);
    EXPECT_EQ(sheet->Tracks[2].Index01.SampleAt(44100), (3 * 75 + 1) * 588);

    // A CUESHEET tag (with titles) is preferred to the block.
    ASSERT_EQ(TestSupport::Run("metaflac", {"--set-tag-from-file=CUESHEET=" + cue, flac}).ExitCode, 0);
    sheet = TEmbeddedCueSheet::Read(flac);
    ASSERT_TRUE(sheet.has_value());
    EXPECT_EQ(sheet->Tracks[1].Title, "Two");

    // A WAV file holds neither a tag nor a block, so Read gives no sheet rather than throwing.
    EXPECT_FALSE(TEmbeddedCueSheet::Read(wav).has_value());
    // A block of the wrong length throws TCueSheetError instead of giving a partial sheet.
    EXPECT_THROW(TEmbeddedCueSheet::FromFLACBlock(QByteArray(400, '\0')), TCueSheetError); // cut short
}

} // namespace
