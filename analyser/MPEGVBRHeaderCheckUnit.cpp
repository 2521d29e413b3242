#include "analyser/MPEGVBRHeaderCheckUnit.h"

#include "analyser/MPEGFrameWalkUnit.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A header may count its own frame or not; anything further off is wrong.
constexpr int64_t FrameTolerance = 1;

bool Near(int64_t AClaimed, int64_t AFound, int64_t ATolerance)
{
    return std::llabs(AClaimed - AFound) <= ATolerance;
}

} // namespace

TVBRHeaderComparison TVBRHeaderComparison::Compare(const TMPEGWalkResult& AWalk, qint64 AAudioEnd, qint64 AID3v2Size)
{
    TVBRHeaderComparison result;
    const TMPEGFrame& first = AWalk.FirstFrame;
    if (AWalk.FirstFrameOffset < 0 || !first.FIsXing)
        return result;
    result.FramesFound = AWalk.AudioFrames;
    result.BytesFound = AWalk.LastFramePos < 0 ? 0 : std::min(AWalk.LastFrameEnd, AAudioEnd) - AWalk.FirstFrameOffset;
    if (first.FXINGFlags.Frames) {
        result.FramesClaimed = first.FXingFrames;
        result.Agrees = Near(result.FramesClaimed, result.FramesFound, FrameTolerance);
    }
    if (first.FXINGFlags.Bytes) {
        // The last frame may be cut or padded by up to its own size.
        result.BytesClaimed = first.FXingBytes;
        const int64_t tolerance = std::max<int64_t>(AWalk.LastFrameLength, 1);
        const bool bytesAgree = Near(result.BytesClaimed, result.BytesFound, tolerance) ||
                                Near(result.BytesClaimed, result.BytesFound + AID3v2Size, tolerance);
        result.Agrees = result.Agrees && bytesAgree;
    }
    return result;
}
