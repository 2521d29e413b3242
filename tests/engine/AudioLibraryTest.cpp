/*
 * Exercises TAudioLibrary as a BASS-style decoder and encoder. It decodes sources of several
 * formats to 16-bit PCM and checks the error codes set on failure and the texts the helper
 * functions give them. It also checks the list of WMA bit rates and pipes a decoded stream into an
 * outside command. Sources are made in a temporary folder with MakeSource, and streams are created
 * only after Init.
 */
#include "EngineTestFixtures.h"

#include "engine/AudioLibraryUnit.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace EngineFixtures;

namespace {

TEST(AudioLibrary, DecodesToSixteenBitPCMAtTheSourcesRateAndChannels)
{
    QTemporaryDir folder;
    struct TCase
    {
        const char* Name;
        int Rate;
        int Channels;
    };
    // Each case differs in container, rate and channel count, which checks that decoding keeps the
    // source's format instead of the 44100 given to Init.
    for (const TCase& c : {TCase{"a.flac", 48000, 1}, TCase{"b.ogg", 22050, 2}, TCase{"c.wv", 44100, 2}}) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(MakeSource(folder.filePath(c.Name), 1.0, c.Rate, c.Channels));
        TAudioLibrary library;
        ASSERT_TRUE(library.Init(-1, 44100, 0, nullptr));
        const HSTREAM stream = library.StreamCreateFile(false, folder.filePath(c.Name), 0, 0, BASS_STREAM_DECODE | BASS_UNICODE);
        ASSERT_NE(stream, 0u);
        EXPECT_EQ(library.ChannelGetInfo(stream).Frequency, c.Rate);
        EXPECT_EQ(library.ChannelGetInfo(stream).Channels, c.Channels);
        // One second of 16-bit audio is rate × channels × 2 bytes, for example 48000 × 1 × 2 =
        // 96,000 for the mono FLAC.
        const qint64 expectedBytes = qint64(c.Rate) * c.Channels * 2;
        EXPECT_EQ(library.ChannelGetLength(stream, BASS_POS_BYTE), expectedBytes);
        EXPECT_DOUBLE_EQ(library.ChannelBytes2Seconds(stream, expectedBytes), 1.0);
        char buffer[20000];
        qint64 total = 0;
        // Reads until the stream reports stopped, checking after each read that the byte position
        // equals the bytes taken so far.
        while (library.ChannelIsActive(stream) != BASS_ACTIVE_STOPPED) {
            const int count = library.ChannelGetData(stream, buffer, sizeof buffer);
            ASSERT_GE(count, 0);
            // Blocks are full until the last one.
            if (library.ChannelIsActive(stream) != BASS_ACTIVE_STOPPED) {
                // A full block is the buffer rounded down to whole frames. 20,000 divides by both
                // 2 and 4, so here every block but the last is 20,000 bytes.
                EXPECT_EQ(count, int(sizeof buffer - sizeof buffer % (c.Channels * 2)));
            }
            total += count;
            EXPECT_EQ(library.ChannelGetPosition(stream, BASS_POS_BYTE), total);
        }
        EXPECT_EQ(total, expectedBytes);
        // A read past the end returns -1 and sets BASS_ERROR_ENDED, not another zero-length block.
        EXPECT_EQ(library.ChannelGetData(stream, buffer, sizeof buffer), -1);
        EXPECT_EQ(library.ErrorGetCode(), BASS_ERROR_ENDED);
        EXPECT_TRUE(library.StreamFree(stream));
    }
}

