/*
 * Runs the tag-transfer code end to end on files the test makes itself. Each source is a short
 * tone made by ffmpeg and lame and then tagged through mutagen. It is then either converted by the
 * built telvane-audio-converter program or handed straight to TTagTranscoder::TranscodeTags or
 * TThrededTagUpdateManager::ApplyCachedTags. Results are read back by mutagen scripts that print
 * one "key=value" line per frame or item, so most checks ask whether an expected line is among
 * them. Every test runs in the private home of the TagTransferTest fixture, where it also checks
 * for cache files left in the temporary folder and for journal text and diagnostic files in the
 * logs folder. The failure tests run the write under a file size limit so that it stops part way.
 */
#include "TagTransferTestEnvironment.h"

#include "tagtransfer/TagTranscoderUnit.h"
#include "tagtransfer/ThrededTagUpdateManagerUnit.h"
#include "taglib/OSKAudioFileUnit.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <unistd.h>

namespace {

using TestSupport::ReadFile;

// Returns the MD5 as lowercase hex, the same form hashlib's hexdigest prints, so it can be
// compared with the picture hashes the mutagen scripts report.
QString Md5(const QByteArray& AData)
{
    return QString::fromLatin1(QCryptographicHash::hash(AData, QCryptographicHash::Md5).toHex());
}

// Every text frame, comment, lyrics, popularimeter and picture as "key=value" lines, by mutagen.
QStringList ID3Lines(const QString& AFile)
{
    // The script gets the file as sys.argv[1]. A picture prints its frame key and the MD5 of its
    // bytes, and a popularimeter prints its rating. Lyrics print under the bare key USLT, and any
    // other frame with text prints its values joined by '|'. The key is mutagen's HashKey, so TXXX
    // and COMM keys carry their description and language after colons.
    const auto result = TestSupport::RunPython(
        "import sys, hashlib\nfrom mutagen.id3 import ID3\n"
        "for f in ID3(sys.argv[1]).values():\n"
        "    if f.FrameID == 'APIC': print(f.HashKey + '=' + hashlib.md5(f.data).hexdigest())\n"
        "    elif f.FrameID == 'POPM': print(f.HashKey + '=' + str(f.rating))\n"
        "    elif f.FrameID == 'USLT': print('USLT=' + f.text)\n"
        "    elif hasattr(f, 'text'): print(f.HashKey + '=' + '|'.join(str(t) for t in f.text))\n",
        {AFile});
    EXPECT_EQ(result.ExitCode, 0) << result.StandardError.toStdString();
    // Empty lines are dropped, including the one after the final newline, so each entry is one
    // whole frame.
    return QString::fromUtf8(result.StandardOutput).split('\n', Qt::SkipEmptyParts);
}

// Every APEv2 item as "key=value", pictures as "key=md5 of the picture bytes", by mutagen.
QStringList APEv2Lines(const QString& AFile)
{
    // A binary APEv2 item holds a description ending in a NUL before the picture bytes. Splitting
    // at the first NUL keeps only the bytes, so the hash equals Md5 of the cover that was tagged.
    const auto result = TestSupport::RunPython(
        "import sys, hashlib\nfrom mutagen.apev2 import APEv2, BINARY\n"
        "for k, v in APEv2(sys.argv[1]).items():\n"
        "    if v.kind == BINARY: print(k + '=' + hashlib.md5(v.value.split(b'\\0', 1)[1]).hexdigest())\n"
        "    else: print(k + '=' + str(v))\n",
        {AFile});
    EXPECT_EQ(result.ExitCode, 0) << result.StandardError.toStdString();
    return QString::fromUtf8(result.StandardOutput).split('\n', Qt::SkipEmptyParts);
}

QString Convert(const QString& ASource, const QString& AFormat, const QString& AOutputFolder)
{
    // Passes --gain off and the output folder, and allows the call 240000 as its time limit.
    const auto result = TestSupport::Run(TestSupport::BuildDir() + "/telvane-audio-converter",
                                         {"-convert", "--format", AFormat, "--gain", "off", "--output-folder",
                                          AOutputFolder, ASource},
                                         240000);
    EXPECT_EQ(result.ExitCode, 0) << result.StandardOutput.toStdString() << result.StandardError.toStdString();
    // The output path is predicted rather than read from the program: completeBaseName keeps
    // everything before the last dot, so "rich.mp3" converted to wv in out-wv is expected at
    // out-wv/rich.wv.
    return AOutputFolder + "/" + QFileInfo(ASource).completeBaseName() + "." + AFormat;
}

// One richly tagged MP3 is converted to MP3 and to three formats read as APEv2. Each result must
// contain every expected line, though other lines may appear beside them.
TEST_F(TagTransferTest, AConversionCarriesEveryValueTheResultFormatHolds)
{
    const QString source = ToneMP3("rich.mp3");
    WriteRichTag(source);
    const QString cover = Md5(CoverPNG());
    // The ID3 lines use mutagen's HashKey: the TXXX keys carry their description, COMM carries an
    // empty description and the language, and POPM carries the email it was written with.
    const QStringList mp3Expected = {
        "TIT2=Rich Title", "TPE1=Rich Artist", "TALB=Rich Album", "TRCK=3/12", "TPOS=1/2", "TDRC=2004-07-21",
        "TCON=Jazz", "TCOM=Rich Composer", "TXXX:MusicBrainz Album Id=album-id-1",
        "TXXX:replaygain_track_gain=-6.20 dB", "TXXX:replaygain_track_peak=0.988", "COMM::eng=Rich comment",
        "USLT=Rich lyrics", "POPM:Default=204", "APIC:Cover=" + cover};
    // The APEv2 names differ from the ID3 ones: the disc number, lyrics and rating appear as K2_
    // items. The popularimeter's email is kept inside the rating value, as in "Default=204".
    const QStringList apeExpected = {
        "Title=Rich Title", "Artist=Rich Artist", "Album=Rich Album", "Track=3/12", "K2_CD=1/2",
        "Year=2004-07-21", "Genre=Jazz", "Composer=Rich Composer", "Comment=Rich comment",
        "Musicbrainz_Albumid=album-id-1",
        "K2_Lyrics=Rich lyrics", "K2_Rating=Default=204", "Cover Art (Front)=" + cover};
    // SCOPED_TRACE labels each failure with the format that produced it.
    for (const QString format : {"mp3", "mpc", "wv", "aac"}) {
        SCOPED_TRACE(format.toStdString());
        const QString result = Convert(source, format, Work("out-" + format));
        ASSERT_TRUE(QFileInfo::exists(result));
        // Only the mp3 result is read as ID3; mpc, wv and aac are all read as APEv2.
        const QStringList lines = format == "mp3" ? ID3Lines(result) : APEv2Lines(result);
        for (const QString& expected : format == "mp3" ? mp3Expected : apeExpected)
            EXPECT_TRUE(lines.contains(expected)) << expected.toStdString() << " not in\n"
                                                  << lines.join('\n').toStdString();
        if (format != "mp3") {
            // The non-MP3 results must not begin with an ID3v2 header, so the rich tag is carried
            // only as APEv2 there.
            EXPECT_FALSE(ReadFile(result).startsWith("ID3"));
        }
    }
    // All four conversions together must leave no cache file behind.
    EXPECT_TRUE(CachesLeft().isEmpty()) << CachesLeft().join(' ').toStdString();
}

// With -info the program prints one JSON object per file, each on its own line, in the order the
// files were given.
TEST_F(TagTransferTest, TheInfoReportShowsWhatTheLibraryReads)
{
    const QString source = ToneMP3("info.mp3");
    WriteRichTag(source);
    const QString wv = Convert(source, "wv", Work("out"));
    const auto result = TestSupport::Run(TestSupport::BuildDir() + "/telvane-audio-converter", {"-info", source, wv});
    EXPECT_EQ(result.ExitCode, 0) << result.StandardError.toStdString();
    const QList<QByteArray> lines = result.StandardOutput.trimmed().split('\n');
    // Exactly two lines, so the loop checks both files and lines[0] below is the MP3.
    ASSERT_EQ(lines.size(), 2);
    for (const QByteArray& line : lines) {
        const QJsonObject report = QJsonDocument::fromJson(line).object();
        SCOPED_TRACE(report["file"].toString().toStdString());
        const QJsonObject properties = report["properties"].toObject();
        EXPECT_EQ(properties["Title"].toString(), "Rich Title");
        // The ID3 track text "3/12" is reported split into a current and a total value.
        EXPECT_EQ(properties["CurrentTrack"].toString(), "3");
        EXPECT_EQ(properties["TotalTrack"].toString(), "12");
        EXPECT_EQ(properties["RecordingDate"].toString(), "2004-07-21");
        EXPECT_EQ(properties["Composer"].toString(), "Rich Composer");
        EXPECT_FALSE(properties.contains("Remix")); // empty properties are left out
        const QJsonArray pictures = report["pictures"].toArray();
        ASSERT_EQ(pictures.size(), 1);
        EXPECT_EQ(pictures[0].toObject()["md5"].toString(), Md5(CoverPNG()));
        // Type 3 is the type the APIC frame was written with in WriteRichTag.
        EXPECT_EQ(pictures[0].toObject()["type"].toInt(), 3);
    }
    const QJsonObject mp3 = QJsonDocument::fromJson(lines[0]).object();
    EXPECT_EQ(mp3["type"].toString(), "aftMPEG");
    // Offset 0 means the ID3v2 tag mutagen saved sits at the very start of the file.
    EXPECT_EQ(mp3["tags"].toObject()["ID3v2"].toObject()["offset"].toInt(), 0);
    EXPECT_EQ(mp3["stream"].toObject()["sampleRate"].toInt(), 44100);
    EXPECT_EQ(mp3["stream"].toObject()["channels"].toInt(), 1); // the count, the mode beside it
    EXPECT_EQ(mp3["stream"].toObject()["channelMode"].toString().toStdString(), "Mono");
    // The TXXX text "-6.20 dB" comes back as the number -6.2.
    EXPECT_EQ(mp3["replayGain"].toObject()["trackGain"].toDouble(), -6.2);
    const QJsonObject wavpack = QJsonDocument::fromJson(lines[1]).object();
    EXPECT_EQ(wavpack["type"].toString(), "aftWavePack");
    EXPECT_TRUE(wavpack["tags"].toObject().contains("APEv2"));
    EXPECT_FALSE(wavpack["tags"].toObject().contains("ID3v2"));
    // The compressed audio's average, not the 705 kbit/s of the uncompressed mono audio.
    const int wavpackRate = wavpack["stream"].toObject()["bitRate"].toInt();
    EXPECT_GT(wavpackRate, 0);
    // The fixture tone is 16-bit mono at 44100 Hz. Uncompressed, that is 705.6 kbit/s, so any
    // value under 600 shows the figure comes from the compressed stream.
    EXPECT_LT(wavpackRate, 600);
    // The expected MIME text is "Image/png" with a capital I, not the "image/png" that mutagen
    // wrote.
    EXPECT_EQ(wavpack["pictures"].toArray()[0].toObject()["mimeType"].toString(), "Image/png");

    // A WAV reports its channel count like every other file.
    const QString wave = Work("stereo.wav");
    // lavfi's sine source gives 0.2 s of tone, and -ac 2 makes it stereo, so the expected count
    // differs from the mono fixtures.
    ASSERT_EQ(TestSupport::Run("ffmpeg", {"-nostdin", "-v", "error", "-f", "lavfi", "-i", "sine=d=0.2", "-ac", "2", wave}).ExitCode, 0);
    const auto waveInfo = TestSupport::Run(TestSupport::BuildDir() + "/telvane-audio-converter", {"-info", wave});
    EXPECT_EQ(QJsonDocument::fromJson(waveInfo.StandardOutput).object()["stream"].toObject()["channels"].toInt(), 2);

    // A missing file still produces a JSON line, with an "error" field whose text begins "File not
    // found (", and exit code 1.
    const auto missing = TestSupport::Run(TestSupport::BuildDir() + "/telvane-audio-converter", {"-info", Work("none.mp3")});
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_TRUE(missing.StandardOutput.contains("\"error\":\"File not found ("));
}

TEST_F(TagTransferTest, AWaveWithoutTagsReplacesTheTagsTheEncoderWroteInAnMP3)
{
    const QString wav = ToneWav("plain.wav");
    // lame's --tt and --add-id3v2 make the encoder write its own ID3v2 tag, which the transfer
    // must remove.
    const QString mp3 = ToneMP3("encoded.mp3", {"--tt", "Encoder title", "--add-id3v2"});
    ASSERT_TRUE(ReadFile(mp3).startsWith("ID3"));
    // The untagged WAV is the tag source and the MP3 the target.
    TTagTranscoder::TranscodeTags(wav, mp3, nullptr, -1, false);
    const QByteArray result = ReadFile(mp3);
    // The hub is empty: no ID3v2 tag, and the ID3v1 cache, made because the result is MPEG, is
    // the empty one that removes the ID3v1 tag.
    EXPECT_FALSE(result.startsWith("ID3"));
    // An ID3v1 tag is the last 128 bytes of the file starting with "TAG". The marker's absence
    // shows no ID3v1 tag is left.
    EXPECT_NE(result.right(128).left(3), "TAG");
    EXPECT_TRUE(CachesLeft().isEmpty()) << CachesLeft().join(' ').toStdString();
    // The journal must name the MPEG writer for this file, which shows the .mp3 target took that
    // path.
    EXPECT_TRUE(JournalText().contains("ApplyID3AndLyricsTagsToMPEGFile: " + mp3));
    EXPECT_TRUE(JournalText().contains("Tags Applied"));
}

TEST_F(TagTransferTest, ATagWriteThatFailsIsReportedAndLeavesNoCaches)
{
    const QString source = ToneMP3("tagged.mp3");
    WriteRichTag(source);
    const QString result = ToneMP3("result.mp3");
    const QByteArray original = ReadFile(result);
    // The disc fills up when the tags are written, after the encoder's own were removed.
    const int written = TestSupport::ExitCodeUnderFileSizeLimit(original.size() + 64, [&] {
        const QString reason = TTagTranscoder::TranscodeTags(source, result, nullptr, -1, false);
        return reason.startsWith("Unable to write the file") ? 10 : 20;
    });
    EXPECT_EQ(written, 10);
    EXPECT_EQ(ReadFile(result), original); // the audio is whole
    EXPECT_TRUE(CachesLeft().isEmpty()) << CachesLeft().join(' ').toStdString();
}

// Fixture for ApplyCachedTags. MakeCaches writes the three cache files from one hub, and Apply
// passes them to ApplyCachedTags with the same flags each time.
class ApplyCachedTagsTest : public TagTransferTest
{
protected:
    void MakeCaches()
    {
        // The caches come from an in-memory TOSKAudioFile whose hub holds only a title. Padding is
        // set before the ID3v2 cache is saved.
        TOSKAudioFile hub;
        hub.Hub().SetTitle("Cached title");
        hub.SetPaddingSize(4096);
        // The suffixes .ID32, .ID31 and .L32 match the patterns CachesLeft counts, so a test can
        // tell whether the caches survived.
        FID3v2 = TempFolder() + "/hub.ID32";
        FID3v1 = TempFolder() + "/hub.ID31";
        FLyrics = TempFolder() + "/hub.L32";
        hub.SaveID3v2CacheAsFile(FID3v2, false);
        hub.SaveID3v1CacheAsFile(FID3v1, false, false);
        hub.SaveLyrics3v2CacheAsFile(FLyrics);
    }
    // Returns whether the tags were written to AFile.
    bool Apply(const QString& AFile)
    {
        return TThrededTagUpdateManager::ApplyCachedTags(AFile, FID3v2, FID3v1, FLyrics, -1, false, false, nullptr,
                                                         false, true);
    }
    QString FID3v2, FID3v1, FLyrics;
};

TEST_F(ApplyCachedTagsTest, TheExtensionChoosesTheWriter)
{
    const QString mp2 = Work("layer2.mp2");
    ASSERT_EQ(TestSupport::Run("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=duration=1", "-c:a", "mp2",
                                          mp2}).ExitCode, 0);
    MakeCaches();
    EXPECT_TRUE(Apply(mp2));
    EXPECT_TRUE(ReadFile(mp2).startsWith("ID3"));
    // In ID3v1 the 30-byte title field directly follows "TAG", so the cached title must appear
    // right after the marker in the last 128 bytes.
    EXPECT_TRUE(ReadFile(mp2).right(128).startsWith("TAGCached title"));
    EXPECT_TRUE(CachesLeft().isEmpty());

