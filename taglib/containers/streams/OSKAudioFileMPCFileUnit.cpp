#include "taglib/containers/streams/OSKAudioFileMPCFileUnit.h"

#include "taglib/model/DeviceReadUnit.h"
#include "taglib/model/OSKByteStreamUnit.h"
#include "taglib/model/RoundingUnit.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <limits>

namespace {

constexpr qint64 SV7HeaderSize = 32;
constexpr uint32_t SV7Marker = 0x072B504D;  // "MP+" and 0x07
constexpr uint32_t SV71Marker = 0x172B504D; // "MP+" and 0x17
constexpr int SamplesPerFrame = 1152;
constexpr int MaxVarLengthBytes = 9;

constexpr std::array<uint32_t, 4> SampleRates = {44100, 48000, 37800, 32000};
constexpr std::array<const char*, 16> SV7ProfileNames = {
    "Unknown",   "Experimental", "Unknown",     "Unknown",     "Unknown",  "--quality 0", "--quality 1", "Telephone",
    "Thumb",     "Radio",        "Standard",    "Xtreme",      "Insane",   "BrainDead",   "--quality 9", "--quality 10"};
constexpr std::array<const char*, 8> SV8PacketKeys = {"SH", "RG", "EI", "SO", "AP", "ST", "CT", "SE"};

// Stream version of an SV4-SV7 header: 7, 71 (for 7.1), 4, 5, 6 or 0 (not Musepack).
int SV7StreamVersion(const TOSKByteStream& AHeader)
{
    const uint32_t w1 = AHeader.U32LEAt(0);
    if (w1 == SV7Marker)
        return 7;
    if (w1 == SV71Marker)
        return 71;
    switch ((AHeader.U8At(1) >> 1) & 0x0F) {
    case 3: return 4;
    case 7: return 5;
    case 11: return 6;
    default: return 0;
    }
}

QString EncoderText(uint8_t AEncoder)
{
    if (AEncoder == 0)
        return QString();
    const unsigned major = AEncoder / 100;
    if (AEncoder % 10 == 0)
        return QString::asprintf("%u.%u Release", major, (AEncoder / 10u) % 10);
    if (AEncoder % 2 == 0)
        return QString::asprintf("%u.%.2u Beta", major, AEncoder % 100u);
    return QString::asprintf("%u.%.2u --Alpha--", major, AEncoder % 100u);
}

struct TVarLength
{
    uint64_t Value = 0;
    int Length = 0;
};

// A Musepack variable-length number: seven bits per byte, most significant first; a byte whose
// top bit is clear is the last (nine bytes at most).
TVarLength ReadVarLength(TOSKByteStream& AReader)
{
    TVarLength number;
    while (number.Length < MaxVarLengthBytes && AReader.Remaining() > 0) {
        const uint8_t byte = AReader.ReadU8();
        ++number.Length;
        number.Value = (number.Value << 7) | (byte & 0x7F);
        if ((byte & 0x80) == 0)
            break;
    }
    return number;
}

bool IsKnownPacketKey(const QByteArray& AKey)
{
    return std::any_of(SV8PacketKeys.cbegin(), SV8PacketKeys.cend(), [&](const char* AKnown) { return AKey == AKnown; });
}

} // namespace

void TOSKAudioFileMPCFile::LoadFromStream(QIODevice* AStream, const QString& AFilename, int64_t AOffset)
{
    TOSKAbstractFile::LoadFromStream(AStream, AFilename, AOffset);
    ClearProperties();
    FIntFilename = AFilename;
    FIsSV8 = false;
    FValid = false;
    FExists = false;
    FProfileID = 0;
    FFrameCount = 0;
    FEncoder.clear();
    FAPStart = -1;
    FAPEnd = -1;
    if (!AStream)
        return;
    // The caller places the stream right after a leading ID3v2 tag.
    if (ReadUpTo(AStream, 4) == "MPCK")
        WalkSV8Packets(AStream);
    else
        ReadSV7Header(AStream, AOffset);
}

void TOSKAudioFileMPCFile::ReadSV7Header(QIODevice* AStream, int64_t AOffset)
{
    const TOSKByteStream header(ReadUpToAt(AStream, AOffset, SV7HeaderSize));
    const int version = SV7StreamVersion(header);
    if (header.Size() < SV7HeaderSize || AStream->size() == 0 || version == 0)
        return;
    FExists = true;
    FValid = true;

    const uint32_t w1 = header.U32LEAt(0);
    const uint32_t w2 = header.U32LEAt(4);
    const uint8_t rateAndProfile = header.U8At(10);
    const bool isSV7 = version == 7 || version == 71;
    if (version == 4)
        FFrameCount = w2 >> 16;
    else if (version >= 5)
        FFrameCount = w2;
    // Only SV7 headers have a rate field; the older stream versions are always at 44,100 Hz.
    FSampleRate = isSV7 ? SampleRates[rateAndProfile & 0x03] : 44100;
    // Stream versions 4 to 7 hold two channels and nothing else; their header's mid/side bit
    // tells how the two were coded, not how many there are.
    FChannels = 2;
    FFileSize = StreamSize32(AStream);
    FBitrate = (version == 4 || version == 5) ? (w1 >> 23) : 0;
    FVersion = QString::asprintf("MPC/MusePack SV%d", version);
    FProfileID = rateAndProfile >> 4;
    FProfileName = QString::fromLatin1(isSV7 ? SV7ProfileNames[FProfileID] : "Unknown");
    FDuration = RoundToUnsigned(static_cast<double>(FFrameCount) * SamplesPerFrame / FSampleRate);
    FEncoder = EncoderText(header.U8At(27));
}

