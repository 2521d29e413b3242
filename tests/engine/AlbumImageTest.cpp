/*
 * Runs the command-line converter over a CD image and its cue sheet, then checks the results
 * against outside tools. shnsplit gives the reference length of each track, cuebreakpoints gives
 * the cut points, mutagen gives the tags and ffmpeg the decoded PCM. TAlbumFixture builds the
 * usual album: a sox sweep encoded to FLAC with album tags, beside a Greek sheet that still names
 * the .wav. Further tests cover a sheet embedded in the FLAC, a sheet with one file per track
 * written in Windows-1252, sheets the converter refuses, and source deletion that waits for every
 * track. Each test works inside its own temporary directory.
 */
#include "EngineTestFixtures.h"

#include "engine/CommandLineConverterUnit.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace EngineFixtures;

namespace {

// Two channels of two bytes each, so a PCM byte count divided by this gives sample frames.
constexpr int FrameBytes = 4; // 16-bit stereo

// A 10-second sweep of 16-bit, 44.1 kHz stereo: every sample differs from its neighbours, so a
// cut one sample off shows in the joined PCM.
bool MakeImageWave(const QString& APath, int ARate = 44100)
{
    // sox does not make folders, so the parent folder is created first.
    QDir().mkpath(QFileInfo(APath).absolutePath());
    return TestSupport::Run("sox", {"-n", "-r", QString::number(ARate), "-b", "16", "-c", "2", APath, "synth", "10",
                                    "sine", "300-2000", "sine", "500-900"})
               .ExitCode == 0;
}

bool EncodeFLAC(const QString& AWave, const QString& AFLAC, const QStringList& AExtra = {})
{
    QDir().mkpath(QFileInfo(AFLAC).absolutePath());
    // -s keeps flac quiet and -f lets it overwrite; extra options such as -T tags go before the
    // output name.
    return TestSupport::Run("flac", QStringList{"-s", "-f"} + AExtra + QStringList{"-o", AFLAC, AWave}).ExitCode == 0;
}

// The Greek sheet written for the .wav the album was ripped to; its image is a .flac now.
const QByteArray GreekSheet = QString::fromUtf8("\xEF\xBB\xBFPERFORMER \"Νίκος Ξυλούρης\"\r\n"
                                                "TITLE \"Ριζίτικα\"\r\n"
                                                "REM DATE 1998\r\n"
                                                "FILE \"Album.wav\" WAVE\r\n"
                                                "  TRACK 01 AUDIO\r\n"
                                                "    TITLE \"Αητός\"\r\n"
                                                "    SONGWRITER \"Παραδοσιακό\"\r\n"
                                                "    ISRC GRA019800001\r\n"
                                                "    INDEX 01 00:00:00\r\n"
                                                "  TRACK 02 AUDIO\r\n"
                                                "    TITLE \"Πότε θα κάμει ξαστεριά\"\r\n"
                                                "    PERFORMER \"Ψαραντώνης\"\r\n"
                                                "    INDEX 01 00:03:17\r\n"
                                                "  TRACK 03 AUDIO\r\n"
                                                "    TITLE \"Τρία\"\r\n"
                                                "    INDEX 00 00:06:20\r\n"
                                                "    INDEX 01 00:06:41\r\n")
                                    .toUtf8();
// The names the converter must give the three tracks: the number from the sheet, then the title,
// then the target format's extension, listed in the order FilesIn reports them.
const QStringList GreekResults = {QString::fromUtf8("01 - Αητός.flac"), QString::fromUtf8("02 - Πότε θα κάμει ξαστεριά.flac"),
                                  QString::fromUtf8("03 - Τρία.flac")};

QByteArray DecodedPCM(const QString& APath)
{
    // Decodes any format to raw signed 16-bit little-endian PCM on standard output, so two files
    // compare byte for byte whatever their container is.
    return TestSupport::Run("ffmpeg", {"-v", "error", "-i", APath, "-f", "s16le", "-acodec", "pcm_s16le", "-"}).StandardOutput;
}

qint64 DecodedFrames(const QString& APath)
{
    return DecodedPCM(APath).size() / FrameBytes;
}

// shnsplit's tracks of an image (its pregap file, if any, left out), in order.
QList<qint64> ShnsplitFrames(const QString& AImage, const QString& ASheet, const QString& AFolder)
{
    QDir().mkpath(AFolder);
    // -O always lets shnsplit overwrite, and -o wav writes WAV. A failed run gives an empty list,
    // which the callers' size checks catch.
    const auto split = TestSupport::Run("shnsplit", {"-q", "-O", "always", "-d", AFolder, "-f", ASheet, "-o", "wav", AImage});
    QList<qint64> frames;
    if (split.ExitCode != 0)
        return frames;
    // Sorting by name keeps the tracks in sheet order. split-track00 would be the pregap before
    // track 1 and is not a track.
    for (const QString& name : QDir(AFolder).entryList({"split-track*.wav"}, QDir::Files, QDir::Name))
        if (name != "split-track00.wav")
            frames << DecodedFrames(AFolder + '/' + name);
    return frames;
}

// cuebreakpoints' cut points in samples (44.1 kHz: 588 a frame).
QList<qint64> BreakpointSamples(const QString& ASheet)
{
    QList<qint64> samples;
    const auto output = TestSupport::Run("cuebreakpoints", {ASheet});
    for (const QByteArray& line : output.StandardOutput.split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(':'); // m:ss.ff
        if (parts.size() != 2)
            continue;
        const QList<QByteArray> seconds = parts[1].split('.');
        // Example: 0:03.17 is (0 × 60 + 3) × 75 + 17 = 242 CD frames, and 242 × 588 = 142,296
        // samples.
        samples << ((parts[0].toLongLong() * 60 + seconds.value(0).toLongLong()) * 75 + seconds.value(1).toLongLong()) * 588;
    }
    return samples;
}

QJsonObject TagsOf(const QString& APath)
{
    const auto output = TestSupport::RunPython(
        "import json, sys, mutagen\n"
        "f = mutagen.File(sys.argv[1])\n"
        "print(json.dumps({k.lower(): v[0] for k, v in (f.tags or {}).items()}))\n",
        {APath});
    // Keys are lower-cased and only each tag's first value is kept. A file without tags gives {},
    // and output that is not JSON gives an empty object.
    return QJsonDocument::fromJson(output.StandardOutput).object();
}

// An album folder: Album.flac (tagged, with ReplayGain of the whole image) and Album.cue naming
// Album.wav; the .wav itself lies in ref/ for shnsplit.
struct TAlbumFixture
{
    QTemporaryDir Root;
    QString Album() const { return Root.filePath("album"); }
    QString Image() const { return Root.filePath("album/Album.flac"); }
    QString Sheet() const { return Root.filePath("album/Album.cue"); }
    QString Wave() const { return Root.filePath("ref/Album.wav"); }
    QString Out() const { return Root.filePath("out"); }