    const QString wv = Work("tone.wv");
    ASSERT_EQ(TestSupport::Run("wavpack", {"-q", "-y", ToneWav("for-wv.wav"), "-o", wv}).ExitCode, 0);
    const QString wvc = Work("tone.wvc");
    // The WavPack file is renamed to .wvc, and it must still receive an APEv2 tag holding the
    // cached title.
    ASSERT_TRUE(QFile::rename(wv, wvc));
    MakeCaches();
    EXPECT_TRUE(Apply(wvc));
    EXPECT_TRUE(APEv2Lines(wvc).contains("Title=Cached title"));

    const QString ogg = Work("tone.ogg");
    // oggenc writes its own TITLE comment, which the cached title must replace.
    ASSERT_EQ(TestSupport::Run("oggenc", {"-Q", "-c", "TITLE=Encoder title", "-o", ogg, ToneWav("for-ogg.wav")}).ExitCode, 0);
    MakeCaches();
    EXPECT_TRUE(Apply(ogg));
    const auto vorbis = TestSupport::RunPython(
        "import sys\nfrom mutagen.oggvorbis import OggVorbis\nprint(OggVorbis(sys.argv[1])['title'][0])\n", {ogg});
    EXPECT_EQ(vorbis.StandardOutput.trimmed(), "Cached title");
    EXPECT_TRUE(CachesLeft().isEmpty());

