#include "taglib/containers/streams/OSKAudioFileMPEGFileUnit.h"

#include "taglib/model/DeviceReadUnit.h"
#include "taglib/mpeg/MPEGCodeTablesUnit.h"
#include "taglib/model/RoundingUnit.h"

#include <QIODevice>

#include <algorithm>

namespace {

constexpr qint64 PaddingBlockSize = 16384;
constexpr int PaddingBlocks = 10;
constexpr int FurtherSearchBlocks = 10;
constexpr qint64 GrowingSkipStep = 8192;

} // namespace

void TOSKAudioFileMPEGFile::LoadFromStream(QIODevice* AStream, const QString& AFilename, int64_t AOffset)
{
    TOSKAbstractFile::LoadFromStream(AStream, AFilename, AOffset);
    ClearProperties();
    FID3v2Size = ClampedTo<int32_t>(AOffset);
    FVendorID.clear();
    FFrame = TMPEGFrameData();
    FVBR = TMPEGVBRData();
    FExists = false;
    if (!AStream)
        return;
    const qint64 size = AStream->size();
    SeekWithin(AStream, FID3v2Size, size);
    const TReadAhead padding = SkipZeroPadding(AStream);
    FFileSize = ClampedTo<uint32_t>(size);
    FindFrame(AStream, padding, size);

    if (FFrame.Found && !FVBR.Found) {
        const qint64 start = std::max<qint64>(size - TMPEGInfoClass::SearchBlockSize, 0);
        FVendorID = TMPEGInfoClass::FindVendorString(ReadUpToAt(AStream, start, size - start, size), FFrame.Size);
    }
    FExists = FFrame.Found;
    if (FExists) {
        CountFramesOfCutFile(AStream, size);
        FillProperties();
    }
}

// Padding is looked for in at most ten blocks; a non-zero byte in one of the first nine moves
// the reading position to it, otherwise it stays after the blocks read. The bytes of the block
// from that position on are handed back, so that they need not be read twice.
TOSKAudioFileMPEGFile::TReadAhead TOSKAudioFileMPEGFile::SkipZeroPadding(QIODevice* AStream)
{
    for (int block = 0; block < PaddingBlocks; ++block) {
        const qint64 blockStart = AStream->pos();
        const QByteArray bytes = ReadUpTo(AStream, PaddingBlockSize);
        if (bytes.isEmpty())
            break;
        const auto nonZero = std::find_if(bytes.cbegin(), bytes.cend(), [](char AByte) { return AByte != 0; });
        if (nonZero == bytes.cend())
            continue;
        if (block == PaddingBlocks - 1)
            break;
        const qsizetype index = nonZero - bytes.cbegin();
        return TReadAhead{blockStart + index, bytes.mid(index)};
    }
    return TReadAhead{AStream->pos(), QByteArray()};
}

// One search block where the reading position stands; when that misses, up to ten more with
// growing skips between them (0, 8192, 16384, … bytes), so that long runs of junk are crossed
// quickly.
void TOSKAudioFileMPEGFile::FindFrame(QIODevice* AStream, const TReadAhead& AReadAhead, qint64 AStreamSize)
{
    QByteArray first = AReadAhead.Bytes.left(TMPEGInfoClass::SearchBlockSize);
    if (first.size() < TMPEGInfoClass::SearchBlockSize)
        first += ReadUpTo(AStream, TMPEGInfoClass::SearchBlockSize - first.size());
    FFirstFramePosition = AReadAhead.Position;
    if (TMPEGInfoClass::FindFirstFrame(first, FFrame, FVBR) || first.size() < TMPEGInfoClass::SearchBlockSize) {
        FFirstFramePosition += FFrame.Position;
        return;
    }
    qint64 position = AReadAhead.Position + first.size();
    for (int k = 0; k < FurtherSearchBlocks; ++k) {
        position += k * GrowingSkipStep;
        const QByteArray block = ReadUpToAt(AStream, position, TMPEGInfoClass::SearchBlockSize, AStreamSize);
        if (TMPEGInfoClass::FindFirstFrame(block, FFrame, FVBR) || block.isEmpty()) {
            FFirstFramePosition = position + FFrame.Position;
            return;
        }
        position += block.size();
    }
}

// The audio frames that follow the information frame at the first frame up to AStreamSize, each
// whole and of the first frame's version, layer and rate.
int32_t TOSKAudioFileMPEGFile::FramesPresent(QIODevice* AStream, qint64 AStreamSize) const
{
    int32_t frames = 0;
    qint64 position = FFirstFramePosition + FFrame.Size;
    while (position + 4 <= AStreamSize && AStream->seek(position)) {
        const QByteArray header = AStream->read(4);
        if (header.size() != 4 || !TMPEGInfoClass::IsStrictHeader(reinterpret_cast<const uint8_t*>(header.constData())))
            break;
        const TMPEGFrameData frame = TMPEGInfoClass::DecodeHeader(reinterpret_cast<const uint8_t*>(header.constData()));
        const uint16_t size = TMPEGInfoClass::FrameSizeOf(frame);
        if (size == 0 || frame.VersionID != FFrame.VersionID || frame.LayerID != FFrame.LayerID
            || frame.SampleRateID != FFrame.SampleRateID || position + size > AStreamSize)
            break;
        ++frames;
        position += size;
    }
    return frames;
}

// A cut file keeps the information frame of the whole: its frame count then tells more than the
// file holds, and the frames that are there count instead.
void TOSKAudioFileMPEGFile::CountFramesOfCutFile(QIODevice* AStream, qint64 AStreamSize)
{
    if (!FVBR.Found || FVBR.Frames <= 0 || FVBR.Bytes <= 0 || AStreamSize - FFirstFramePosition >= FVBR.Bytes)
        return;
    const int32_t present = FramesPresent(AStream, AStreamSize);
    if (present > 0 && present < FVBR.Frames) {
        FVBR.Frames = present;
        FVBR.Bytes = ClampedTo<int32_t>(AStreamSize - FFirstFramePosition);
    }
}

void TOSKAudioFileMPEGFile::FillProperties()
{
    FVersion = QStringLiteral("%1 (%2)").arg(TMPEGCodeTables::VersionName(FFrame.VersionID),
                                             TMPEGCodeTables::LayerName(FFrame.LayerID));
    FProfileName = TMPEGInfoClass::DerivedEncoderName(FFrame, FVBR, FVendorID);
    FBitrate = TMPEGInfoClass::DerivedBitrate(FFrame, FVBR);
    FDuration = RoundToUnsigned(TMPEGInfoClass::DerivedDuration(FFrame, FVBR, FID3v2Size, FFileSize));
    FSampleRate = TMPEGCodeTables::SampleRate(FFrame.VersionID, static_cast<uint8_t>(FFrame.SampleRateID));
    FChannels = FFrame.ModeID;
    FBitsPerSample = 16;
}
