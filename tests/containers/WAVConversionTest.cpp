// WAV files written by other programs (ffmpeg's INFO list, mutagen's ID3v2 chunk, ffmpeg's
// streamed output) read and rewritten, and conversions with the program's command-line converter
// into WAV and out of it. ffprobe reads INFO lists, mutagen the ID3v2 chunk and the other results.

#include "FLACFixtures.h"
#include "WAVFixtures.h"

#include "taglib/OSKAudioFileUnit.h"
#include "taglib/containers/wav/OSKWAVFileUnit.h"
#include "taglib/containers/wav/OSKWavTagUnit.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace FLACFixtures;
using namespace WAVFixtures;

namespace {

// The script must exit with 0. Its output is split into lines, and empty lines are dropped, so a
// trailing newline adds nothing.
QStringList PythonLines(const QString& ACode, const QStringList& AArguments)
{
    const auto result = TestSupport::RunPython(ACode, AArguments);
    EXPECT_EQ(result.ExitCode, 0) << result.StandardError.toStdString();
    return QString::fromUtf8(result.StandardOutput).split('\n', Qt::SkipEmptyParts);
}

// The ID3v2 frames of an MP3 or of a WAV file's ID3v2 chunk as "key=value", pictures by MD5.
QStringList ID3Lines(const QString& AFile)
{
    // Picture frames print as HashKey=type:MD5 of the image data, text frames as HashKey=values
    // joined by '|', and other frames not at all. A TXXX key carries its description, for example
    // "TXXX:MY_FIELD".
    return PythonLines("import sys, hashlib, mutagen\n"
                       "for f in mutagen.File(sys.argv[1]).tags.values():\n"
                       "    if f.FrameID == 'APIC': print(f.HashKey + '=' + str(f.type.real) + ':' + hashlib.md5(f.data).hexdigest())\n"
                       "    elif hasattr(f, 'text'): print(f.HashKey + '=' + '|'.join(str(t) for t in f.text))\n",
                       {AFile});
}

QStringList FLACLines(const QString& AFile)
{
    // Comments come first and then one "PICTURE=type:MD5" line per picture, in the same form as
    // the expected lines below.
    const QJsonObject flac = MutagenFLAC(AFile);
    QStringList lines = Strings(flac["comments"]);
    for (const QJsonValue& picture : flac["pictures"].toArray())
        lines << QString("PICTURE=%1:%2").arg(picture["type"].toInt()).arg(picture["md5"].toString());
    return lines;
}

// Each key of the ffprobe tag object becomes "key=value"; QJsonObject iterates its keys in sorted
// order.
QStringList TagLines(const QJsonObject& ATags)
{
    QStringList lines;
    for (auto it = ATags.begin(); it != ATags.end(); ++it)
        lines << it.key() + "=" + it.value().toString();
    return lines;
}

// This is a subset check: every expected line must appear, in any order, and extra lines are
// allowed.
void ExpectAll(const QStringList& ALines, const QStringList& AExpected)
{
    for (const QString& expected : AExpected)
        EXPECT_TRUE(ALines.contains(expected)) << expected.toStdString() << " not in\n" << ALines.join('\n').toStdString();
}

class WAVConversionTest : public ::testing::Test
{
protected:
    // Every file of a test lives in FFolder, which QTemporaryDir removes when the fixture ends.
    QString Path(const QString& AName) const { return FFolder.filePath(AName); }

    // A second of tone from ffmpeg with an INFO list; AStreamed writes it through a pipe, so that
    // its RIFF and data sizes are never filled in.
    QString FfmpegWav(const QString& AName, bool AStreamed)
    {
        // The command makes one second of 44.1 kHz stereo 16-bit PCM with eight metadata fields,
        // written either to the named file or, with "-", to standard output.
        const QStringList arguments = {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=duration=1:sample_rate=44100",
                                       "-ac", "2", "-c:a", "pcm_s16le", "-metadata", "title=Wav Title", "-metadata",
                                       "artist=Wav Artist", "-metadata", "album=Wav Album", "-metadata", "genre=Jazz",
                                       "-metadata", "comment=Wav comment", "-metadata", "copyright=Wav Copyright",
                                       "-metadata", "date=2004", "-metadata", "track=3",
                                       "-f", "wav", AStreamed ? "-" : Path(AName)};
        const TestSupport::ProgramOutput output = TestSupport::Run("ffmpeg", arguments);
        EXPECT_EQ(output.ExitCode, 0) << output.StandardError.toStdString();
        if (AStreamed) {
            // The piped output is saved as it is, so the size fields stay as ffmpeg wrote them for
            // a pipe; the streamed test shows a RIFF size of 0xFFFFFFFF.
            EXPECT_TRUE(TestSupport::WriteFile(Path(AName), output.StandardOutput));
        }
        return Path(AName);
    }

