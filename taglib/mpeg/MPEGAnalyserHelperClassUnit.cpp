/*
 * Finds and interprets the first MPEG audio frame of a file. Decode2 seeks past the ID3v2 tag and
 * skips zero bytes. It then reads the stream in SearchBlockSize blocks until FindFirstFrame
 * accepts a header, either confirmed by a second header one frame later or followed by six zero
 * bytes. From that frame it reads any Xing or VBRI data at a fixed offset; when there is none, it
 * searches the file's tail, before any ID3v1 tag, for a LAME or GOGO string. The results stay in
 * FFrame, FVBR, FVendorID and FFileLength, and the const accessors derive bitrate, duration, frame
 * count and encoder from them, so Decode2 must run first.
 */
#include "taglib/mpeg/MPEGAnalyserHelperClassUnit.h"

#include "taglib/model/DeviceReadUnit.h"
#include "taglib/model/OSKByteStreamUnit.h"
#include "taglib/mpeg/MPEGCodeTablesUnit.h"
#include "taglib/model/RoundingUnit.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace {

// Block size for SkipZeroBytes; each full block is compared in one go against a static all-zero
// buffer of this size.
constexpr qint64 ZeroSkipBlockSize = 16384;
constexpr int LastSearchPosition = 1729; // start positions 0 … 1729 of a search block
constexpr int DefaultFrameDivisor = 417; // a 128 kbit/s 44.1 kHz frame, for a frame size of 0
// Bytes left off the end of the file in the vendor search when the caller reports an ID3v1 tag.
constexpr qint64 ID3v1Size = 128;
// Raw header codes, in the index order of the TMPEGCodeTables name tables: version code 3 names
// MPEG 1, and mode codes 0, 2 and 3 name Stereo, Dual Channel and Mono.
constexpr uint8_t VersionMPEG1 = 3;
constexpr uint8_t ModeStereo = 0;
constexpr uint8_t ModeDualChannel = 2;
constexpr uint8_t ModeMono = 3;

// The encoder's name and version at the start of a LAME tag: "LAME3.100", "LAME3.99r".
constexpr qint64 VendorLength = 9;

// Indices into TMPEGCodeTables::EncoderName in the same order, so ecLAME (3) reads as "LAME".
enum TEncoderCode { ecUnknown = 0, ecXing = 1, ecFhG = 2, ecLAME = 3, ecBlade = 4, ecGoGo = 5, ecShine = 6 };

// Offset of a Xing or VBRI header from the frame start: the header plus the side information.
int VBRHeaderOffset(const TMPEGFrameData& AFrame)
{
    // The 4 header bytes plus side information of 17 or 32 bytes for MPEG 1, or 9 or 17 otherwise,
    // give 21/36 and 13/21. Every version code other than 3, MPEG 2.5 included, takes the shorter
    // pair.
    const bool mono = AFrame.ModeID == ModeMono;
    if (AFrame.VersionID == VersionMPEG1)
        return mono ? 21 : 36;
    return mono ? 13 : 21;
}

TMPEGVBRData ReadVBRData(const TOSKByteStream& ABlock, qsizetype AOffset)
{
    // Starts with Found false, so a block with neither identifier at AOffset yields an empty
    // record.
    TMPEGVBRData vbr;
    if (ABlock.MatchesAt(AOffset, "Xing")) {
        vbr.Found = true;
        vbr.ID = "Xing";
        // Xing frames and bytes come from the fixed offsets +8 and +12, without looking at its
        // flag word. They are cast to int32_t, and DerivedBitrate and DerivedDuration only use a
        // count above zero.
        vbr.Frames = static_cast<int32_t>(ABlock.U32BEAt(AOffset + 8));
        vbr.Bytes = static_cast<int32_t>(ABlock.U32BEAt(AOffset + 12));
        vbr.Scale = ABlock.U8At(AOffset + 119);
        vbr.VendorID = QString::fromLatin1(ABlock.BytesAt(AOffset + 120, VendorLength));
    } else if (ABlock.MatchesAt(AOffset, "VBRI")) {
        vbr.Found = true;
        vbr.ID = "VBRI";
        vbr.Scale = ABlock.U8At(AOffset + 9);
        vbr.Bytes = static_cast<int32_t>(ABlock.U32BEAt(AOffset + 10));
        vbr.Frames = static_cast<int32_t>(ABlock.U32BEAt(AOffset + 14));
    }
    return vbr;
}

