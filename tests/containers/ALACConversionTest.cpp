// Apple Lossless results made by the program's command-line converter from tagged FLAC sources:
// the audio decodes to the source's PCM bit for bit, mutagen reads the tags and pictures, and
// the program's own -info names the format and its bit depth.

#include "ConversionTestSupport.h"
#include "MP4Fixtures.h"

#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using ConversionTestSupport::ExpectAll;
using FLACFixtures::Md5;
using FLACFixtures::RunOk;

// The MD5 of the decoded audio as 32-bit PCM, so that 16- and 24-bit files compare alike; the
// channels stay in the order the decoder gives them.
QString DecodedDigest(const QString& AFile)
{
    const auto result =
        TestSupport::Run("ffmpeg", {"-v", "error", "-i", AFile, "-map", "0:a", "-c:a", "pcm_s32le", "-f", "s32le", "-"});
    EXPECT_EQ(result.ExitCode, 0) << result.StandardError.toStdString();
    return result.StandardOutput.isEmpty() ? QString() : Md5(result.StandardOutput);
}

QString ProbedCodec(const QString& AFile)
{
    return QString::fromUtf8(TestSupport::Run("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                                          "stream=codec_name", "-of", "csv=p=0", AFile})
                                 .StandardOutput)
        .trimmed();
}

class ALACConversionTest : public ::testing::Test
{
protected:
    QString Path(const QString& AName) const { return FFolder.filePath(AName); }

    // Noise at ARate with AChannels of ABits as a FLAC file with tags and two pictures.
    QString MakeTaggedFLAC(const QString& AName, int ARate, int AChannels, int ABits)
    {
        const QString wav = Path(AName + ".wav");
        const QString flac = Path(AName + ".flac");
        RunOk("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                         QString("anoisesrc=color=pink:amplitude=0.4:sample_rate=%1:duration=1.5:seed=5").arg(ARate),
                         "-ac", QString::number(AChannels), "-c:a", ABits == 16 ? "pcm_s16le" : "pcm_s24le", wav});
        RunOk("flac", {"--silent", "--force", "--tag=TITLE=Lossless Title", "--tag=ARTIST=Lossless Artist",
                       "--tag=ALBUM=Lossless Album", "--tag=TRACKNUMBER=3/12", "-o", flac, wav});
        RunOk("metaflac", {"--import-picture-from=3|image/png|Front|16x8x24/0|" + FPNG, flac});
        RunOk("metaflac", {"--import-picture-from=4|image/jpeg|Back||" + FJPEG, flac});
        return flac;
    }

    void SetUp() override
    {
        FPNG = FLACFixtures::MakePNG(Path("front.png"), 16, 8, QImage::Format_RGB32);
        FJPEG = FLACFixtures::MakeJPEG(Path("back.jpg"), 10, 6);
    }

    QTemporaryDir FFolder;
    QString FPNG, FJPEG;
};

TEST_F(ALACConversionTest, ResultsHoldTheSourcesPCMAndTags)
{
    struct TCase
    {
        const char* Name;
        int Rate, Channels, Bits;
    };
    const TCase cases[] = {{"stereo16", 44100, 2, 16}, {"surround24", 96000, 6, 24}, {"mono24", 48000, 1, 24}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString source = MakeTaggedFLAC(c.Name, c.Rate, c.Channels, c.Bits);
        const QString out = Path(QString("out-") + c.Name);
        // The lossless check runs by default for a lossless source; a mismatch would fail the run.
        const auto run = TestSupport::Run(TestSupport::BuildDir() + "/telvane-audio-converter",
                                          {"-convert", "--format", "alac", "--output-folder", out, source}, 240000);
        ASSERT_EQ(run.ExitCode, 0) << run.StandardOutput.toStdString() << run.StandardError.toStdString();
        const QString result = out + "/" + c.Name + ".m4a";

        EXPECT_EQ(ProbedCodec(result), "alac");
        EXPECT_EQ(MP4Fixtures::ProbeErrors(result), "");
        EXPECT_EQ(DecodedDigest(result), DecodedDigest(source));
        const QJsonObject mutagen = MP4Fixtures::MutagenMP4(result);
        EXPECT_EQ(mutagen["bits"].toInt(), c.Bits);
        EXPECT_EQ(mutagen["rate"].toInt(), c.Rate);
        EXPECT_EQ(mutagen["channels"].toInt(), c.Channels);
        QStringList items;
        for (const QJsonValue& item : mutagen["items"].toArray())
            items << item.toString();
        ExpectAll(items, {"\u00A9nam=Lossless Title", "\u00A9ART=Lossless Artist", "\u00A9alb=Lossless Album",
                          "trkn=3/12", "covr=14:" + Md5(TestSupport::ReadFile(FPNG)),
                          "covr=13:" + Md5(TestSupport::ReadFile(FJPEG))});

        const auto info = TestSupport::Run(TestSupport::BuildDir() + "/telvane-audio-converter", {"-info", result});
        ASSERT_EQ(info.ExitCode, 0) << info.StandardError.toStdString();
        const QJsonObject stream = QJsonDocument::fromJson(info.StandardOutput).object()["stream"].toObject();
        EXPECT_EQ(stream["profile"].toString(), QString("Apple Lossless, %1-bit").arg(c.Bits));
        EXPECT_EQ(stream["bitsPerSample"].toInt(), c.Bits);
        EXPECT_EQ(stream["channels"].toInt(), c.Channels);
        EXPECT_EQ(stream["sampleRate"].toInt(), c.Rate);
    }
}

} // namespace