TEST(AudioLibrary, ErrorCodesAndTheirTexts)
{
    QTemporaryDir folder;
    TAudioLibrary library;
    // Before Init every stream creation fails with BASS_ERROR_INIT, whatever the path.
    EXPECT_EQ(library.StreamCreateFile(false, "/nonexistent.flac", 0, 0, BASS_STREAM_DECODE), 0u);
    EXPECT_EQ(library.ErrorGetCode(), BASS_ERROR_INIT);
    ASSERT_TRUE(library.Init(-1, 44100, 0, nullptr));
    EXPECT_FALSE(library.Init(-1, 44100, 0, nullptr));
    EXPECT_EQ(library.ErrorGetCode(), BASS_ERROR_ALREADY);

    EXPECT_EQ(library.StreamCreateFile(false, folder.filePath("missing.flac"), 0, 0, BASS_STREAM_DECODE), 0u);
    EXPECT_EQ(library.ErrorGetCode(), BASS_ERROR_FILEOPEN);
    ASSERT_TRUE(TestSupport::WriteFile(folder.filePath("text.mp3"), "this is not audio at all\n"));
    EXPECT_EQ(library.StreamCreateFile(false, folder.filePath("text.mp3"), 0, 0, BASS_STREAM_DECODE), 0u);
    EXPECT_EQ(library.ErrorGetCode(), BASS_ERROR_FILEFORM);
    // 12345 was never handed out as a handle, so the call returns -1 with BASS_ERROR_HANDLE.
    EXPECT_EQ(library.ChannelGetLength(12345, BASS_POS_BYTE), -1);
    EXPECT_EQ(library.ErrorGetCode(), BASS_ERROR_HANDLE);

    EXPECT_EQ(StreamErrorReason(BASS_ERROR_FILEOPEN), "The file could not be opened.");
    EXPECT_EQ(StreamErrorReason(BASS_ERROR_CODEC), "The file uses a codec that's not available/supported.");
    // The error-text helpers differ for unknown codes: StreamErrorReason gives an empty text,
    // InitErrorReason falls back to "Code: " and the number, and PluginErrorName gives names only
    // to the codes it knows.
    EXPECT_EQ(StreamErrorReason(99), "");
    EXPECT_EQ(InitErrorReason(BASS_ERROR_DX), "DirectX (or ALSA) is not installed.");
    EXPECT_EQ(InitErrorReason(77), "Code: 77");
    EXPECT_EQ(PluginErrorName(BASS_ERROR_VERSION), "BASS_ERROR_VERSION");
    EXPECT_EQ(PluginErrorName(BASS_ERROR_MEM), "");
}

TEST(AudioLibrary, WMARateListHoldsConstantRatesOnly)
{
    // The list asked for with no flags must contain 128000 and be in ascending order. With the VBR
    // flag the list is empty.
    const std::vector<int> rates = TAudioLibrary::WMAEncodeGetRates(44100, 2, 0);
    ASSERT_FALSE(rates.empty());
    EXPECT_NE(std::find(rates.begin(), rates.end(), 128000), rates.end());
    EXPECT_TRUE(std::is_sorted(rates.begin(), rates.end()));
    EXPECT_TRUE(TAudioLibrary::WMAEncodeGetRates(44100, 2, BASS_WMA_ENCODE_RATES_VBR).empty());
}

// The encoders read a WAV header whose sizes say "unknown" and then PCM until their input ends.
TEST(AudioLibrary, EncoderGetsTheWholeStreamOnItsInput)
{
    QTemporaryDir folder;
    ASSERT_TRUE(MakeSource(folder.filePath("in.flac"), 1.0));
    TAudioLibrary library;
    ASSERT_TRUE(library.Init(-1, 44100, 0, nullptr));
    const HSTREAM stream = library.StreamCreateFile(false, folder.filePath("in.flac"), 0, 0, BASS_STREAM_DECODE);
    TEncoderCommand copy;
    copy.Program = "/bin/sh";
    // sh -c passes the next argument as $0, so cat writes everything on its input to piped.wav.
    copy.Arguments = QStringList{"-c", "cat > \"$0\"", folder.filePath("piped.wav")};
    ASSERT_NE(library.EncodeStart(stream, copy, BASS_ENCODE_AUTOFREE), 0u);
    char buffer[20000];
    while (library.ChannelIsActive(stream) != BASS_ACTIVE_STOPPED) {
        library.ChannelGetData(stream, buffer, sizeof buffer);
        ASSERT_EQ(library.EncodeIsActive(stream), BASS_ACTIVE_PLAYING);
    }
    EXPECT_TRUE(library.EncodeStop(stream));
    const QByteArray piped = TestSupport::ReadFile(folder.filePath("piped.wav"));
    // A 44-byte WAV header plus one second of 16-bit stereo at 44.1 kHz: 44 + 176,400 = 176,444
    // bytes.
    ASSERT_EQ(piped.size(), 44 + 44100 * 4);
    // The RIFF size at offset 4 and the data size at offset 40 are both all ones, which marks them
    // unknown, since the encoder is started before the length is known.
    EXPECT_EQ(piped.mid(4, 4), QByteArray(4, '\xff'));
    EXPECT_EQ(piped.mid(40, 4), QByteArray(4, '\xff'));
    EXPECT_EQ(Probe(folder.filePath("piped.wav")).Codec, "pcm_s16le");
}

} // namespace
