#include "taglib/containers/streams/OSKAACFileUnit.h"

#include "taglib/model/DeviceReadUnit.h"
#include "taglib/model/OSKByteStreamUnit.h"
#include "taglib/model/RoundingUnit.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <limits>

namespace {

constexpr uint8_t HeaderTypeADIF = 1;
constexpr uint8_t HeaderTypeADTS = 2;
constexpr uint8_t MPEGVersion2 = 1;
constexpr uint8_t MPEGVersion4 = 2;
constexpr uint8_t BitRateTypeCBR = 1;
constexpr uint8_t BitRateTypeVBR = 2;
constexpr int MaxADTSFrames = 1000;
constexpr qint64 ADIFHeaderBytes = 32;  // enough for every field read from an ADIF header
constexpr qint64 ADTSHeaderBytes = 12;  // the 7-byte frame header plus what a 32-bit read needs
constexpr uint32_t ADTSSync = 0xFFF;
constexpr qint64 ADTSSearchBytes = 64 * 1024; // how far after a leading tag the first frame is sought
constexpr uint32_t VBRBufferFullness = 0x7FF;

constexpr std::array<int32_t, 16> SampleRates = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050,
                                                 16000, 12000, 11025, 8000,  0,     0,     0,     0};
constexpr std::array<const char*, 3> MPEGVersionNames = {"Unknown", "MPEG-2", "MPEG-4"};
constexpr std::array<const char*, 5> ProfileNames = {"Unknown", "AAC Main", "AAC LC", "AAC SSR", "AAC LTP"};

// The ANumBits (at most 25) bits at bit position ABit of the buffer: four bytes from ABit div 8
// read big-endian (missing bytes read as zero), shifted left by ABit mod 8, top bits kept.
uint32_t BitsAt(const TOSKByteStream& ABuffer, qint64 ABit, int ANumBits)
{
    const qint64 byte = ABit / 8;
    uint32_t value = 0;
    for (qint64 i = 0; i < 4; ++i)
        value = (value << 8) | ABuffer.U8At(byte + i);
    value <<= (ABit % 8);
    return value >> (32 - ANumBits);
}

} // namespace

void TOSKAACFile::LoadFromStream(QIODevice* AStream, const QString& AFilename, int64_t AOffset)
{
    TOSKAbstractFile::LoadFromStream(AStream, AFilename, AOffset);
    ClearProperties();
    TOSKAbstractFile::FExists = false;
    FFileSize = 0;
    FHeaderTypeID = 0;
    FMPEGVersionID = 0;
    FProfileID = 0;
    FChannels = 0;
    FSampleRate = 0;
    FBitRate = 0;
    FBitRateTypeID = 0;
    FTotalFrames = 0;
    if (!AStream)
        return;

    // Bit positions count from the start of the AAC stream: where the caller placed the stream,
    // or after a leading ID3v2 tag the first ADTS frame that follows it.
    const qint64 streamStart = AStream->pos() > 0 ? FirstADTSFrameFrom(AStream, AStream->pos()) : AStream->pos();
    AStream->seek(streamStart);
    const TOSKByteStream header(ReadUpTo(AStream, ADIFHeaderBytes));
    if (header.MatchesAt(0, "ADIF"))
        FHeaderTypeID = HeaderTypeADIF;
    else if (header.Size() >= 4 && header.U8At(0) == 0xFF)
        FHeaderTypeID = HeaderTypeADTS;

    if (FHeaderTypeID == HeaderTypeADIF)
        ReadADIF(header);
    else if (FHeaderTypeID == HeaderTypeADTS)
        ReadADTS(AStream, streamStart);
    Finish(AStream, streamStart);
}

qint64 TOSKAACFile::FirstADTSFrameFrom(QIODevice* AStream, qint64 APosition)
{
    // A tag's padding or a footer may stand between the tag and the audio.
    const TOSKByteStream bytes(ReadUpToAt(AStream, APosition, ADTSSearchBytes));
    if (bytes.MatchesAt(0, "ADIF"))
        return APosition;
    for (qint64 i = 0; i + 1 < bytes.Size(); ++i)
        if (bytes.U8At(i) == 0xFF && (bytes.U8At(i + 1) & 0xF6) == 0xF0)
            return APosition + i;
    return APosition;
}