    // A file named .ogg that holds no Vorbis stream is not written, and the caller learns it.
    const QString notVorbis = Work("not-vorbis.ogg");
    // The file starts with the Ogg page marker text but holds no Vorbis stream.
    ASSERT_TRUE(TestSupport::WriteFile(notVorbis, "OggS and what the encoder wrote"));
    MakeCaches();
    QString incomplete;
    // This form of the call also passes a pointer that receives the reason the result is
    // incomplete. The argument before it is null.
    EXPECT_FALSE(TThrededTagUpdateManager::ApplyCachedTags(notVorbis, FID3v2, FID3v1, FLyrics, -1, false, false,
                                                           nullptr, false, true, nullptr, &incomplete));
    EXPECT_EQ(ReadFile(notVorbis), "OggS and what the encoder wrote");
    EXPECT_TRUE(incomplete.contains("is not an Ogg Vorbis file")) << incomplete.toStdString();
    // A refused file keeps all three caches and gets exactly one diagnostic file in the logs
    // folder.
    EXPECT_EQ(CachesLeft().size(), 3);
    EXPECT_EQ(Diagnostics().size(), 1);
}

TEST_F(ApplyCachedTagsTest, AWriteThatFailsHalfWayLeavesTheFileTheCachesAndADiagnostic)
{
    const QString mp3 = ToneMP3("full-disc.mp3");
    const QByteArray original = ReadFile(mp3);
    MakeCaches();
    // Half the original size, so the write stops long before a complete file could exist.
    const qint64 limit = original.size() / 2;
    // A disc that fills up after "limit" bytes of any one file.
    EXPECT_EQ(TestSupport::ExitCodeUnderFileSizeLimit(limit, [&] { return Apply(mp3) ? 10 : 20; }), 20);
    EXPECT_EQ(ReadFile(mp3), original);
    // After the failure the original bytes are unchanged, and no file with "~" appended to the
    // name is left behind.
    EXPECT_FALSE(QFileInfo::exists(mp3 + "~"));
    EXPECT_EQ(CachesLeft().size(), 3);
    ASSERT_EQ(Diagnostics().size(), 1);
    // The diagnostic file holds the path, the message, the exception class and a call stack in
    // <callstack-items> markup.
    const QString diagnostic =
        QString::fromUtf8(ReadFile(TACGlobal::GetLogsFolder() + "/" + Diagnostics().first()));
    EXPECT_TRUE(diagnostic.startsWith("Exception whilst saving file: " + mp3 + "\nException: Unable to write the file"));
    EXPECT_TRUE(diagnostic.contains("\nException-class: EOSKTagLibraryError\n<callstack-items>"));
    EXPECT_TRUE(diagnostic.contains("<unitname>ThrededTagUpdateManagerUnit</unitname>"));
    EXPECT_TRUE(diagnostic.endsWith("</callstack-items>"));
    const QString journal = JournalText();
    // The journal names the file, the message and the exception class too.
    EXPECT_TRUE(journal.contains("Could not apply tags to file: " + mp3 + ". Message: Unable to write the file"));
    EXPECT_TRUE(journal.contains("Class: EOSKTagLibraryError"));
}