// Returns false, not true, when fewer than ACount bytes remain at APosition, so a header at the
// very end of a block is never flagged as an information frame.
bool AllZero(const TOSKByteStream& ABlock, qsizetype APosition, qsizetype ACount)
{
    if (!ABlock.HasAt(APosition, ACount))
        return false;
    const uint8_t* bytes = ABlock.RawData() + APosition;
    return std::all_of(bytes, bytes + ACount, [](uint8_t AByte) { return AByte == 0; });
}

// The bounds check comes first, so IsStrictHeader is only handed four bytes that lie inside the
// block.
bool StrictHeaderAt(const TOSKByteStream& ABlock, qsizetype APosition)
{
    return ABlock.HasAt(APosition, 4) && TMPEGInfoClass::IsStrictHeader(ABlock.RawData() + APosition);
}

double PaddingBytes(const TMPEGFrameData& AFrame)
{
    // Returned as a double so DerivedBitrate can subtract it from a fractional bytes-per-frame
    // value.
    return AFrame.PaddingBit ? TMPEGCodeTables::PaddingSize(AFrame.LayerID) : 0;
}

uint32_t TableBitrate(const TMPEGFrameData& AFrame)
{
    return TMPEGCodeTables::Bitrate(AFrame.VersionID, AFrame.LayerID, static_cast<uint8_t>(AFrame.BitRateID));
}

uint32_t TableSampleRate(const TMPEGFrameData& AFrame)
{
    return TMPEGCodeTables::SampleRate(AFrame.VersionID, static_cast<uint8_t>(AFrame.SampleRateID));
}

// Bytes of audio from the found header to the end of the file.
qint64 AudioLength(const TMPEGFrameData& AFrame, qint64 AID3v2Size, qint64 AFileLength)
{
    return AFileLength - AID3v2Size - AFrame.Position;
}

// Moves the stream to the first non-zero byte at or after its position, or to the end of the
// data when there is none.
void SkipZeroBytes(QIODevice* AStream)
{
    for (;;) {
        const qint64 blockStart = AStream->pos();
        const QByteArray block = ReadUpTo(AStream, ZeroSkipBlockSize);
        // An empty read means the data has ended, and the stream stays where the read left it.
        if (block.isEmpty())
            return;
        // Whole blocks of zeros are passed by one comparison: a large sparse or zero-filled file
        // is read at the speed of the disc, not byte by byte.
        static const QByteArray zeros(ZeroSkipBlockSize, '\0');
        // Only a full block can be passed this way; a short final block goes to the byte search
        // below.
        if (block.size() == zeros.size() && std::memcmp(block.constData(), zeros.constData(), zeros.size()) == 0)
            continue;
        const auto nonZero = std::find_if(block.cbegin(), block.cend(), [](char AByte) { return AByte != 0; });
        // If a short final block is all zero, nothing is found here. The loop then reads again,
        // gets an empty block and returns with the stream at the end.
        if (nonZero != block.cend()) {
            // The read moved the stream past the whole block, so it is moved back to the first
            // non-zero byte, which the frame search then reads first.
            SeekWithin(AStream, blockStart + (nonZero - block.cbegin()));
            return;
        }
    }
}

} // namespace

TMPEGFrameData TMPEGFrameData::Zeroed()
{
    // Zero codes are valid ones (MPEG 2.5, Layer ?, Stereo, None), unlike the out-of-range
    // defaults that name "MPEG ?" and "Unknown". Reset is what restores those defaults.
    TMPEGFrameData frame;
    frame.VersionID = 0;
    frame.SampleRateID = 0;
    frame.ModeID = 0;
    frame.ModeExtensionID = 0;
    frame.EmphasisID = 0;
    return frame;
}

