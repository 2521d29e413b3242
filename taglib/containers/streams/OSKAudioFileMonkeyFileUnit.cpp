/*
 * Reads a Monkey's Audio stream at the given offset. A six-byte start, made of the identifier and
 * a 16-bit little-endian version, picks the layout: the old 30-byte header below version 3980, or
 * the descriptor and header from then on. Either reader fills the wide-property fields and a total
 * sample count. Finish then derives the duration, names and validity and copies the shared values
 * up. The unqualified FVersion is the numeric version; the abstract file's text version is named
 * through its class.
 */
#include "taglib/containers/streams/OSKAudioFileMonkeyFileUnit.h"

#include "taglib/model/DeviceReadUnit.h"
#include "taglib/model/OSKByteStreamUnit.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <limits>

namespace {

constexpr int FirstDescriptorVersion = 3980;
constexpr qint64 OldHeaderSize = 30;      // after the identifier and version
constexpr qint64 DescriptorRestSize = 46; // the 52-byte descriptor after identifier and version
constexpr qint64 DescriptorSize = 52;
constexpr qint64 HeaderSize = 24;

// Bit 0 of the flags marks 8-bit samples and bit 3 marks 24-bit samples; with neither set, the
// samples are 16-bit.
constexpr int FlagBits8 = 1 << 0;
constexpr int FlagHasSeekElements = 1 << 2;
constexpr int FlagBits24 = 1 << 3;
constexpr int FlagWavNotStored = 1 << 4;
constexpr int FlagHasPeakLevel = 1 << 5;

constexpr std::array<const char*, 7> CompressionNames = {"Unknown", "Fast", "Normal", "High",
                                                         "Extra High", "Insane", "BrainDead"};

// A damaged header can claim more frames of more blocks than 64 bits can count; the count then
// saturates instead of overflowing.
int64_t TotalSamplesOf(uint32_t ATotalFrames, int64_t ABlocksPerFrame, uint32_t AFinalFrameBlocks)
{
    if (ATotalFrames == 0)
        return 0;
    int64_t samples = 0;
    // Every frame before the last is full. For example, 10 frames of 73,728 blocks with 1,000 in
    // the last give 9 × 73,728 + 1,000 = 664,552.
    if (__builtin_mul_overflow(static_cast<int64_t>(ATotalFrames) - 1, ABlocksPerFrame, &samples)
        || __builtin_add_overflow(samples, static_cast<int64_t>(AFinalFrameBlocks), &samples))
        return std::numeric_limits<int64_t>::max();
    return samples;
}

// Old headers have no blocks-per-frame field, so it comes from the version and level: 294,912 from
// 3950 on; 73,728 from 3900 on, or from 3800 on at level 4000; 9,216 otherwise.
int64_t OldBlocksPerFrame(int AVersion, int ACompressionLevel)
{
    if (AVersion >= 3950)
        return 294912;
    if (AVersion >= 3900 || (AVersion >= 3800 && ACompressionLevel == 4000))
        return 73728;
    return 9216;
}

QString CompressionName(int ALevel)
{
    // Only multiples of 1000 from 0 to 6000 have names, for example 2000 gives Normal and 6000
    // gives BrainDead; any other level, such as 3500, is shown as its number.
    if (ALevel >= 0 && ALevel % 1000 == 0 && ALevel <= 6000)
        return QString::fromLatin1(CompressionNames[static_cast<size_t>(ALevel / 1000)]);
    return QString::number(ALevel);
}

} // namespace

void TOSKAudioFileMonkeyFile::LoadFromStream(QIODevice* AStream, const QString& AFilename, int64_t AOffset)
{
    if (!StartLoad(AStream, AFilename, AOffset))
        return;

    TOSKByteStream start(ReadUpToAt(AStream, AOffset, 6));
    const QByteArray identifier = start.ReadBytes(4);
    const uint16_t version = start.ReadU16LE();
    // A read shorter than six bytes leaves the stream not Ok. The identifier match ignores case.
    if (!start.Ok() || identifier.toUpper() != "MAC ")
        return;
    FVersion = version;
    // The version counts thousandths, so 3990 gives 3.99.
    FVersionStr = QString::asprintf("%4.2f", FVersion / 1000.0);

    const bool readOk = FVersion < FirstDescriptorVersion ? ReadOldHeader(AStream) : ReadDescriptorAndHeader(AStream);
    if (readOk)
        Finish();
    // This is set whether or not a header was read, so existence always mirrors FValid as it
    // stands at this point.
    TOSKAbstractFile::FExists = FValid;
}