    // ffmpeg's INFO list plus an ID3v2 chunk from mutagen with what INFO lacks: a composer, a user
    // text, non-Latin text and a 200 KiB cover.
    QString RichWav()
    {
        const QString wav = FfmpegWav("rich.wav", false);
        // Noise does not compress: a 260 x 260 picture is a PNG of about 200 KiB.
        QImage noise(260, 260, QImage::Format_RGB32);
        // A fixed seed gives the same cover on every run, and the OR with 0xFF000000 keeps every
        // pixel opaque.
        QRandomGenerator random(20);
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, random.generate() | 0xFF000000u);
        EXPECT_TRUE(noise.save(Path("cover.png"), "PNG"));
        // The check makes sure the picture is large, so the ID3v2 chunk it lands in is large too.
        EXPECT_GT(QFileInfo(Path("cover.png")).size(), 190 * 1024);
        // mutagen adds an ID3v2 chunk whose TIT2 conflicts with the INFO title. It also holds a
        // composer, a user text field, a Cyrillic album artist and a front cover (type 3)
        // described as "Cover".
        const auto tagged = TestSupport::RunPython(
            "import sys\nfrom mutagen.wave import WAVE\nfrom mutagen.id3 import TIT2, TCOM, TXXX, TPE2, APIC\n"
            "w = WAVE(sys.argv[1]); w.add_tags()\n"
            "w.tags.add(TIT2(encoding=3, text='Id3 Title')); w.tags.add(TCOM(encoding=3, text='Id3 Composer'))\n"
            "w.tags.add(TXXX(encoding=3, desc='MY_FIELD', text='mine'))\n"
            "w.tags.add(TPE2(encoding=3, text='\\u0410\\u043b\\u044c\\u0431\\u043e\\u043c'))\n"
            "w.tags.add(APIC(encoding=3, mime='image/png', type=3, desc='Cover', data=open(sys.argv[2], 'rb').read()))\n"
            "w.save()\n",
            {wav, Path("cover.png")});
        EXPECT_EQ(tagged.ExitCode, 0) << tagged.StandardError.toStdString();
        return wav;
    }

    TestSupport::ProgramOutput Convert(const QString& ASource, const QString& AFormat, QString& AResult)
    {
        // The result path is out-<format>/<base name>.<format>; rich.wav converted to mp3 gives
        // out-mp3/rich.mp3. AResult is set even when the converter fails.
        const QString folder = Path("out-" + AFormat);
        AResult = folder + "/" + QFileInfo(ASource).completeBaseName() + "." + AFormat;
        return TestSupport::Run(TestSupport::BuildDir() + "/telvane-audio-converter",
                                {"-convert", "--format", AFormat, "--gain", "off", "--output-folder", folder, ASource},
                                240000);
    }

    QString ConvertOk(const QString& ASource, const QString& AFormat)
    {
        QString result;
        const auto output = Convert(ASource, AFormat, result);
        // A failed conversion is recorded, but the expected path is still returned, so later reads
        // fail on a missing file.
        EXPECT_EQ(output.ExitCode, 0) << output.StandardOutput.toStdString() << output.StandardError.toStdString();
        return result;
    }

    QTemporaryDir FFolder;
};

TEST_F(WAVConversionTest, InfoListAndID3ChunkOfOtherProgramsAreReadAndKept)
{
    const QString wav = RichWav();
    const QStringList id3Before = ID3Lines(wav);
    const QByteArray audio = DecodedPCM(wav);
    TOSKAudioFile file;
    ASSERT_TRUE(file.LoadFromFile(wav));
    // The INFO list wins for fields it holds; the ID3v2 chunk supplies only what INFO lacks, such
    // as the composer and the album artist.
    EXPECT_EQ(file.Title(), "Wav Title"); // the INFO list answers first
    EXPECT_EQ(file.Artist(), "Wav Artist");
    EXPECT_EQ(file.Text(&TOSKAudioFileAbstractPropertyGetter::GetCopyright), "Wav Copyright");
    EXPECT_EQ(file.Text(&TOSKAudioFileAbstractPropertyGetter::GetComposer), "Id3 Composer");
    EXPECT_EQ(file.Text(&TOSKAudioFileAbstractPropertyGetter::GetAlbumArtist), QString::fromUtf8("Альбом"));
    EXPECT_EQ(file.ID3v2Iterator()->APICCount(), 1);

    TOSKWavTag tag;
    // The tag holds nothing but a new INAM. Saving it must change only the INFO title: the ID3v2
    // frames and the decoded audio must come back identical.
    tag.SetContentByKey("INAM", QString::fromUtf8("Новое название"));
    file.WAVFile().SaveTag(wav, tag, true);
    QByteArray errors;
    EXPECT_EQ(FfprobeTags(wav, &errors)["title"].toString(), QString::fromUtf8("Новое название"));
    EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
    EXPECT_EQ(ID3Lines(wav), id3Before);
    EXPECT_EQ(DecodedPCM(wav), audio);
}

