#include "app/FileInfoCommandUnit.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <utility>
#include <vector>

namespace {

// A named pipe is reported at once; opening it would wait for a writer that never comes.
TEST(FileInfoCommand, ANamedPipeIsReportedNotOpened)
{
    QTemporaryDir folder;
    const QString pipe = folder.filePath("pipe.mp3");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QJsonObject report = FileInfoReport(pipe);
    EXPECT_EQ(report.value("error").toString(), "Not a regular file");
}

// Offsets beyond 2 GiB: a sparse 3 GiB MP3 whose ID3v1 tag is its last 128 bytes.
TEST(FileInfoCommand, OffsetsOfAFileOver2GiBAreExact)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("huge.mp3");
    ASSERT_EQ(TestSupport::Run("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=duration=1", "-c:a", "libmp3lame",
                                          "-b:a", "128k", path}).ExitCode, 0);
    constexpr qint64 tagOffset = 3LL << 30;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(tagOffset)); // a hole: no disc space is used
    ASSERT_TRUE(file.seek(tagOffset));
    QByteArray id3v1 = QByteArray("TAG") + QByteArray("Far away").leftJustified(30, '\0');
    id3v1 = id3v1.leftJustified(127, '\0') + char(255);
    ASSERT_EQ(file.write(id3v1), 128);
    file.close();

    const QJsonObject report = FileInfoReport(path);
    ASSERT_FALSE(report.contains("error")) << report.value("error").toString().toStdString();
    const QJsonObject id3v1Place = report.value("tags").toObject().value("ID3v1").toObject();
    EXPECT_EQ(id3v1Place.value("offset").toInteger(), tagOffset);
    EXPECT_EQ(id3v1Place.value("size").toInteger(), 128);
    EXPECT_EQ(report.value("audioEnd").toInteger(), tagOffset);
    EXPECT_EQ(report.value("properties").toObject().value("Title").toString(), "Far away");
}