TEST_F(ApplyCachedTagsTest, AFileThatCannotBeCreatedOnlyFails)
{
    const QString mp3 = ToneMP3("blocked.mp3");
    const QByteArray original = ReadFile(mp3);
    // A folder at the path with "~" appended blocks the file the write needs to create.
    ASSERT_TRUE(QDir().mkpath(mp3 + "~"));
    MakeCaches();
    EXPECT_FALSE(Apply(mp3));
    // A create failure is flagged by LastErrorWasFileCreate. Unlike a failed write, it leaves no
    // diagnostic and no "Could not apply tags" line in the journal.
    EXPECT_TRUE(TThrededTagUpdateManager::LastErrorWasFileCreate());
    EXPECT_EQ(ReadFile(mp3), original);
    EXPECT_EQ(CachesLeft().size(), 3);
    EXPECT_TRUE(Diagnostics().isEmpty());
    const QString journal = JournalText();
    EXPECT_TRUE(journal.contains("ApplyID3AndLyricsTagsToMPEGFileException: Cannot create file"));
    EXPECT_FALSE(journal.contains("Could not apply tags to file"));
}

TEST(TagExceptionFileTest, TheNameHoldsNoCharacterAFileNameCannotHold)
{
    // The time given has hours, minutes and seconds, whose usual separators must not reach the
    // file name.
    const QString name = TThrededTagUpdateManager::DiagnosticFilename("/logs", QDateTime(QDate(2026, 12, 13), QTime(19, 5, 7)));
    const QString file = QFileInfo(name).fileName();
    EXPECT_TRUE(file.startsWith("tagexception ")) << file.toStdString();
    EXPECT_TRUE(file.endsWith(".txt"));
    EXPECT_FALSE(file.contains(':') || file.contains('/') || file.contains('\\'));
}

} // namespace
