// WavPack files FFmpeg's decoder refuses (a channel mask naming fewer channels than the stream
// has) are decoded through wvunpack at their own resolution and convert like any other source.
#include "engine/AudioDecodeStreamUnit.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace {

// The WAVE header, the tone generator and the length check all share these values, so one second
// of audio is 44100 frames of four samples.
constexpr int Rate = 44100;
constexpr int Channels = 4;

// Emits the low ABytes bytes of AValue, lowest first. For example, 0x12345678 with 2 bytes gives
// 0x78 0x34 0x12 0x56 order truncated to 78 56.
QByteArray LittleEndian(quint32 AValue, int ABytes)
{
    QByteArray bytes;
    for (int i = 0; i < ABytes; ++i)
        bytes += static_cast<char>((AValue >> (8 * i)) & 0xFF);
    return bytes;
}

// One second of four different tones, as samples of ABits bits.
QByteArray Tones(int ABits)
{
    QByteArray pcm;
    for (int frame = 0; frame < Rate; ++frame)
        for (int channel = 0; channel < Channels; ++channel) {
            const double value = 0.5 * std::sin(2 * M_PI * 220.0 * (channel + 1) * frame / Rate);
            // Full scale is (1 << (bits - 1)) - 1, that is 32767 at 16 bits and 8388607 at 24, and
            // the 0.5 factor keeps peaks near half of it. Each channel gets its own frequency:
            // 220, 440, 660 and 880 Hz.
            const auto sample = static_cast<qint32>(std::lround(value * ((1 << (ABits - 1)) - 1)));
            // A negative sample becomes its two's-complement bit pattern, and only the low bits/8
            // bytes are kept, so the sign survives. For example, -1 at 16 bits is written as FF
            // FF.
            pcm += LittleEndian(static_cast<quint32>(sample), ABits / 8);
        }
    return pcm;
}

// A WAVE_FORMAT_EXTENSIBLE file of four channels whose mask names only front left and right.
QByteArray MaskedWave(const QByteArray& APCM, int ABits)
{
    // Bytes per frame across all channels. At 24 bits this is 4 * 3 = 12, and the byte rate is
    // 44100 * 12.
    const int blockAlign = Channels * ABits / 8;
    const QByteArray format = LittleEndian(0xFFFE, 2) + LittleEndian(Channels, 2) + LittleEndian(Rate, 4)
                              + LittleEndian(Rate * blockAlign, 4) + LittleEndian(blockAlign, 2)
                              + LittleEndian(ABits, 2) + LittleEndian(22, 2) + LittleEndian(ABits, 2)
                              + LittleEndian(0x3, 4) + QByteArray::fromHex("0100000000001000800000aa00389b71");
    // The data chunk's size field is the exact PCM length, so a decoder reads back exactly the
    // bytes Tones produced.
    const QByteArray body = "WAVE" + QByteArray("fmt ") + LittleEndian(format.size(), 4) + format + "data"
                            + LittleEndian(APCM.size(), 4) + APCM;
    // The RIFF size counts everything after its own field, which is the whole body starting with
    // "WAVE".
    return "RIFF" + LittleEndian(body.size(), 4) + body;
}

QString MaskedWavPack(const QTemporaryDir& AFolder, int ABits, const QByteArray& APCM)
{
    const QString wav = AFolder.filePath(QString("mask_fewer_than_channels_%1bit.wav").arg(ABits));
    // The wavpack output sits beside the WAV file under the same name with the .wv extension.
    const QString wavpack = QString(wav).replace(".wav", ".wv");
    EXPECT_TRUE(TestSupport::WriteFile(wav, MaskedWave(APCM, ABits)));
    // EXPECT rather than ASSERT, so a failed encode still returns the path and the test goes on to
    // report the decode results.
    EXPECT_EQ(TestSupport::Run("wavpack", {"-q", "-y", wav, "-o", wavpack}).ExitCode, 0);
    return wavpack;
}

TEST(WavPackUnpacker, FilesFFmpegRefusesDecodeThroughWvunpack)
{
    QTemporaryDir folder;
    for (const int bits : {16, 24}) {
        SCOPED_TRACE(bits);
        const QByteArray pcm = Tones(bits);
        const QString source = MaskedWavPack(folder, bits, pcm);
        // The fixture shows the fault: FFmpeg decodes nothing of it.
        const auto ffmpeg = TestSupport::Run("ffmpeg", {"-nostdin", "-v", "error", "-i", source, "-f", "null", "-"});
        EXPECT_TRUE(ffmpeg.StandardError.contains("Channel mask does not match")) << ffmpeg.StandardError.constData();

        TAudioDecodeStream stream(source);
        EXPECT_EQ(stream.SampleRate(), Rate);
        EXPECT_EQ(stream.Channels(), Channels);
        EXPECT_EQ(stream.BitsPerSample(), bits);
        // The length is rate times channels times bytes per sample. For example, at 24 bits 44100
        // * 4 * 3 = 529200 bytes.
        EXPECT_EQ(stream.LengthInBytes(), qint64(Rate) * Channels * bits / 8);
        QByteArray decoded;
        // 30000 bytes is a whole number of frames at both depths: 3750 frames of 8 bytes, or 2500
        // frames of 12.
        char buffer[30000];
        while (!stream.Ended()) {
            const int count = stream.Read(reinterpret_cast<uint8_t*>(buffer), sizeof buffer);
            // Every read must end on a frame boundary so that no sample is split between reads.
            ASSERT_EQ(count % stream.BytesPerFrame(), 0);
            // A zero-byte read ends the loop even if Ended() has not yet turned true, so the loop
            // cannot spin for ever.
            if (count == 0)
                break;
            decoded.append(buffer, count);
        }
        // The decoded bytes must equal the generated samples exactly, at the source's own bit
        // depth.
        EXPECT_TRUE(decoded == pcm) << decoded.size();
    }
}

// Ogg takes the four channels; MP3 takes two, so the source is mixed down and the file marked.
TEST(WavPackUnpacker, ARefusedSourceConverts)
{
    QTemporaryDir folder;
    const QString source = MaskedWavPack(folder, 24, Tones(24));
    // Each case gives the format, the expected exit code and the channel count that ffprobe should
    // report. A down-mix makes the run exit with 1 even though the output file is written.
    for (const auto& [format, exitCode, channels] : {std::tuple{"ogg", 0, "4"}, std::tuple{"mp3", 1, "2"}}) {
        SCOPED_TRACE(format);
        const QString output = folder.filePath(QString("out-") + format);
        const auto run = TestSupport::Run(TestSupport::BuildDir() + "/telvane-audio-converter",
                                          {"-convert", "--format", format, "--gain", "off", "--output-folder", output,
                                           source});
        EXPECT_EQ(run.ExitCode, exitCode) << run.StandardOutput.constData();
        EXPECT_EQ(run.StandardOutput.contains("down-mixed"), exitCode == 1) << run.StandardOutput.constData();
        // The output is named after the source without its extension, for example
        // mask_fewer_than_channels_24bit.mp3, inside a separate folder for each format.
        const QString result = output + "/" + QFileInfo(source).completeBaseName() + "." + format;
        const auto probe = TestSupport::Run("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                                        "stream=channels", "-of", "default=nw=1:nk=1", result});
        EXPECT_EQ(probe.StandardOutput.trimmed(), channels);
    }
}

} // namespace