// The stream facts as the stream holds them, and nothing for a file that holds no stream. The
// fixtures are made by FFmpeg, lame 3.100, flac, metaflac and mutagen, the audio positions read by
// ffprobe and mutagen; the Musepack SV7 header by hand (Debian's mpcenc writes only SV8).
TEST(FileInfoCommand, StreamFactsAreWhatTheStreamSays)
{
    QTemporaryDir folder;
    const auto path = [&folder](const char* AName) { return folder.filePath(AName); };
    ASSERT_EQ(TestSupport::Run("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-ac", "2",
                                          "-c:a", "pcm_s16le", path("tone.wav")})
                  .ExitCode, 0);
    ASSERT_EQ(TestSupport::Run("lame", {"--quiet", "-b", "128", path("tone.wav"), path("lame.mp3")}).ExitCode, 0);
    ASSERT_EQ(TestSupport::Run("flac", {"-s", "-f", path("tone.wav"), "-o", path("plain.flac")}).ExitCode, 0);
    ASSERT_TRUE(QFile::copy(path("plain.flac"), path("zero-gain.flac")));
    ASSERT_EQ(TestSupport::Run("metaflac", {"--set-tag=REPLAYGAIN_TRACK_GAIN=0.00 dB", path("zero-gain.flac")}).ExitCode, 0);
    // A WAV whose id3 chunk comes before its data chunk, as some taggers write it.
    ASSERT_TRUE(QFile::copy(path("tone.wav"), path("id3.wav")));
    const auto tagged = TestSupport::RunPython(
        "import sys\nfrom mutagen.wave import WAVE\nfrom mutagen.id3 import TIT2\n"
        "w = WAVE(sys.argv[1]); w.add_tags(); w.tags.add(TIT2(encoding=3, text='x' * 300)); w.save()\n"
        "d = open(sys.argv[1], 'rb').read(); i = d.index(b'id3 '); j = d.index(b'data')\n"
        "size = int.from_bytes(d[i + 4:i + 8], 'little'); chunk = d[i:i + 8 + size + (size & 1)]\n"
        "d = d[:i] + d[i + len(chunk):]; j = d.index(b'data'); d = d[:j] + chunk + d[j:]\n"
        "open(sys.argv[1], 'wb').write(d); print(d.index(b'data') + 8)\n",
        {path("id3.wav")});
    ASSERT_EQ(tagged.ExitCode, 0) << tagged.StandardError.toStdString();
    const qint64 wavDataStart = tagged.StandardOutput.trimmed().toLongLong();
    // Musepack SV7: "MP+" 7, 100 frames, profile 10 at 44.1 kHz, simple (not mid/side) stereo.
    QByteArray sv7 = QByteArray("MP+\x07", 4) + QByteArray("\x64\0\0\0", 4) + QByteArray(24, '\0');
    sv7[10] = char(0xA0);
    ASSERT_TRUE(TestSupport::WriteFile(path("sv7.mpc"), sv7 + QByteArray(4000, '\x11')));
    // Where the audio data begins, as ffprobe reads it: the position of the first audio packet.
    for (const auto& [name, codec] : std::vector<std::pair<const char*, QStringList>>{
             {"tone.ogg", {"-c:a", "libvorbis"}}, {"tone.opus", {"-c:a", "libopus"}}, {"tone.m4a", {"-c:a", "aac"}},
             {"faststart.m4a", {"-c:a", "aac", "-movflags", "+faststart"}}, {"tone.wma", {"-c:a", "wmav2"}}})
        ASSERT_EQ(TestSupport::Run("ffmpeg", QStringList{"-v", "error", "-i", path("tone.wav")} + codec + QStringList{path(name)})
                      .ExitCode, 0) << name;
    const auto firstPacket = [&path](const char* AName) {
        const auto probe = TestSupport::Run("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries", "packet=pos",
                                                        "-read_intervals", "%+#1", "-of", "csv=p=0", path(AName)});
        return QJsonValue(QString::fromUtf8(probe.StandardOutput).section(',', 0, 0).trimmed().toLongLong());
    };
    // An MP3's audio data begins with its first frame, the LAME frame (which ffprobe skips), right
    // after the ID3v2 tag.
    ASSERT_TRUE(QFile::copy(path("lame.mp3"), path("id3.mp3")));
    const auto id3Size = TestSupport::RunPython("import sys\nfrom mutagen.id3 import ID3, TIT2\n"
                                                "t = ID3(); t.add(TIT2(encoding=3, text='x')); t.save(sys.argv[1])\n"
                                                "print(ID3(sys.argv[1]).size)\n",
                                                {path("id3.mp3")});
    ASSERT_EQ(id3Size.ExitCode, 0) << id3Size.StandardError.toStdString();
    for (const char* empty : {"empty.flac", "empty.m4a", "empty.wav", "empty.mp3"})
        ASSERT_TRUE(TestSupport::WriteFile(path(empty), QByteArray()));

    struct TCase
    {
        const char* File;
        const char* Fact;   // a key of "stream", or "audioStart", "trackGain", "error"
        QJsonValue Value;   // undefined: the fact is absent
    };
    const TCase cases[] = {
        {"lame.mp3", "profile", "LAME 3.100"},
        {"lame.mp3", "channels", 2},
        {"sv7.mpc", "channels", 2},
        {"id3.wav", "audioStart", wavDataStart},
        {"tone.wav", "audioStart", firstPacket("tone.wav")},
        {"plain.flac", "audioStart", firstPacket("plain.flac")},
        {"tone.ogg", "audioStart", firstPacket("tone.ogg")},
        {"tone.opus", "audioStart", firstPacket("tone.opus")},
        {"tone.m4a", "audioStart", firstPacket("tone.m4a")},
        {"faststart.m4a", "audioStart", firstPacket("faststart.m4a")},
        {"tone.wma", "audioStart", firstPacket("tone.wma")},
        {"id3.mp3", "audioStart", id3Size.StandardOutput.trimmed().toLongLong()},
        {"id3.wav", "channels", 2},
        {"plain.flac", "trackGain", QJsonValue::Undefined},
        {"zero-gain.flac", "trackGain", 0.0},
        {"empty.flac", "error", "not a supported audio file"},
        {"empty.m4a", "error", "not a supported audio file"},
        {"empty.wav", "error", "not a supported audio file"},
        {"empty.mp3", "error", "not a supported audio file"},
        {"empty.mp3", "channels", QJsonValue::Undefined},
        {"empty.flac", "format", QJsonValue::Undefined},
    };
    for (const TCase& c : cases) {
        const QJsonObject report = FileInfoReport(path(c.File));
        const QJsonObject stream = report.value("stream").toObject();
        const QString fact = c.Fact;
        const QJsonValue value = fact == "audioStart" || fact == "error" ? report.value(fact)
                                 : fact == "trackGain" ? report.value("replayGain").toObject().value(fact)
                                                       : stream.value(fact);
        EXPECT_EQ(value, c.Value) << c.File << " " << c.Fact << ": "
                                  << QJsonDocument(report).toJson(QJsonDocument::Compact).toStdString();
    }
    // The command fails when any file had an error, and still reports every file.
    const auto run = TestSupport::Run(TestSupport::BuildDir() + "/telvane-audio-converter",
                                      {"-info", path("plain.flac"), path("empty.flac")});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.StandardOutput.trimmed().split('\n').size(), 2);
}

} // namespace
