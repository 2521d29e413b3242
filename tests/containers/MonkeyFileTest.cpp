/*
 * Builds Monkey's Audio files byte by byte from a TMonkeyLayout and checks what
 * TOSKAudioFileMonkeyFile reads from them. MonkeyFile writes either the newer descriptor and
 * header or the old 36-byte header, then a seek table and filler for the frame data. Two of these
 * files also go to ffprobe, whose figures are the reference. The other tests change one field at a
 * time to check profile names, the old header's flags, a leading ID3v2 tag and which headers are
 * rejected.
 */
#include "taglib/containers/streams/OSKAudioFileMonkeyFileUnit.h"

#include "taglib/model/RoundingUnit.h"
#include "containers/MediaFixtures.h"
#include "containers/StreamPropertiesTestSupport.h"
#include "containers/SyntheticStreams.h"

#include <gtest/gtest.h>

namespace {

using namespace MediaFixtures;
using StreamPropertiesTestSupport::LoadBytes;
using StreamPropertiesTestSupport::LoadFile;
using SyntheticStreams::PutLE16;
using SyntheticStreams::PutLE32;

// No encoder for Monkey's Audio is at hand, so the files are built from the published layout:
// descriptor and header (3.98 and later) or the old header, a seek table and filler for the
// frames. ffprobe reads them, which checks the layout independently.
struct TMonkeyLayout
{
    // Picks the form MonkeyFile writes: 3980 and above gives the descriptor and new header,
    // anything lower the old header.
    uint16_t Version = 3990;
    uint16_t CompressionLevel = 2000;
    uint16_t Flags = 0;
    uint32_t BlocksPerFrame = 73728; // newer files only; older ones derive it from the version
    // Blocks in the last frame: with 3 frames of 73728 the first test expects 73728 * 2 + 1000 =
    // 148456 samples.
    uint32_t FinalFrameBlocks = 1000;
    uint32_t TotalFrames = 3;
    uint16_t Bits = 16;              // newer files only; older ones use the flags
    uint16_t Channels = 2;
    uint32_t SampleRate = 44100;
    // Written only into the old header.
    uint32_t PeakLevel = 0;
    // Size of the filler standing for the frames; the new descriptor also records it. The default
    // file is 76 + 12 + 30000 = 30088 bytes.
    int AudioBytes = 30000;
};

// One little-endian offset per frame, 10000 bytes apart from AAudioStart: 88, 10088, 20088 for the
// default layout. The step is fixed and matches AudioBytes / TotalFrames only for the two layouts
// used here.
QByteArray SeekTable(const TMonkeyLayout& ALayout, int AAudioStart)
{
    QByteArray table(int(ALayout.TotalFrames) * 4, '\0');
    for (uint32_t frame = 0; frame < ALayout.TotalFrames; ++frame)
        PutLE32(table, int(frame) * 4, uint32_t(AAudioStart + int(frame) * 10000));
    return table;
}

QByteArray MonkeyFile(const TMonkeyLayout& ALayout)
{
    QByteArray head;
    if (ALayout.Version >= 3980) {
        // A 52-byte descriptor and then the 24-byte header, which starts at offset 52; fields not
        // set stay zero.
        head = QByteArray(52 + 24, '\0');
        head.replace(0, 4, "MAC ");
        PutLE16(head, 4, ALayout.Version);
        PutLE32(head, 8, 52);                             // descriptor bytes
        PutLE32(head, 12, 24);                            // header bytes
        PutLE32(head, 16, ALayout.TotalFrames * 4);       // seek-table bytes
        PutLE32(head, 24, uint32_t(ALayout.AudioBytes));  // frame-data bytes
        PutLE16(head, 52, ALayout.CompressionLevel);
        PutLE16(head, 54, ALayout.Flags);
        PutLE32(head, 56, ALayout.BlocksPerFrame);
        PutLE32(head, 60, ALayout.FinalFrameBlocks);
        PutLE32(head, 64, ALayout.TotalFrames);
        PutLE16(head, 68, ALayout.Bits);
        PutLE16(head, 70, ALayout.Channels);
        PutLE32(head, 72, ALayout.SampleRate);
    } else {
        // The old header has no Bits or BlocksPerFrame field, so those members are not written.
        head = QByteArray(36, '\0');
        head.replace(0, 4, "MAC ");
        PutLE16(head, 4, ALayout.Version);
        PutLE16(head, 6, ALayout.CompressionLevel);
        PutLE16(head, 8, ALayout.Flags);
        PutLE16(head, 10, ALayout.Channels);
        PutLE32(head, 12, ALayout.SampleRate);
        PutLE32(head, 24, ALayout.TotalFrames);
        PutLE32(head, 28, ALayout.FinalFrameBlocks);
        PutLE32(head, 32, ALayout.PeakLevel);
    }
    // Audio starts after header and seek table: 76 + 3 * 4 = 88 by default, 36 + 2 * 4 = 44 for
    // OldLayout.
    const int audioStart = head.size() + int(ALayout.TotalFrames) * 4;
    return head + SeekTable(ALayout, audioStart) + QByteArray(ALayout.AudioBytes, '\x33');
}

// The test expects 294912 + 500 samples from these 2 frames, so the reader must take the first
// frame's block count from the version and level, since the old header holds none.
TMonkeyLayout OldLayout()
{
    TMonkeyLayout layout;
    layout.Version = 3970;
    layout.CompressionLevel = 3000;
    layout.Flags = (1 << 3) | (1 << 4) | (1 << 5); // 24 bits, no WAV header, peak level
    layout.TotalFrames = 2;
    layout.FinalFrameBlocks = 500;
    layout.Channels = 1;
    layout.SampleRate = 48000;
    layout.PeakLevel = 12345;
    layout.AudioBytes = 20000;
    return layout;
}

TEST(MonkeyFile, HandMadeHeadersAgreeWithFfprobe)
{
    struct TCase
    {
        QString Name;
        TMonkeyLayout Layout;
        QString Version;
        QString Profile;
        int64_t TotalSamples;
        uint32_t Bits;
    };
    const TCase cases[] = {
        {"monkey-3990.ape", TMonkeyLayout(), "Monkey Audio (v. 3.99)", "Normal", 73728 * 2 + 1000, 16},
        {"monkey-3970.ape", OldLayout(), "Monkey Audio (v. 3.97)", "High", 294912 + 500, 24},
    };
    for (const TCase& item : cases) {
        SCOPED_TRACE(item.Name.toStdString());
        const QString path = FixtureDir() + "/" + item.Name;
        ASSERT_TRUE(TestSupport::WriteFile(path, MonkeyFile(item.Layout)));
        const TProbe probe = Probe(path);
        TOSKAudioFileMonkeyFile reader;
        LoadFile(reader, path);
        ASSERT_TRUE(reader.Exists());
        EXPECT_EQ(reader.FileType(), "APE");
        EXPECT_TRUE(reader.IsVBR());
        EXPECT_EQ(reader.Version(), item.Version);
        EXPECT_EQ(reader.ProfileName(), item.Profile);
        EXPECT_EQ(reader.TotalSamples(), item.TotalSamples);
        EXPECT_EQ(reader.BitsPerSample(), item.Bits);
        EXPECT_EQ(int(reader.SampleRate()), probe.SampleRate);
        EXPECT_EQ(int(reader.Channels()), probe.Channels);
        EXPECT_NEAR(reader.ExactDuration(), probe.Duration, 1e-5);
        EXPECT_EQ(reader.Duration(), RoundToUnsigned(probe.Duration));
        EXPECT_EQ(reader.Bitrate(), 0u); // until the tags around the stream are known
        // The test then expects the file size less the second argument, over the exact duration.
        // Default file: (30088 - 100) * 8 / (148456 / 44100) / 1000 ≈ 71.27, rounded to 71.
        reader.RecalcualteBitrate(0, 100, 0);
        EXPECT_EQ(reader.Bitrate(), RoundToUnsigned((QFileInfo(path).size() - 100) * 8.0 / reader.ExactDuration() / 1000));
    }
}

TEST(MonkeyFile, OldHeaderFlags)
{
    TOSKAudioFileMonkeyFile reader;
    LoadBytes(reader, MonkeyFile(OldLayout()));
    EXPECT_TRUE(reader.HasPeakLevel());
    EXPECT_EQ(reader.PeakLevel(), 12345u);
    EXPECT_TRUE(reader.WavNotStored());
    EXPECT_FALSE(reader.HasSeekElements());
}

TEST(MonkeyFile, CompressionLevelNames)
{
    struct TCase
    {
        uint16_t Level;
        QString Name;
    };
    // 2500 and 7000 have no name and come back as their number.
    for (const TCase& item : {TCase{1000, "Fast"}, TCase{4000, "Extra High"}, TCase{5000, "Insane"},
                              TCase{6000, "BrainDead"}, TCase{2500, "2500"}, TCase{7000, "7000"}}) {
        TMonkeyLayout layout;
        layout.CompressionLevel = item.Level;
        TOSKAudioFileMonkeyFile reader;
        LoadBytes(reader, MonkeyFile(layout));
        EXPECT_EQ(reader.ProfileName(), item.Name) << item.Level;
    }
}

TEST(MonkeyFile, AfterALeadingTag)
{
    const QByteArray tag = ID3v2Tag(300);
    TOSKAudioFileMonkeyFile reader;
    // ID3v2Tag(300) is 300 bytes in all, so the magic stands at the offset passed.
    LoadBytes(reader, tag + MonkeyFile(TMonkeyLayout()), tag.size());
    ASSERT_TRUE(reader.Exists());
    EXPECT_EQ(reader.SampleRate(), 44100u);
}

TEST(MonkeyFile, InvalidOrShortHeadersDoNotExist)
{
    TMonkeyLayout noSamples;
    noSamples.TotalFrames = 0;
    TMonkeyLayout noRate;
    noRate.SampleRate = 0;
    // Empty, magic only, magic and two more bytes, cut inside the new header, zero frames, zero
    // sample rate and a wrong magic must all be rejected.
    const QByteArray cases[] = {
        QByteArray(), QByteArray("MAC "), QByteArray("MAC \xa6\x0f", 6), MonkeyFile(TMonkeyLayout()).left(40),
        MonkeyFile(noSamples), MonkeyFile(noRate), "FLAC" + MonkeyFile(TMonkeyLayout()).mid(4),
    };
    for (const QByteArray& data : cases) {
        TOSKAudioFileMonkeyFile reader;
        LoadBytes(reader, data);
        EXPECT_FALSE(reader.Exists()) << data.left(8).toHex().toStdString();
    }
    TOSKAudioFileMonkeyFile lowerCase;
    // The test expects a lower-case magic to be accepted.
    LoadBytes(lowerCase, "mac " + MonkeyFile(TMonkeyLayout()).mid(4));
    EXPECT_TRUE(lowerCase.Exists());
}

} // namespace
