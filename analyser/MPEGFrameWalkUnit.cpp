#include "analyser/MPEGFrameWalkUnit.h"

#include "analyser/MappedFileUnit.h"
#include "taglib/model/DeviceReadUnit.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr qint64 HeaderSize = 4;

// The bytes that the frame reader takes for a header: the sync bits, and a version and
// sample-rate index that give a sample rate.
bool FrameReaderAccepts(const uint8_t* AHeader)
{
    return AHeader[0] == 0xFF && AHeader[1] >= 0xE0 && ((AHeader[1] >> 3) & 0x03) != 1 &&
           ((AHeader[2] >> 2) & 0x03) != 3;
}

// The first position at or after AFrom (before AEnd, with four bytes in the data) that the frame
// reader would accept; AEnd when there is none. Every position in between fails, and a failure
// right after a failure is never a lost synchronisation, so the walk may jump there without
// changing its findings. This keeps the walk over garbage or long zero runs at the speed of a
// memory search.
qint64 NextCandidate(const uint8_t* AData, qint64 ASize, qint64 AFrom, qint64 AEnd)
{
    const qint64 last = std::min(AEnd, ASize - 3); // a header needs four bytes
    qint64 position = AFrom;
    while (position < last) {
        const void* found = std::memchr(AData + position, 0xFF, static_cast<size_t>(last - position));
        if (!found)
            break;
        position = static_cast<const uint8_t*>(found) - AData;
        if (FrameReaderAccepts(AData + position))
            return position;
        ++position;
    }
    return AEnd;
}

// Two headers of one stream: a decoder would not change version, layer or sample rate from one
// frame to the next without a reason.
bool SameStream(const TMPEGFrame& A, const TMPEGFrame& B)
{
    return A.FMPEGVersion == B.FMPEGVersion && A.FMPEGLayer == B.FMPEGLayer && A.FSampleRate == B.FSampleRate;
}

} // namespace

TMPEGFrameWalker::TMPEGFrameWalker(TMappedFile& AFile, qint64 AStart, qint64 AEnd)
    : FFile(AFile),
      FData(AFile.Data()),
      FSize(AFile.Size()),
      FStart(AStart),
      FEnd(AEnd)
{
}

qint64 TMPEGFrameWalker::Within(qint64 APosition) const
{
    return std::clamp<qint64>(APosition, 0, FSize);
}

TMPEGWalkResult TMPEGFrameWalker::Walk()
{
    TMPEGFrame frame;
    qint64 position = Within(FStart);
    while (position < FEnd) {
        const qint64 start = position;
        DecodeFrameHeader(frame, FData, FSize, start);
        if (frame.FIsValid && Accepts(start, frame)) {
            position = TakeFrame(start, frame);
        } else {
            MissFrame(start, frame);
            if (start + HeaderSize >= FSize)
                break;
            position = NextCandidate(FData, FSize, start + 1, FEnd);
        }
        if (position == start)
            break;
    }
    return std::move(FResult);
}

bool TMPEGFrameWalker::Accepts(qint64 AStart, const TMPEGFrame& AFrame) const
{
    const bool sameStream = AFrame.FMPEGVersion == FLastVersion && AFrame.FMPEGLayer == FLastLayer &&
                            AFrame.FSampleRate == FLastSampleRate;
    if (FInSync && (!FAudioSeen || sameStream))
        return true;
    return ConfirmedByNextHeader(AStart, AFrame);
}

bool TMPEGFrameWalker::ConfirmedByNextHeader(qint64 AStart, const TMPEGFrame& AFrame) const
{
    const auto length = static_cast<qint64>(AFrame.FFrameLength);
    if (length < HeaderSize) // free format or no bit rate: nothing to confirm with
        return false;
    const qint64 next = AStart + length;
    if (next >= FEnd)
        return next == FEnd; // the last frame ends the audio exactly
    TMPEGFrame following;
    DecodeFrameHeader(following, FData, FSize, next);
    return following.FIsValid && SameStream(AFrame, following);
}

qint64 TMPEGFrameWalker::TakeFrame(qint64 AStart, TMPEGFrame& AFrame)
{
    qint64 position = Within(AStart + HeaderSize);
    if (FResult.Headers == 0)
        position = ReadFirstFrameTags(AStart, AFrame); // a Xing/Info frame goes on where they stopped
    ++FResult.Headers;
    FInSync = true;
    if (FPendingBlankRegion) {
        FResult.LostSyncs.push_back(*FPendingBlankRegion);
        FPendingBlankRegion.reset();
    }
    if (AFrame.FIsXing)
        return position;

    FAudioSeen = true;
    FLastVersion = AFrame.FMPEGVersion;
    FLastLayer = AFrame.FMPEGLayer;
    FLastSampleRate = AFrame.FSampleRate;
    ++FResult.AudioFrames;
    const auto length = static_cast<qint64>(AFrame.FFrameLength);
    FResult.LastFramePos = AStart;
    FResult.LastFrameEnd = AStart + std::max<qint64>(length, HeaderSize);
    FResult.LastFrameLength = length;
    if (AFrame.FBitrate > 0) {
        FResult.Bitrates.push_back(static_cast<int32_t>(AFrame.FBitrate * 1000));
        FBitrateSum += AFrame.FBitrate;
    }
    return length > 0 ? Within(AStart + length) : position;
}

qint64 TMPEGFrameWalker::ReadFirstFrameTags(qint64 AStart, TMPEGFrame& AFrame)
{
    QIODevice* stream = FFile.Device();
    SeekWithin(stream, Within(AStart + HeaderSize), FSize);
    ReadVBRIHeader(AFrame, stream);
    ReadXingHeader(AFrame, stream);
    ReadLAMETag(AFrame, stream);
    FResult.FirstFrame = AFrame;
    FResult.FirstFrameOffset = AStart;
    return stream->pos();
}

void TMPEGFrameWalker::MissFrame(qint64 AStart, const TMPEGFrame& AFrame)
{
    const qint64 afterHeader = Within(AStart + HeaderSize);
    if (FInSync && FAudioSeen) {
        const TLostSync loss{afterHeader, FResult.Headers, FBitrateSum, static_cast<int64_t>(FResult.Bitrates.size())};
        if (AFrame.FIsBlank)
            FPendingBlankRegion = loss;
        else if (afterHeader < FSize - HeaderSize) // a damaged end within the last bytes is no loss
            FResult.LostSyncs.push_back(loss);
    }
    FInSync = false;
}