void TOSKAACFile::ReadADIF(const TOSKByteStream& AHeader)
{
    qint64 position = BitsAt(AHeader, 32, 1) ? 107 : 35; // after the optional copyright id
    const bool isVBR = BitsAt(AHeader, position, 1) != 0;
    FBitRateTypeID = isVBR ? BitRateTypeVBR : BitRateTypeCBR;
    FBitRate = static_cast<int32_t>(BitsAt(AHeader, position + 1, 23));
    position += isVBR ? 32 : 52;
    FMPEGVersionID = MPEGVersion4;
    FProfileID = static_cast<uint8_t>(BitsAt(AHeader, position, 2) + 1);
    FSampleRate = SampleRates[BitsAt(AHeader, position + 2, 4)];
    FChannels = static_cast<uint8_t>(BitsAt(AHeader, position + 6, 4) + BitsAt(AHeader, position + 10, 4) +
                                     BitsAt(AHeader, position + 14, 4) + BitsAt(AHeader, position + 18, 2));
}

// Walks up to 1000 frames and averages their lengths. A CBR frame ends the walk: its length
// already stands for the whole stream.
void TOSKAACFile::ReadADTS(QIODevice* AStream, int64_t AOffset)
{
    const qint64 streamSize = AStream->size();
    qint64 total = 0;
    int frames = 0;
    while (frames < MaxADTSFrames) {
        const TOSKByteStream frame(ReadUpToAt(AStream, AOffset + total, ADTSHeaderBytes));
        if (BitsAt(frame, 0, 12) != ADTSSync)
            break;
        ++frames;
        FMPEGVersionID = BitsAt(frame, 12, 1) ? MPEGVersion2 : MPEGVersion4;
        FProfileID = static_cast<uint8_t>(BitsAt(frame, 16, 2) + 1);
        FSampleRate = SampleRates[BitsAt(frame, 18, 4)];
        FChannels = static_cast<uint8_t>(BitsAt(frame, 23, 3));
        // The frame length stands at bit 30 in MPEG-2 and in current MPEG-4 ADTS alike.
        const uint32_t frameLength = BitsAt(frame, 30, 13);
        const bool isVBR = BitsAt(frame, 43, 11) == VBRBufferFullness;
        FBitRateTypeID = isVBR ? BitRateTypeVBR : BitRateTypeCBR;
        total += frameLength;
        if (!isVBR || frameLength == 0 || AOffset + total >= streamSize)
            break;
    }
    FTotalFrames = frames;
    if (frames > 0)
        FBitRate = static_cast<int32_t>(
            std::min<int64_t>(RoundHalfEven(total * 8.0 / 1024.0 / frames * FSampleRate), std::numeric_limits<int32_t>::max()));
}

void TOSKAACFile::Finish(QIODevice* AStream, qint64 AStreamStart)
{
    // The duration counts the audio only, not a leading tag with its pictures.
    const qint64 streamBytes = std::max<qint64>(AStream->size() - AStreamStart, 0);
    FFileSize = ClampedTo<int32_t>(AStream->size());
    TOSKAbstractFile::FVersion = QString::fromLatin1(MPEGVersionNames[FMPEGVersionID < 3 ? FMPEGVersionID : 0]);
    TOSKAbstractFile::FProfileName = QString::fromLatin1(ProfileNames[FProfileID < 5 ? FProfileID : 0]);
    TOSKAbstractFile::FChannels = FChannels;
    TOSKAbstractFile::FExists = true;
    TOSKAbstractFile::FBitsPerSample = 16;
    TOSKAbstractFile::FFileSize = static_cast<uint32_t>(FFileSize);
    TOSKAbstractFile::FBitrate = RoundToUnsigned(FBitRate / 1000.0);
    TOSKAbstractFile::FDuration = FBitRate > 0 ? RoundToUnsigned(static_cast<double>(streamBytes) * 8.0 / FBitRate) : 0;
    TOSKAbstractFile::FSampleRate = static_cast<uint32_t>(FSampleRate);
}