TEST_F(WAVConversionTest, StreamedWavIsWrittenWithItsRealSizes)
{
    const QString wav = FfmpegWav("streamed.wav", true);
    // Bytes 4 to 7 are the RIFF size; a streamed file carries 0xFFFFFFFF there rather than a real
    // size.
    ASSERT_EQ(qFromLittleEndian<quint32>(TestSupport::ReadFile(wav).constData() + 4), 0xFFFFFFFFu);
    const QByteArray audio = DecodedPCM(wav);
    TOSKAudioFile file;
    ASSERT_TRUE(file.LoadFromFile(wav));
    EXPECT_EQ(file.Title(), "Wav Title");
    // The duration is still one second, so the reader does not take the size field at its word.
    EXPECT_EQ(file.WAVFile().Duration(), 1u);
    file.WAVFile().SaveTag(wav, file.WAVTag(), true);
    const QByteArray written = TestSupport::ReadFile(wav);
    // After saving, the RIFF size is the file length minus 8, the "RIFF" id and the size field
    // itself.
    EXPECT_EQ(qFromLittleEndian<quint32>(written.constData() + 4), written.size() - 8);
    const QStringList info = PythonLines("import sys\nfrom mutagen.wave import WAVE\nw = WAVE(sys.argv[1])\n"
                                         "print(w.info.length, w.info.sample_rate, w.info.channels)\n",
                                         {wav});
    EXPECT_EQ(info, QStringList{"1.0 44100 2"});
    EXPECT_EQ(DecodedPCM(wav), audio);
    ExpectAll(TagLines(FfprobeTags(wav)), {"title=Wav Title", "artist=Wav Artist", "album=Wav Album"});
}

TEST_F(WAVConversionTest, RichSourcesReachWav)
{
    // Two ARTIST entries and "n/total" track and disc values test how several values and totals
    // map into the INFO list.
    const QString flac = MakeFLAC(
        FFolder.path(), "rich.flac",
        {"--tag=TITLE=Rich Title", "--tag=ARTIST=First Artist", "--tag=ARTIST=Second Artist", "--tag=ALBUM=Rich Album",
         "--tag=TRACKNUMBER=3/12", "--tag=DISCNUMBER=1/2", "--tag=DATE=2004-07-21", "--tag=GENRE=Jazz",
         "--tag=COMPOSER=Rich Composer", "--tag=COMMENT=Rich comment", "--tag=LYRICS=Rich lyrics",
         "--tag=COPYRIGHT=Rich Copyright", "--tag=K2_CUSTOM_1=Custom one"});
    const QString fromFlac = ConvertOk(flac, "wav");
    QByteArray errors;
    const QStringList lines = TagLines(FfprobeTags(fromFlac, &errors));
    EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
    // The two artists join with "; ". Track 3/12 shows as ffprobe's "track=3" and as a raw
    // TRKN=3/12, and disc 1/2 as DISC. The composer goes to IMUS, the lyrics to LYRI and
    // K2_CUSTOM_1 to KCF1. Keys that ffprobe does not rename show their four-letter ids.
    ExpectAll(lines, {"title=Rich Title", "artist=First Artist; Second Artist", "album=Rich Album", "track=3",
                      "TRKN=3/12", "DISC=1/2", "date=2004-07-21", "genre=Jazz", "IMUS=Rich Composer",
                      "comment=Rich comment", "LYRI=Rich lyrics", "copyright=Rich Copyright", "KCF1=Custom one"});
    TOSKAudioFile back;
    back.LoadFromFile(fromFlac);
    // Reading the WAV back recovers the track number and the disc total from those entries.
    EXPECT_EQ(back.CurrentTrack(), 3);
    EXPECT_EQ(back.TotalCD(), 2);

    // An MP3 with a cover: the INFO list holds no pictures, the ID3v2 chunk beside it does.
    const QString mp3 = Path("richmp3.mp3");
    const QString front = MakePNG(Path("front.png"), 8, 8, QImage::Format_RGB32);
    // lame encodes the WAV made from the FLAC above and embeds the 8 by 8 PNG as its cover.
    RunOk("lame", {"--quiet", "--tt", "Mp3 Title", "--ta", "Mp3 Artist", "--tl", "Mp3 Album", "--tn", "5/9", "--ti",
                   front, fromFlac, mp3});
    QString fromMp3;
    const auto output = Convert(mp3, "wav", fromMp3);
    EXPECT_EQ(output.ExitCode, 0) << output.StandardOutput.toStdString();
    ExpectAll(TagLines(FfprobeTags(fromMp3)), {"title=Mp3 Title", "artist=Mp3 Artist", "album=Mp3 Album", "TRKN=5/9"});
    const QStringList id3 = ID3Lines(fromMp3);
    EXPECT_TRUE(id3.contains("TIT2=Mp3 Title")) << id3.join('\n').toStdString();
    // Text reaches both the INFO list and the ID3v2 chunk. The cover appears exactly once, matched
    // by the MD5 of the source PNG.
    EXPECT_EQ(id3.filter(QRegularExpression("^APIC:.*:" + Md5(TestSupport::ReadFile(front)) + "$")).size(), 1)
        << id3.join('\n').toStdString();
}