bool TMPEGInfoClass::IsStrictHeader(const uint8_t* AHeader)
{
    const uint8_t versionCode = (AHeader[1] >> 3) & 0x03;
    const uint8_t layerCode = (AHeader[1] >> 1) & 0x03;
    const uint8_t sampleRateIndex = (AHeader[2] >> 2) & 0x03;
    const uint8_t emphasis = AHeader[3] & 0x03;
    // Beyond the sync (0xFF, then the top three bits of the next byte set), this rejects the codes
    // the tables treat as naming nothing. Those are version 1, layer 0, bitrate index 15 (byte 2
    // at or above 0xF0), bitrate index 0 (byte 2 at or below 0x0F), sample-rate index 3 and
    // emphasis 2. For example, FF FB 90 64 passes with version 3, layer 1, bitrate index 9 and
    // sample-rate index 0.
    return AHeader[0] == 0xFF && AHeader[1] >= 0xE0 && versionCode != 1 && layerCode != 0 && AHeader[2] < 0xF0 &&
           AHeader[2] > 0x0F && sampleRateIndex != 3 && emphasis != 2;
}

TMPEGFrameData TMPEGInfoClass::DecodeHeader(const uint8_t* AHeader)
{
    // Starts from Zeroed, so the fields not set below (Found, Position, Size, Xing) are zero
    // rather than defaults.
    TMPEGFrameData frame = TMPEGFrameData::Zeroed();
    std::copy(AHeader, AHeader + 4, frame.Data.begin());
    frame.VersionID = (AHeader[1] >> 3) & 0x03;
    frame.LayerID = (AHeader[1] >> 1) & 0x03;
    // The bit is inverted: a 0 in the header means a CRC follows.
    frame.ProtectionBit = (AHeader[1] & 0x01) == 0;
    // The upper four bits give an index of 0-15; the kbit/s value is looked up later through
    // TableBitrate.
    frame.BitRateID = AHeader[2] >> 4;
    frame.SampleRateID = (AHeader[2] >> 2) & 0x03;
    frame.PaddingBit = (AHeader[2] & 0x02) != 0;
    frame.PrivateBit = (AHeader[2] & 0x01) != 0;
    frame.ModeID = AHeader[3] >> 6;
    frame.ModeExtensionID = (AHeader[3] >> 4) & 0x03;
    frame.CopyrightBit = (AHeader[3] & 0x08) != 0;
    frame.OriginalBit = (AHeader[3] & 0x04) != 0;
    frame.EmphasisID = AHeader[3] & 0x03;
    return frame;
}

uint16_t TMPEGInfoClass::FrameSizeOf(const TMPEGFrameData& AFrame)
{
    const uint32_t sampleRate = TableSampleRate(AFrame);
    // A zero sample rate (reserved codes) returns 0 before the division can fail.
    if (sampleRate == 0)
        return 0;
    const uint64_t coefficient = TMPEGCodeTables::SizeCoefficient(AFrame.VersionID, AFrame.LayerID);
    // Integer formula: coefficient × kbit/s × 1000 ÷ Hz, truncated, plus padding. MPEG 1 Layer III
    // at 128 kbit/s and 44100 Hz gives 144 × 128000 ÷ 44100 = 417, or 418 with padding.
    const uint64_t size = coefficient * TableBitrate(AFrame) * 1000 / sampleRate +
                          static_cast<uint64_t>(PaddingBytes(AFrame));
    return static_cast<uint16_t>(size);
}

bool TMPEGInfoClass::FindFirstFrame(const QByteArray& ABlock, TMPEGFrameData& AFrame, TMPEGVBRData& AVBR)
{
    // Both outputs are cleared first, so a block without an accepted header leaves Found false in
    // each.
    AFrame = TMPEGFrameData::Zeroed();
    AVBR = TMPEGVBRData();
    const TOSKByteStream block(ABlock);
    // Stops at LastSearchPosition or where fewer than four bytes remain.
    for (int position = 0; position <= LastSearchPosition && block.HasAt(position, 4); ++position) {
        if (!StrictHeaderAt(block, position))
            continue;
        TMPEGFrameData candidate = DecodeHeader(block.RawData() + position);
        const uint16_t size = FrameSizeOf(candidate);
        candidate.Xing = AllZero(block, position + 4, 6);
        // A candidate is accepted if a strict header also starts Size bytes later, or if the six
        // bytes after its own header are zero. In the second case, flagged in Xing, no following
        // frame is needed; otherwise the search moves on by one byte.
        if (!candidate.Xing && !StrictHeaderAt(block, position + size))
            continue;
        candidate.Found = true;
        candidate.Position = position;
        candidate.Size = size;
        AFrame = candidate;
        // The VBR identifier is looked for inside this same block, at the offset fixed by version
        // and mode.
        AVBR = ReadVBRData(block, position + VBRHeaderOffset(candidate));
        return true;
    }
    return false;
}

