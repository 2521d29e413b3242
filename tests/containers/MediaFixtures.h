#pragma once

// Audio fixtures made with real encoders (ffmpeg, lame, mpcenc, wavpack) and read back with
// ffprobe. Each fixture is made once per build folder and shared by the test processes, which
// CTest starts one per test case; a fixture appears under its name only when complete.

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace MediaFixtures {

inline QString FixtureDir()
{
    const QString dir = TestSupport::BuildDir() + "/test-fixtures/stream-properties";
    QDir().mkpath(dir);
    return dir;
}

// Runs AProgram with AArguments in which "%OUT%" stands for the output file, unless the fixture
// AName already exists. Returns its path; fails the test when the program fails.
inline QString Make(const QString& AName, const QString& AProgram, const QStringList& AArguments)
{
    const QString path = FixtureDir() + "/" + AName;
    if (QFileInfo::exists(path))
        return path;
    const QString temporary =
        FixtureDir() + QStringLiteral("/tmp-%1-%2").arg(QCoreApplication::applicationPid()).arg(AName);
    QStringList arguments = AArguments;
    arguments.replaceInStrings("%OUT%", temporary);
    const TestSupport::ProgramOutput output = TestSupport::Run(AProgram, arguments);
    if (output.ExitCode != 0 || !QFileInfo::exists(temporary)) {
        ADD_FAILURE() << "could not make " << AName.toStdString() << " with " << AProgram.toStdString() << ": "
                      << output.StandardError.toStdString();
        QFile::remove(temporary);
        return path;
    }
    if (!QFile::rename(temporary, path)) // another test process made it first
        QFile::remove(temporary);
    return path;
}

// A sine tone as 16-bit PCM WAV.
inline QString SineWav(int ASampleRate, int AChannels, double ASeconds)
{
    const QString name = QStringLiteral("sine-%1-%2ch-%3s.wav").arg(ASampleRate).arg(AChannels).arg(ASeconds);
    return Make(name, "ffmpeg",
                {"-v", "error", "-y", "-f", "lavfi", "-i",
                 QStringLiteral("sine=frequency=440:duration=%1:sample_rate=%2").arg(ASeconds).arg(ASampleRate), "-ac",
                 QString::number(AChannels), "-c:a", "pcm_s16le", "-f", "wav", "%OUT%"});
}

inline QString Lame(const QString& AName, const QStringList& ASwitches, const QString& AWav)
{
    return Make(AName, "lame", QStringList{"--quiet"} + ASwitches + QStringList{AWav, "%OUT%"});
}

// ffmpeg encoding AWav with the codec switches, the container chosen by AFormat.
inline QString Ffmpeg(const QString& AName, const QString& AWav, const QStringList& ACodec, const QString& AFormat)
{
    return Make(AName, "ffmpeg",
                QStringList{"-v", "error", "-y", "-i", AWav} + ACodec + QStringList{"-f", AFormat, "%OUT%"});
}

inline QString MpcEnc(const QString& AName, const QStringList& ASwitches, const QString& AWav)
{
    return Make(AName, "mpcenc", QStringList{"--silent", "--overwrite"} + ASwitches + QStringList{AWav, "%OUT%"});
}

inline QString WavPack(const QString& AName, const QStringList& ASwitches, const QString& AWav)
{
    return Make(AName, "wavpack", QStringList{"-q", "-y"} + ASwitches + QStringList{AWav, "-o", "%OUT%"});
}

// The MPEG files the stream readers are checked on. Two seconds of audio each.
inline QString LameCBR() { return Lame("lame-cbr128.mp3", {"-b", "128"}, SineWav(44100, 2, 2)); }
inline QString LameVBR() { return Lame("lame-v2.mp3", {"-V", "2"}, SineWav(44100, 2, 2)); }
inline QString LameABR() { return Lame("lame-abr128.mp3", {"--abr", "128"}, SineWav(44100, 2, 2)); }
inline QString LameMono() { return Lame("lame-mono64.mp3", {"-m", "m", "-b", "64"}, SineWav(44100, 1, 2)); }
inline QString LameMPEG2() { return Lame("lame-mpeg2.mp3", {"-b", "64"}, SineWav(22050, 2, 2)); }
inline QString LameMPEG25() { return Lame("lame-mpeg25.mp3", {"-b", "32"}, SineWav(11025, 1, 2)); }
inline QString FfmpegMP2()
{
    return Ffmpeg("ffmpeg-192.mp2", SineWav(44100, 2, 2), {"-c:a", "mp2", "-b:a", "192k"}, "mp2");
}
// An MP3 without any Xing/Info header, behind an ID3v2 tag that ffmpeg adds.
inline QString FfmpegRawMP3()
{
    return Ffmpeg("ffmpeg-raw160.mp3", SineWav(44100, 2, 2), {"-c:a", "libmp3lame", "-b:a", "160k", "-write_xing", "0"},
                  "mp3");
}

// A copy of AFile with APrefix before its bytes, or cut to ALength bytes (-1 keeps all).
inline QString Derived(const QString& AName, const QString& AFile, const QByteArray& APrefix, qint64 ALength = -1,
                       const QByteArray& ASuffix = QByteArray())
{
    const QString path = FixtureDir() + "/" + AName;
    if (QFileInfo::exists(path))
        return path;
    QByteArray data = TestSupport::ReadFile(AFile);
    if (ALength >= 0)
        data.truncate(ALength);
    const QString temporary =
        FixtureDir() + QStringLiteral("/tmp-%1-%2").arg(QCoreApplication::applicationPid()).arg(AName);
    EXPECT_TRUE(TestSupport::WriteFile(temporary, APrefix + data + ASuffix));
    if (!QFile::rename(temporary, path))
        QFile::remove(temporary);
    return path;
}

// A minimal ID3v2.3 tag of ASize bytes in all (header included), filled with padding.
inline QByteArray ID3v2Tag(int ASize)
{
    const int body = ASize - 10;
    QByteArray tag("ID3\x03\x00\x00", 6);
    tag.append(char((body >> 21) & 0x7F)).append(char((body >> 14) & 0x7F));
    tag.append(char((body >> 7) & 0x7F)).append(char(body & 0x7F));
    tag.append(QByteArray(body, '\0'));
    return tag;
}

// The size of a leading ID3v2 tag (header and footer included), or 0.
inline qint64 LeadingID3v2Size(const QString& AFile)
{
    const QByteArray header = TestSupport::ReadFile(AFile).left(10);
    if (header.size() < 10 || !header.startsWith("ID3"))
        return 0;
    const auto byte = [&](int AIndex) { return static_cast<qint64>(static_cast<uint8_t>(header[AIndex])); };
    const qint64 body = (byte(6) << 21) | (byte(7) << 14) | (byte(8) << 7) | byte(9);
    return 10 + body + ((byte(5) & 0x10) ? 10 : 0);
}

struct TProbe
{
    double Duration = 0;
    qint64 BitRate = 0;       // bit/s, the container's figure
    qint64 StreamBitRate = 0; // bit/s, the audio stream's own figure
    int SampleRate = 0;
    int Channels = 0;
};

// What ffprobe reports for the first audio stream and the container.
inline TProbe Probe(const QString& AFile)
{
    const TestSupport::ProgramOutput output =
        TestSupport::Run("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                     "format=duration,bit_rate:stream=sample_rate,channels,bit_rate", "-of", "json", AFile});
    EXPECT_EQ(output.ExitCode, 0) << output.StandardError.toStdString();
    const QJsonObject root = QJsonDocument::fromJson(output.StandardOutput).object();
    const QJsonObject format = root.value("format").toObject();
    const QJsonObject stream = root.value("streams").toArray().first().toObject();
    TProbe probe;
    probe.Duration = format.value("duration").toString().toDouble();
    probe.BitRate = format.value("bit_rate").toString().toLongLong();
    probe.StreamBitRate = stream.value("bit_rate").toString().toLongLong();
    probe.SampleRate = stream.value("sample_rate").toString().toInt();
    probe.Channels = stream.value("channels").toInt();
    return probe;
}

// The length of the audio as ffmpeg decodes it, in seconds.
inline double DecodedSeconds(const QString& AFile, int ASampleRate, int AChannels)
{
    const TestSupport::ProgramOutput output =
        TestSupport::Run("ffmpeg", {"-v", "error", "-i", AFile, "-f", "s16le", "-c:a", "pcm_s16le", "-"});
    EXPECT_EQ(output.ExitCode, 0) << output.StandardError.toStdString();
    return static_cast<double>(output.StandardOutput.size()) / (2.0 * AChannels * ASampleRate);
}

} // namespace MediaFixtures