TEST_F(WAVConversionTest, RichWavReachesMP3AndFLAC)
{
    const QString wav = RichWav();
    const QString cover = Md5(TestSupport::ReadFile(Path("cover.png")));
    // The INFO title "Wav Title" wins over "Id3 Title" in the MP3. The chunk's cover keeps its
    // description "Cover" and its type 3.
    ExpectAll(ID3Lines(ConvertOk(wav, "mp3")),
              {"TIT2=Wav Title", "TPE1=Wav Artist", "TALB=Wav Album", "TCON=Jazz", "TCOP=Wav Copyright",
               "TRCK=3", "TDRC=2004", "TCOM=Id3 Composer", "TXXX:MY_FIELD=mine", QString::fromUtf8("TPE2=Альбом"), "APIC:Cover=3:" + cover});
    // For FLAC, the TXXX description becomes the comment name MY_FIELD and TPE2 becomes
    // ALBUMARTIST. The APIC frame becomes a picture block, and flac's own test must pass.
    const QString flac = ConvertOk(wav, "flac");
    EXPECT_TRUE(FlacTestPasses(flac));
    ExpectAll(FLACLines(flac), {"TITLE=Wav Title", "ARTIST=Wav Artist", "ALBUM=Wav Album", "GENRE=Jazz",
                                "COMMENT=Wav comment", "COPYRIGHT=Wav Copyright", "TRACKNUMBER=3",
                                "DATE=2004", "COMPOSER=Id3 Composer",
                                "MY_FIELD=mine", QString::fromUtf8("ALBUMARTIST=Альбом"), "PICTURE=3:" + cover});
}

// The INFO list's date is ICRD, as ffmpeg writes it: it reaches every result as that format's date,
// and a WAV result holds it as ICRD again (which ffprobe shows as "date") and no RECY.
TEST_F(WAVConversionTest, AnInfoDateReachesEveryResult)
{
    const QString wav = FfmpegWav("dated.wav", false);
    // ffmpeg writes the date as ICRD, which ffprobe reports as "date".
    ASSERT_EQ(FfprobeTags(wav)["date"].toString(), "2004");
    // mutagen returns a list for some formats and a single value for others, so the script prints
    // the first item of a list or the value itself.
    const char* dateReader = "import sys, mutagen\n"
                             "value = mutagen.File(sys.argv[1]).tags.get(sys.argv[2])\n"
                             "print(str(value[0]) if isinstance(value, list) else str(value))\n";
    // Each result format keeps the date under its own key: Vorbis comments use "date", APEv2 uses
    // "Year", MP4 uses ©day and ID3v2 uses TDRC.
    const std::pair<const char*, const char*> results[] = {
        {"flac", "date"}, {"ogg", "date"}, {"opus", "date"}, {"mpc", "Year"}, {"wv", "Year"}, {"m4a", "\xa9" "day"},
        {"mp3", "TDRC"}};
    for (const auto& [format, key] : results) {
        SCOPED_TRACE(format);
        const QString result = ConvertOk(wav, format);
        EXPECT_EQ(PythonLines(dateReader, {result, QString::fromLatin1(key)}), QStringList{"2004"});
    }
    // The WAV result goes through FLAC first, so the date must come back from a Vorbis comment as
    // ICRD and not as a RECY entry.
    const QString wavResult = ConvertOk(ConvertOk(wav, "flac"), "wav");
    QByteArray errors;
    const QJsonObject tags = FfprobeTags(wavResult, &errors);
    EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
    EXPECT_EQ(tags["date"].toString(), "2004");
    EXPECT_FALSE(tags.contains("RECY"));
}

} // namespace