bool TOSKAudioFileMonkeyFile::ReadOldHeader(QIODevice* AStream)
{
    // The 30 bytes hold three 16-bit fields, four 32-bit fields and eight skipped bytes.
    TOSKByteStream header(ReadUpTo(AStream, OldHeaderSize));
    FCompressionMode = header.ReadU16LE();
    FFormatFlags = header.ReadU16LE();
    FChannels = header.ReadU16LE();
    FSampleRate = static_cast<int32_t>(header.ReadU32LE());
    header.Skip(8); // header bytes, terminating bytes
    const uint32_t totalFrames = header.ReadU32LE();
    const uint32_t finalFrameBlocks = header.ReadU32LE();
    const uint32_t peakLevel = header.ReadU32LE();
    // A short read makes the stream not Ok, so a truncated header stops the load before flags and
    // samples are derived.
    if (!header.Ok())
        return false;

    FBits = (FFormatFlags & FlagBits8) ? 8 : (FFormatFlags & FlagBits24) ? 24 : 16;
    FHasSeekElements = (FFormatFlags & FlagHasSeekElements) != 0;
    FWavNotStored = (FFormatFlags & FlagWavNotStored) != 0;
    FHasPeakLevel = (FFormatFlags & FlagHasPeakLevel) != 0;
    if (FHasPeakLevel)
        FPeakLevel = peakLevel;
    FTotalSamples = TotalSamplesOf(totalFrames, OldBlocksPerFrame(FVersion, FCompressionMode), finalFrameBlocks);
    return true;
}

bool TOSKAudioFileMonkeyFile::ReadDescriptorAndHeader(QIODevice* AStream)
{
    // These 46 bytes run to the end of a 52-byte descriptor, which leaves the stream at the header
    // in the usual case; only the first ten are used.
    TOSKByteStream descriptor(ReadUpTo(AStream, DescriptorRestSize));
    descriptor.Skip(2); // padding
    const uint32_t descriptorBytes = descriptor.ReadU32LE();
    const uint32_t headerBytes = descriptor.ReadU32LE();
    if (!descriptor.Ok() || descriptor.Size() < DescriptorRestSize)
        return false;
    // A longer descriptor from a newer encoder: the header follows it.
    const qint64 extraDescriptorBytes = static_cast<qint64>(descriptorBytes) - DescriptorSize;
    if (extraDescriptorBytes != 0 && !SeekWithin(AStream, AStream->pos() + extraDescriptorBytes))
        return false;

    // At most 24 bytes are taken even when the header claims more, and a header shorter than its
    // claim rejects the file.
    const qint64 headerLength = std::min<qint64>(headerBytes, HeaderSize);
    const QByteArray headerData = ReadUpTo(AStream, headerLength);
    if (headerData.size() < headerLength)
        return false;
    TOSKByteStream header(headerData);
    FCompressionMode = header.ReadU16LE();
    FFormatFlags = header.ReadU16LE();
    const uint32_t blocksPerFrame = header.ReadU32LE();
    const uint32_t finalFrameBlocks = header.ReadU32LE();
    const uint32_t totalFrames = header.ReadU32LE();
    FBits = header.ReadU16LE();
    FChannels = header.ReadU16LE();
    FSampleRate = static_cast<int32_t>(header.ReadU32LE());
    FTotalSamples = TotalSamplesOf(totalFrames, blocksPerFrame, finalFrameBlocks);
    return true;
}

void TOSKAudioFileMonkeyFile::Finish()
{
    FCompressionModeStr = CompressionName(FCompressionMode);
    if (FSampleRate > 0)
        FDuration = static_cast<double>(FTotalSamples) / FSampleRate;
    // Validity needs positive bits, rate, sample count and channels; the duration is computed only
    // for a positive rate.
    FValid = FBits > 0 && FSampleRate > 0 && FTotalSamples > 0 && FChannels > 0;

    TOSKAbstractFile::FVersion = QStringLiteral("Monkey Audio (v. %1)").arg(FVersionStr);
    CopySharedValuesToBase();
    TOSKAbstractFile::FProfileName = FCompressionModeStr;
}