QString TMPEGInfoClass::FindVendorString(const QByteArray& ABlock, int AFrameSize)
{
    const TOSKByteStream block(ABlock);
    // A frame size of 418 gives 837 windows, starting at Size − 8 and stepping back one byte each.
    // A negative size counts as 0 and leaves one window.
    const qsizetype windows = 2 * static_cast<qsizetype>(std::max(AFrameSize, 0)) + 1;
    qsizetype start = block.Size() - 8;
    for (qsizetype examined = 0; examined < windows && start >= 0; ++examined, --start) {
        // The scan runs backwards, so the match nearest the end wins. LAME returns nine characters
        // from its start (such as LAME3.100); GOGO returns only the name.
        if (block.MatchesAt(start, "LAME"))
            return QString::fromLatin1(block.BytesAt(start, VendorLength));
        if (block.MatchesAt(start, "GOGO"))
            return QStringLiteral("GOGO");
    }
    return QString();
}

uint16_t TMPEGInfoClass::DerivedBitrate(const TMPEGFrameData& AFrame, const TMPEGVBRData& AVBR)
{
    // Without a positive VBR frame count, the answer is the header's table bitrate, which is 0 for
    // free format and reserved codes.
    if (!(AVBR.Found && AVBR.Frames > 0))
        return static_cast<uint16_t>(TableBitrate(AFrame));
    const uint32_t coefficient = TMPEGCodeTables::SizeCoefficient(AFrame.VersionID, AFrame.LayerID);
    if (coefficient == 0)
        return 0;
    const double bytesPerFrame = static_cast<double>(AVBR.Bytes) / AVBR.Frames;
    // Average kbit/s from average frame bytes, with the padding subtracted. Xing data of 1000
    // frames and 417000 bytes at 44100 Hz, with coefficient 144, gives 417 × 44100 ÷ 144 ÷ 1000 ≈
    // 127.7 before RoundToUnsigned, which is given 0xFFFF as its limit.
    return static_cast<uint16_t>(RoundToUnsigned(
        (bytesPerFrame - PaddingBytes(AFrame)) * TableSampleRate(AFrame) / coefficient / 1000.0, 0xFFFF));
}

double TMPEGInfoClass::DerivedDuration(const TMPEGFrameData& AFrame, const TMPEGVBRData& AVBR, qint64 AID3v2Size,
                                       qint64 AFileLength)
{
    if (!AFrame.Found)
        return 0.0;
    if (AVBR.Found && AVBR.Frames > 0) {
        const uint32_t sampleRate = TableSampleRate(AFrame);
        if (sampleRate == 0)
            return 0.0;
        // Coefficient × 8 is the number of samples per frame, so this is total samples ÷ Hz. For
        // example, 1000 MPEG 1 Layer III frames at 44100 Hz give 144 × 1000 × 8 ÷ 44100 ≈ 26.1 s.
        return static_cast<double>(TMPEGCodeTables::SizeCoefficient(AFrame.VersionID, AFrame.LayerID)) *
               AVBR.Frames * 8.0 / sampleRate;
    }
    const uint32_t bitrate = TableBitrate(AFrame);
    const qint64 audioLength = AudioLength(AFrame, AID3v2Size, AFileLength);
    if (bitrate == 0 || audioLength <= 0)
        return 0.0;
    // Constant-bitrate estimate of bytes × 8 ÷ (kbit/s × 1000): 4,180,000 bytes at 128 kbit/s give
    // 261.25 s.
    return static_cast<double>(audioLength) * 8.0 / bitrate / 1000.0;
}