    bool Make()
    {
        // The order matters: the sheet and the reference .wav exist before the FLAC image is
        // encoded from that .wav. The image carries both ReplayGain values, but the album's shows
        // up in the results and the track's does not.
        return MakeImageWave(Wave()) && TestSupport::WriteFile(Sheet(), GreekSheet)
            && EncodeFLAC(Wave(), Image(),
                          {"-T", "ALBUM=Ριζίτικα τραγούδια", "-T", "ARTIST=Image Artist", "-T", "DATE=1998", "-T",
                           "REPLAYGAIN_TRACK_GAIN=-3.00 dB", "-T", "REPLAYGAIN_ALBUM_GAIN=-4.00 dB"});
    }
};

TEST(AlbumImage, TracksAreCutAsShnsplitCutsThemAndJoinToTheImage)
{
    TAlbumFixture album;
    ASSERT_TRUE(album.Make());
    // The album named three ways (folder, sheet, image) is converted once.
    ASSERT_EQ(RunConvertCommand({"--format", "flac", "--output-folder", album.Out(), album.Album(), album.Sheet(),
                                 album.Image()}),
              0);
    ASSERT_EQ(FilesIn(album.Out()), GreekResults);

    // shnsplit cuts the .wav that the sheet really names, which gives an independent reference for
    // each track's length.
    const QList<qint64> reference = ShnsplitFrames(album.Wave(), album.Sheet(), album.Root.filePath("shn"));
    ASSERT_EQ(reference.size(), 3);
    const QList<qint64> breakpoints = BreakpointSamples(album.Sheet());
    ASSERT_EQ(breakpoints.size(), 2);
    QByteArray joined;
    qint64 end = 0;
    for (int i = 0; i < 3; ++i) {
        const QString track = album.Out() + '/' + GreekResults[i];
        const QByteArray pcm = DecodedPCM(track);
        // Each track must match its shnsplit counterpart to the sample.
        EXPECT_EQ(pcm.size() / FrameBytes, reference[i]) << i;
        end += pcm.size() / FrameBytes;
        if (i < 2)
            EXPECT_EQ(end, breakpoints[i]) << i;
        joined += pcm;
    }
    // Joining all three tracks must rebuild the image's PCM exactly. This also covers the end of
    // the last track, which has no cut point.
    EXPECT_TRUE(joined == DecodedPCM(album.Image())) << "the tracks joined are not the image";
}

TEST(AlbumImage, TracksCarryTheSheetsTagsOverTheImages)
{
    TAlbumFixture album;
    ASSERT_TRUE(album.Make());
    ASSERT_EQ(RunConvertCommand({"--format", "flac", "--output-folder", album.Out(), album.Sheet()}), 0);
    const struct
    {
        int Track;
        const char* Key;
        // The loop tests an empty value for absence, not for equality.
        QString Value; // empty: absent
    } cases[] = {
        {0, "title", QString::fromUtf8("Αητός")},
        {0, "artist", QString::fromUtf8("Νίκος Ξυλούρης")}, // the sheet's performer of the disc
        {0, "albumartist", QString::fromUtf8("Νίκος Ξυλούρης")},
        {0, "composer", QString::fromUtf8("Παραδοσιακό")},
        {0, "isrc", "GRA019800001"},
        {0, "album", QString::fromUtf8("Ριζίτικα τραγούδια")},
        {0, "date", "1998"},
        {0, "tracknumber", "1/3"}, // the total travels with the number, as the system writes it
        {0, "replaygain_track_gain", QString()}, // the image's value is no track's
        {0, "replaygain_album_gain", "-4.00 dB"}, // every track of the sheet was converted
        {0, "cuesheet", QString()},
        {1, "title", QString::fromUtf8("Πότε θα κάμει ξαστεριά")},
        {1, "artist", QString::fromUtf8("Ψαραντώνης")},
        {1, "isrc", QString()},
        {2, "tracknumber", "3/3"},
    };
    for (const auto& test : cases) {
        const QJsonObject tags = TagsOf(album.Out() + '/' + GreekResults[test.Track]);
        // These keys must be missing entirely, not present with an empty value.
        if (test.Value.isEmpty()) {
            EXPECT_FALSE(tags.contains(test.Key)) << test.Track << ' ' << test.Key;
        } else {
            EXPECT_EQ(tags.value(test.Key).toString(), test.Value) << test.Track << ' ' << test.Key;
        }
    }
}

TEST(AlbumImage, EmbeddedSheetWithoutTitlesNamesTracksAfterTheImage)
{
    QTemporaryDir root;
    const QString wave = root.filePath("ref/Live.wav"), image = root.filePath("album/Live.flac");
    const QString sheet = root.filePath("ref/Live.cue"), out = root.filePath("out");
    ASSERT_TRUE(MakeImageWave(wave));
    // The sheet has no TITLE lines, so there is nothing to name the tracks after but the image.
    ASSERT_TRUE(TestSupport::WriteFile(sheet, "FILE \"Live.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                                              "TRACK 02 AUDIO\nINDEX 01 00:04:33\nTRACK 03 AUDIO\nINDEX 01 00:08:02\n"));
    // flac's --cuesheet stores the sheet inside the image, and no .cue file lies beside it in
    // album/.
    ASSERT_TRUE(EncodeFLAC(wave, image, {"--cuesheet=" + sheet}));
    ASSERT_EQ(RunConvertCommand({"--format", "flac", "--output-folder", out, root.filePath("album")}), 0);
    ASSERT_EQ(FilesIn(out), QStringList({"Live - 01.flac", "Live - 02.flac", "Live - 03.flac"}));
    const QList<qint64> reference = ShnsplitFrames(wave, sheet, root.filePath("shn"));
    ASSERT_EQ(reference.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // Builds "Live - 01.flac" and so on, with the track number padded to two digits.
        const QString track = QString("%1/Live - %2.flac").arg(out).arg(i + 1, 2, 10, QChar('0'));
        EXPECT_EQ(DecodedFrames(track), reference[i]) << i;
        EXPECT_FALSE(TagsOf(track).contains("title")) << i;
        EXPECT_EQ(TagsOf(track).value("tracknumber").toString(), QString("%1/3").arg(i + 1));
    }

    // --no-cue converts the image whole; its FLAC result keeps the sheet as its CUESHEET tag,
    // which names the result and cuts where the block did.
    const QString whole = root.filePath("whole");
    ASSERT_EQ(RunConvertCommand({"--format", "flac", "--no-cue", "--output-folder", whole, image}), 0);
    EXPECT_EQ(FilesIn(whole), QStringList({"Live.flac"}));
    const QString kept = TagsOf(whole + "/Live.flac").value("cuesheet").toString();
    EXPECT_TRUE(kept.contains("FILE \"Live.flac\" WAVE")) << kept.toStdString();
    const QString keptSheet = root.filePath("kept.cue");
    // kept.cue goes through the same cuebreakpoints parser as the original sheet, so the two lists
    // compare directly.
    ASSERT_TRUE(TestSupport::WriteFile(keptSheet, kept.toUtf8() + "\n")); // cuebreakpoints wants a last line end
    EXPECT_EQ(BreakpointSamples(keptSheet), BreakpointSamples(sheet)) << kept.toStdString();
}

TEST(AlbumImage, SheetWithAFilePerTrackConvertsEachFileAsItsTrack)
{
    QTemporaryDir root;
    const QString album = root.filePath("album"), out = root.filePath("out");
    // MakeSource makes three half-second WAVs that the sheet names one by one.
    for (const char* name : {"t1.wav", "t2.wav", "t3.wav"})
        ASSERT_TRUE(MakeSource(album + '/' + name, 0.5));
    // Written in Windows-1252, as older rippers did.
    ASSERT_TRUE(TestSupport::WriteFile(album + "/album.cue",
                                       "FILE \"t1.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"Caf\xE9\"\nINDEX 01 00:00:00\n"
                                       "FILE \"t2.wav\" WAVE\nTRACK 02 AUDIO\nTITLE \"M\xFCller\"\nINDEX 01 00:00:00\n"
                                       "FILE \"t3.wav\" WAVE\nTRACK 03 AUDIO\nTITLE \"Three\"\nINDEX 01 00:00:00\n"));
    ASSERT_EQ(RunConvertCommand({"--format", "flac", "--output-folder", out, album}), 0);
    EXPECT_EQ(FilesIn(out), QStringList({QString::fromUtf8("01 - Café.flac"), QString::fromUtf8("02 - Müller.flac"),
                                         "03 - Three.flac"}));
    // Track 2 must decode to exactly the PCM of t2.wav, so each file is taken whole and not cut.
    EXPECT_EQ(DecodedPCMDigest(QString::fromUtf8("%1/02 - Müller.flac").arg(out)), DecodedPCMDigest(album + "/t2.wav"));
}

TEST(AlbumImage, RefusedSheetsLeaveTheImageWhole)
{
    QTemporaryDir root;
    const QString album = root.filePath("album"), out = root.filePath("out");
    ASSERT_TRUE(MakeImageWave(album + "/Short.wav"));
    // Track 2 starts after the image's ten seconds.
    ASSERT_TRUE(TestSupport::WriteFile(album + "/Short.cue", "FILE \"Short.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                                                             "TRACK 02 AUDIO\nINDEX 01 00:12:00\n"));
    // Only the .wav is named. Its neighbouring sheet points past the audio, so the image is
    // converted as one file.
    ASSERT_EQ(RunConvertCommand({"--format", "flac", "--output-folder", out, album + "/Short.wav"}), 0);
    EXPECT_EQ(FilesIn(out), QStringList({"Short.flac"}));
    // A sheet named on its own that cannot be cut by fails with its line.
    ASSERT_TRUE(TestSupport::WriteFile(album + "/Broken.cue", "FILE \"Short.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 00 00:00:00\n"));
    // Broken.cue's only track has an INDEX 00 and no INDEX 01. The run exits with 1 and creates no
    // output folder.
    EXPECT_EQ(RunConvertCommand({"--format", "flac", "--output-folder", root.filePath("none"), album + "/Broken.cue"}), 1);
    EXPECT_FALSE(QFileInfo::exists(root.filePath("none")));
}

TEST(AlbumImage, ImageAndSheetAreDeletedOnlyWhenEveryTrackConverted)
{
    TAlbumFixture album;
    ASSERT_TRUE(album.Make());
    // A folder where track 2's result belongs makes that track fail.
    const QString obstacle = album.Out() + '/' + GreekResults[1];
    // A non-empty folder sits where track 2's result would go, so even --conflict overwrite cannot
    // put a file there.
    ASSERT_TRUE(QDir().mkpath(obstacle + "/inside"));
    // Exit code 1 while track 1's result exists shows that one failed track keeps both the image
    // and the sheet.
    EXPECT_EQ(RunConvertCommand({"--format", "flac", "--conflict", "overwrite", "--delete-sources", "--output-folder",
                                 album.Out(), album.Sheet()}),
              1);
    EXPECT_TRUE(QFileInfo::exists(album.Out() + '/' + GreekResults[0]));
    EXPECT_TRUE(QFileInfo::exists(album.Image()));
    EXPECT_TRUE(QFileInfo::exists(album.Sheet()));

    ASSERT_TRUE(QDir(obstacle).removeRecursively());
    // With the obstacle gone, the same command converts every track, and only then are the image
    // and the sheet deleted.
    EXPECT_EQ(RunConvertCommand({"--format", "flac", "--conflict", "overwrite", "--delete-sources", "--output-folder",
                                 album.Out(), album.Sheet()}),
              0);
    EXPECT_EQ(FilesIn(album.Out()), GreekResults);
    EXPECT_FALSE(QFileInfo::exists(album.Image()));
    EXPECT_FALSE(QFileInfo::exists(album.Sheet()));
}

} // namespace
