/*
 * Exercises the stream readers returned by EveryReader through the LoadBytes and LoadFile helpers,
 * which place a file or an in-memory buffer at an offset before calling LoadFromStream. The
 * damaged inputs come from encoder fixtures: each is cut short, has bits flipped, or is replaced
 * by foreign bytes. Each reader must return with a size that matches the data and a bounded
 * channel count. Other tests check that a second load leaves nothing of the first, that each
 * reader rejects streams from other formats, that the unknown-file reader reports nothing but the
 * size, and how the base class packs a file's modification time.
 */
#include "taglib/containers/streams/OSKAACFileUnit.h"
#include "taglib/containers/streams/OSKAudioFileMPCFileUnit.h"
#include "taglib/containers/streams/OSKAudioFileMPEGFileUnit.h"
#include "taglib/containers/streams/OSKAudioFileMonkeyFileUnit.h"
#include "taglib/containers/streams/OSKAudioFileUnknownFileUnit.h"
#include "taglib/containers/streams/OSKAudioFileWavePackFileUnit.h"

#include "containers/MediaFixtures.h"
#include "containers/StreamPropertiesTestSupport.h"
#include "containers/SyntheticStreams.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace MediaFixtures;
using StreamPropertiesTestSupport::LoadBytes;
using StreamPropertiesTestSupport::LoadFile;
using SyntheticStreams::Flipped;
using SyntheticStreams::Garbage;

// A new set of readers is built on each call, so every input starts from a reader that has never
// loaded anything; the push order is the order the loops visit them in.
std::vector<std::unique_ptr<TOSKAbstractFile>> EveryReader()
{
    std::vector<std::unique_ptr<TOSKAbstractFile>> readers;
    readers.push_back(std::make_unique<TOSKAudioFileMPEGFile>());
    readers.push_back(std::make_unique<TOSKAudioFileMPCFile>());
    readers.push_back(std::make_unique<TOSKAudioFileMonkeyFile>());
    readers.push_back(std::make_unique<TOSKAudioFileWavePackFile>());
    readers.push_back(std::make_unique<TOSKAACFile>());
    readers.push_back(std::make_unique<TOSKAudioFileUnknownFile>());
    return readers;
}

// Truncated, bit-flipped and foreign streams: every reader returns, under the sanitizers, with
// values it can stand behind.
TEST(StreamPropertiesContract, DamagedStreamsReturnWithoutFault)
{
    const QString sources[] = {LameVBR(),
                               LameCBR(),
                               MpcEnc("mpcenc-44100-stereo.mpc", {}, SineWav(44100, 2, 2)),
                               WavPack("wavpack-lossless.wv", {}, SineWav(44100, 2, 2)),
                               Ffmpeg("ffmpeg-aac-128.aac", SineWav(44100, 2, 2), {"-c:a", "aac", "-b:a", "128k"}, "adts")};
    // Three inputs belong to no source: an empty buffer, 70000 bytes from seed 1, and 5000 bytes
    // of 0xFF.
    std::vector<QByteArray> damaged = {QByteArray(), Garbage(70000, 1), QByteArray(5000, '\xFF')};
    for (const QString& source : sources) {
        const QByteArray bytes = TestSupport::ReadFile(source);
        // Thirteen prefixes of each source and one flipped copy give 14 inputs per source, so five
        // sources plus the three above make 73 inputs, each tried on six readers.
        for (int length : {1, 3, 4, 9, 20, 33, 40, 64, 100, 200, 500, 3458, 5000})
            damaged.push_back(bytes.left(length));
        // The mask is XORed into bytes 3, 8, 13 and so on, every fifth byte to the end, so the
        // damage reaches headers and frames alike.
        damaged.push_back(Flipped(bytes, 3, 5, 0xA5));
    }
    for (const QByteArray& data : damaged) {
        for (const auto& reader : EveryReader()) {
            SCOPED_TRACE(reader->FileType().toStdString() + " " + data.left(8).toHex().toStdString());
            LoadBytes(*reader, data);
            // The size is checked only for a reader that accepts the data; a reader that rejects
            // it is held to nothing but the channel bound below.
            if (reader->Exists()) {
                EXPECT_EQ(reader->FileSize(), uint32_t(data.size()));
            }
            EXPECT_LE(reader->Channels(), 16);
        }
    }
}