int32_t TMPEGInfoClass::DerivedTotalFrames(const TMPEGFrameData& AFrame, const TMPEGVBRData& AVBR, qint64 AID3v2Size,
                                           qint64 AFileLength)
{
    // A VBR header's count is returned as it stands, even when it is 0 or negative.
    if (AVBR.Found)
        return AVBR.Frames;
    // A zero frame size uses DefaultFrameDivisor. With Size 418, 4,180,000 audio bytes give 10000
    // frames.
    const qint64 divisor = AFrame.Size != 0 ? AFrame.Size : DefaultFrameDivisor;
    return ClampedTo<int32_t>(AudioLength(AFrame, AID3v2Size, AFileLength) / divisor);
}

int TMPEGInfoClass::DerivedEncoderCode(const TMPEGFrameData& AFrame, const TMPEGVBRData& AVBR,
                                       const QString& AVendorID)
{
    if (!AFrame.Found)
        return ecUnknown;
    // With a VBR header, the vendor prefix decides between LAME and GoGo. A Xing header with no
    // known vendor counts as Xing, and a VBRI header counts as FhG whatever its vendor. AVendorID
    // is not consulted in this branch.
    if (AVBR.Found) {
        const QString vendor = AVBR.VendorID.left(4);
        int code = ecUnknown;
        if (vendor == "GOGO" || vendor == "MPGE")
            code = ecGoGo;
        else if (vendor == "LAME")
            code = ecLAME;
        if (AVBR.ID == "Xing" && code == ecUnknown)
            code = ecXing;
        if (AVBR.ID == "VBRI")
            code = ecFhG;
        return code;
    }
    // Without a VBR header only the habits of the encoders in the header bits are left; each
    // later rule overrides the earlier ones.
    int code = AFrame.OriginalBit && AFrame.ProtectionBit ? ecLAME : ecFhG;
    // The table bitrate is in kbit/s, so 160 or less together with plain stereo (mode 0) reads as
    // Blade.
    if (TableBitrate(AFrame) <= 160 && AFrame.ModeID == ModeStereo)
        code = ecBlade;
    if (AFrame.CopyrightBit && AFrame.OriginalBit && !AFrame.ProtectionBit)
        code = ecXing;
    if (AFrame.Xing && AFrame.OriginalBit)
        code = ecXing;
    if (AFrame.ModeID == ModeDualChannel && AFrame.ProtectionBit)
        code = ecShine;
    // A vendor string found near the end of the file beats every header rule above.
    const QString vendor = AVendorID.left(4);
    if (vendor == "GOGO")
        code = ecGoGo;
    else if (vendor == "LAME")
        code = ecLAME;
    return code;
}

QString TMPEGInfoClass::DerivedEncoderName(const TMPEGFrameData& AFrame, const TMPEGVBRData& AVBR,
                                           const QString& AVendorID)
{
    // The plain name comes from the code; the version suffix below is added only for LAME.
    const int code = DerivedEncoderCode(AFrame, AVBR, AVendorID);
    QString name = TMPEGCodeTables::EncoderName(code);
    const QString vendor = AVendorID.isEmpty() ? AVBR.VendorID : AVendorID;
    // A vendor such as LAME3.98, LAME3.99r or LAME3.100 adds its version as the stream writes
    // it: "LAME 3.98", "LAME 3.99r", "LAME 3.100".
    if (code != ecLAME || vendor.size() < 8 || !vendor[4].isDigit() || vendor[5] != '.' || !vendor[6].isDigit())
        return name;
    // Takes up to five characters after "LAME" and cuts them at the first character, from index 3
    // on, that is neither a digit nor a lower-case letter. So "LAME3.98 " keeps "3.98" and
    // "LAME3.100" keeps "3.100".
    QString version = vendor.mid(4, VendorLength - 4);
    for (qsizetype end = 3; end <= version.size(); ++end)
        if (end == version.size() || !(version[end].isDigit() || (version[end] >= 'a' && version[end] <= 'z'))) {
            version.truncate(end);
            break;
        }
    // A version shorter than four characters, such as "3.9" from "LAME3.9 ", is dropped, and the
    // name stays plain "LAME".
    if (version.size() >= 4)
        name += ' ' + version;
    return name;
}

