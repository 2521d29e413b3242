// A raw AAC (ADTS) file that starts with an ID3v2 tag, as taggers write it: the tag is read and
// the stream properties are those of the ADTS frames after it, as ffprobe and mutagen read them.
#include "support/TestSupport.h"
#include "taglib/OSKAudioFileUnit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Puts a version 2.3 or 2.4 tag with a large picture (a PNG of noise, about 200 kB) in front of
// the file. argv: path, version.
const char* MutagenTagger = R"PY(
import sys, random, struct, zlib
from mutagen.id3 import ID3, TIT2, TPE1, TXXX, APIC
path, version = sys.argv[1], int(sys.argv[2])
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
noise = random.Random(7)
rows = b"".join(b"\0" + noise.randbytes(256 * 3) for _ in range(256))
png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 256, 256, 8, 2, 0, 0, 0))
       + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
tags = ID3()
tags.add(TIT2(encoding=3, text="\u039a\u03cc\u03c3\u03bc\u03b5 \u65e5\u672c"))
tags.add(TPE1(encoding=3, text="Artist"))
tags.add(TXXX(encoding=3, desc="REPLAYGAIN_TRACK_GAIN", text="-6.50 dB"))
tags.add(APIC(encoding=3, mime="image/png", type=3, desc="", data=png))
tags.save(path, v2_version=version, padding=lambda info: 1000)
assert open(path, "rb").read(3) == b"ID3"
)PY";

struct ProbedStream
{
    double Duration = 0;
    int SampleRate = 0;
    int Channels = 0;
};

ProbedStream Probe(const QString& APath)
{
    const auto output = TestSupport::Run(
        "ffprobe", {"-v", "error", "-show_entries", "stream=sample_rate,channels:format=duration", "-of", "json", APath});
    EXPECT_EQ(output.ExitCode, 0);
    EXPECT_EQ(output.StandardError, QByteArray());
    const QJsonObject probe = QJsonDocument::fromJson(output.StandardOutput).object();
    const QJsonObject stream = probe["streams"].toArray().at(0).toObject();
    return {probe["format"].toObject()["duration"].toString().toDouble(), stream["sample_rate"].toString().toInt(),
            stream["channels"].toInt()};
}

TEST(AACWithID3v2, TheTagIsReadAndTheStreamFollowsIt)
{
    QTemporaryDir folder;
    for (const int version : {3, 4}) {
        SCOPED_TRACE(version);
        const QString path = folder.filePath(QString("tagged%1.aac").arg(version));
        const auto encoded = TestSupport::Run(
            "ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=3",
                       "-ac", "2", "-c:a", "aac", "-b:a", "128k", "-f", "adts", path});
        ASSERT_EQ(encoded.ExitCode, 0) << encoded.StandardError.toStdString();
        const auto tagged = TestSupport::RunPython(MutagenTagger, {path, QString::number(version)});
        ASSERT_EQ(tagged.ExitCode, 0) << tagged.StandardError.toStdString();
        const ProbedStream probed = Probe(path);
        ASSERT_EQ(probed.SampleRate, 44100);

        TOSKAudioFile file;
        ASSERT_TRUE(file.LoadFromFile(path));
        EXPECT_TRUE(file.GetTags().ID3v2);
        EXPECT_EQ(file.Title(), QString::fromUtf8("\xCE\x9A\xCF\x8C\xCF\x83\xCE\xBC\xCE\xB5 \xE6\x97\xA5\xE6\x9C\xAC"));
        EXPECT_EQ(file.Artist(), "Artist");
        ASSERT_NE(file.ID3v2Tag().ID3v2Iterator()->FindTXXXFrame("REPLAYGAIN_TRACK_GAIN"), nullptr);
        EXPECT_EQ(file.ID3v2Tag().ID3v2Iterator()->APICCount(), 1);

        const TOSKAbstractFile* stream = file.ActiveFileClass();
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->FileType(), "AAC");
        EXPECT_EQ(int(stream->SampleRate()), probed.SampleRate);
        EXPECT_EQ(int(stream->Channels()), probed.Channels);
        // Counted from the audio alone: the picture's 200 kB would add more than 10 s.
        EXPECT_NEAR(double(stream->Duration()), probed.Duration, 1.0);
    }
}

} // namespace