// A real file is loaded first and 100 bytes of 0x01 second; a reader that rejects the second load
// must report an empty version and zero duration and sample rate, not values left over from the
// first.
TEST(StreamPropertiesContract, ReloadingForgetsTheFirstFile)
{
    const QString sources[] = {LameVBR(), MpcEnc("mpcenc-44100-stereo.mpc", {}, SineWav(44100, 2, 2)),
                               WavPack("wavpack-lossless.wv", {}, SineWav(44100, 2, 2))};
    for (const QString& source : sources) {
        for (const auto& reader : EveryReader()) {
            LoadFile(*reader, source);
            LoadBytes(*reader, QByteArray(100, '\x01'));
            if (!reader->Exists()) {
                EXPECT_EQ(reader->Version(), "") << reader->FileType().toStdString();
                EXPECT_EQ(reader->Duration(), 0u);
                EXPECT_EQ(reader->SampleRate(), 0u);
            }
        }
    }
}

TEST(StreamPropertiesContract, ForeignStreamsDoNotExist)
{
    const QByteArray garbage = Garbage(70000, 7);
    TOSKAudioFileMPEGFile mpeg;
    LoadBytes(mpeg, QByteArray(70000, '\x01'));
    EXPECT_FALSE(mpeg.Exists());
    TOSKAudioFileMPCFile mpc;
    // The bytes begin with the FLAC marker and are followed by noise, so a reader that only looks
    // at the first bytes would accept them.
    LoadBytes(mpc, "fLaC" + garbage);
    EXPECT_FALSE(mpc.Exists());
    TOSKAudioFileMonkeyFile monkey;
    LoadBytes(monkey, garbage);
    EXPECT_FALSE(monkey.Exists());
    TOSKAudioFileWavePackFile wavpack;
    LoadBytes(wavpack, garbage);
    EXPECT_FALSE(wavpack.Exists());
}

// This reader accepts any bytes. Even though LoadBytes passes the name "memory", Filename is
// empty.
TEST(StreamPropertiesContract, UnknownFileReportsOnlyItsSize)
{
    TOSKAudioFileUnknownFile reader;
    LoadBytes(reader, QByteArray(1234, 'u'));
    EXPECT_TRUE(reader.Exists());
    EXPECT_EQ(reader.FileType(), "DB");
    EXPECT_FALSE(reader.IsVBR());
    EXPECT_EQ(reader.Version(), "N/A");
    EXPECT_EQ(reader.ProfileName(), "N/A");
    EXPECT_EQ(reader.FileSize(), 1234u);
    EXPECT_EQ(reader.Duration(), 0u);
    EXPECT_EQ(reader.Bitrate(), 0u);
    EXPECT_EQ(reader.SampleRate(), 0u);
    EXPECT_EQ(reader.Channels(), 0);
    EXPECT_EQ(reader.Filename(), "");
}

TEST(StreamPropertiesContract, BaseRecordsNameAndLastWriteTime)
{
    const QString path = Derived("file-time.mp3", LameCBR(), QByteArray());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QDateTime written(QDate(2021, 7, 14), QTime(13, 45, 31), Qt::LocalTime);
    ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    file.close();

    TOSKAudioFileMPEGFile reader;
    LoadFile(reader, path);
    EXPECT_EQ(reader.Filename(), path);
    // The DOS date packing puts the year minus 1980 in bits 9 to 15, the month in bits 5 to 8 and
    // the day in bits 0 to 4.
    const uint32_t date = ((2021 - 1980) << 9) | (7 << 5) | 14;
    // The time keeps only even seconds: 31 seconds is stored as 15, because the low five bits
    // count two-second steps.
    const uint32_t time = (13 << 11) | (45 << 5) | (31 / 2);
    // FileTime holds the date in the high 16 bits and the time in the low 16 bits.
    EXPECT_EQ(uint32_t(reader.FileTime()), (date << 16) | time);
    // A file that cannot be read gives -1 rather than a packed zero.
    EXPECT_EQ(TOSKAbstractFile::PackedFileTime(FixtureDir() + "/no-such-file.mp3"), -1);

    const QString xml = reader.ToXML();
    EXPECT_TRUE(xml.contains("<FileType>MPEG</FileType>"));
    // The CBR fixture is read as 128 kbit/s, so the XML carries the value the reader computed.
    EXPECT_TRUE(xml.contains("<Bitrate>128</Bitrate>"));
}

} // namespace