void TMPEGInfoClass::Reset()
{
    // Restores the defaults whose codes name nothing. FID32Size and FStartPosition are not touched
    // here; Decode2 sets both.
    FFrame = TMPEGFrameData();
    FVBR = TMPEGVBRData();
    FFileLength = 0;
    FVendorID.clear();
}

int32_t TMPEGInfoClass::Decode2(QIODevice* fsMP3Stream, int32_t ID3v2Size, bool ID3v1Exists)
{
    Reset();
    // A negative tag size seeks to 0, while FID32Size keeps the value as passed.
    const qint64 tagSize = std::max<int32_t>(ID3v2Size, 0);
    SeekWithin(fsMP3Stream, tagSize);
    SkipZeroBytes(fsMP3Stream);

    FID32Size = ID3v2Size;
    const qint64 fileLength = fsMP3Stream->size();
    // The full file length, clamped to int32_t. AudioLength later subtracts the tag size and the
    // header position from it.
    FFileLength = ClampedTo<int32_t>(fileLength);

    qint64 blockStart = 0;
    for (;;) {
        blockStart = fsMP3Stream->pos();
        const QByteArray block = ReadUpTo(fsMP3Stream, SearchBlockSize);
        // Blocks are read back to back. The loop ends at the first block with an accepted header,
        // or at a short block, which marks the end of the data.
        if (FindFirstFrame(block, FFrame, FVBR) || block.size() < SearchBlockSize)
            break;
    }
    // Position is relative to its block, so the block's start is added. With no frame, Position is
    // 0 and this is the start of the last block read.
    const qint64 headerOffset = blockStart + FFrame.Position;

    if (FFrame.Found && !FVBR.Found) {
        // Only frames without Xing or VBRI data get the tail search: the last SearchBlockSize
        // bytes before an ID3v1 tag, or fewer for a small file.
        const qint64 searchEnd = ID3v1Exists ? fileLength - ID3v1Size : fileLength;
        const qint64 searchStart = std::max<qint64>(searchEnd - SearchBlockSize, 0);
        const QByteArray tail = ReadUpToAt(fsMP3Stream, searchStart, std::max<qint64>(searchEnd - searchStart, 0));
        FVendorID = FindVendorString(tail, FFrame.Size);
    }
    // A failed search leaves the Zeroed codes from FindFirstFrame; Reset turns them back into the
    // defaults that name nothing.
    if (!FFrame.Found)
        Reset();
    FStartPosition = ClampedTo<uint32_t>(headerOffset);
    return ClampedTo<int32_t>(headerOffset);
}

// These accessors work out their answers from the stored records on every call, through the same
// static functions the stream-properties reader uses.
QString TMPEGInfoClass::MPEGVersion() const { return TMPEGCodeTables::VersionName(FFrame.VersionID); }
QString TMPEGInfoClass::MPEGLayer() const { return TMPEGCodeTables::LayerName(FFrame.LayerID); }
uint16_t TMPEGInfoClass::Bitrate() const { return DerivedBitrate(FFrame, FVBR); }
uint16_t TMPEGInfoClass::Frequency() const { return static_cast<uint16_t>(TableSampleRate(FFrame)); }
QString TMPEGInfoClass::Channels() const { return TMPEGCodeTables::ChannelModeName(FFrame.ModeID); }
QString TMPEGInfoClass::Emphasis() const { return TMPEGCodeTables::EmphasisName(FFrame.EmphasisID); }
QString TMPEGInfoClass::Encoder() const { return DerivedEncoderName(FFrame, FVBR, FVendorID); }

double TMPEGInfoClass::Duration() const
{
    // Uses the tag size as Decode2 received it and FFileLength, which SetFileSize can replace.
    return DerivedDuration(FFrame, FVBR, FID32Size, FFileLength);
}

int32_t TMPEGInfoClass::TotalFrames() const
{
    return DerivedTotalFrames(FFrame, FVBR, FID32Size, FFileLength);
}