void TOSKAudioFileMPCFile::WalkSV8Packets(QIODevice* AStream)
{
    FIsSV8 = true;
    uint64_t sampleCount = 0;
    uint32_t sampleRate = 44100;
    uint8_t channels = 0;
    uint8_t streamVersion = 0;
    const qint64 streamSize = AStream->size();

    while (AStream->pos() < streamSize) {
        const qint64 keyStart = AStream->pos();
        const QByteArray key = ReadUpTo(AStream, 2);
        const qint64 afterKey = keyStart + 2; // P
        TOSKByteStream sizeBytes(ReadUpTo(AStream, MaxVarLengthBytes));
        const TVarLength packetSize = ReadVarLength(sizeBytes);
        const qint64 packetEnd = keyStart + static_cast<qint64>(std::min<uint64_t>(packetSize.Value, INT64_MAX / 2));
        // A packet must at least hold its key and size; anything shorter is damage, and
        // following it would walk backwards for ever.
        if (key.size() < 2 || !IsKnownPacketKey(key) || packetSize.Length == 0 ||
            packetEnd < afterKey + packetSize.Length)
            break;

        if (key == "SH") {
            // After the CRC: the version, the sample count and the beginning silence, then the
            // two bytes of rate and channels (the packet may go on after them, so they are not
            // its last two bytes).
            TOSKByteStream header(ReadUpToAt(AStream, afterKey + packetSize.Length + 4, 3 + 2 * MaxVarLengthBytes));
            streamVersion = header.ReadU8();
            sampleCount = ReadVarLength(header).Value;
            ReadVarLength(header); // beginning silence
            const uint16_t rateAndChannels = header.ReadU16BE();
            const uint8_t rateIndex = rateAndChannels >> 13;
            if (rateIndex < SampleRates.size())
                sampleRate = SampleRates[rateIndex];
            channels = static_cast<uint8_t>(((rateAndChannels >> 4) & 0x0F) + 1);
        } else if (key == "EI") {
            // Its profile and encoder version are not shown; the walk goes on after those 4 bytes.
            if (!SeekWithin(AStream, afterKey + packetSize.Length + 4))
                break;
            continue;
        } else if (key == "AP") {
            if (FAPStart == -1)
                FAPStart = ClampedTo<int32_t>(keyStart);
        } else if (FAPStart != -1 && FAPEnd == -1) {
            FAPEnd = ClampedTo<int32_t>(keyStart);
        }
        if (!SeekWithin(AStream, packetEnd))
            break;
    }

    FFrameCount = static_cast<uint32_t>(std::min<uint64_t>(sampleCount, std::numeric_limits<uint32_t>::max()));
    FSampleRate = sampleRate;
    FChannels = channels;
    FFileSize = StreamSize32(AStream);
    FBitrate = 0;
    FVersion = QString::asprintf("MPC/MusePack SV%d", streamVersion);
    FDuration = RoundToUnsigned(static_cast<double>(sampleCount) / sampleRate);
    FExists = true;
    FValid = true;
}

void TOSKAudioFileMPCFile::RecalcualteBitrate(uint32_t AID3v2Size, uint32_t AAPE2Size, uint32_t AID3v1Size)
{
    if (FIsSV8) {
        // A stream cut off after its audio packets has no packet after them: the audio then runs
        // to the end of the file.
        const qint64 audioEnd = FAPEnd != -1 ? FAPEnd : static_cast<qint64>(FFileSize);
        const qint64 audioStart = FAPStart != -1 ? FAPStart : audioEnd;
        FBitrate = FDuration == 0 ? 0 : RoundToUnsigned((audioEnd - audioStart) * 8.0 / FDuration / 1000.0);
        return;
    }
    if (FBitrate != 0 || FFrameCount == 0)
        return;
    const qint64 tags = static_cast<qint64>(AID3v2Size) + AAPE2Size + AID3v1Size;
    const qint64 audioSize = std::max<qint64>(static_cast<qint64>(FFileSize) - tags, 0);
    FBitrate = RoundToUnsigned(audioSize * 8.0 * (FSampleRate / 1000.0) / FFrameCount / SamplesPerFrame);
}
