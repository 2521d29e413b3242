#pragma once

#include "taglib/mpeg/MPEGFrameUnit.h"

#include <QtGlobal>

#include <cstdint>
#include <optional>
#include <vector>

class TMappedFile;

// One lost synchronisation: where the walk met a damaged region, and what it had read by then.
struct TLostSync
{
    qint64 Position = 0;      // stream position after the header that failed
    int32_t SyncsRead = 0;    // valid headers read before it
    int64_t BitrateSum = 0;   // kbit/s summed over the audio frames before it
    int64_t BitrateCount = 0; // those audio frames
};

// What one walk over a stream found.
struct TMPEGWalkResult
{
    int32_t Headers = 0;           // valid headers read, a Xing/Info frame included
    int32_t AudioFrames = 0;       // headers of audio frames
    std::vector<int32_t> Bitrates; // bit/s of every audio frame, in stream order
    std::vector<TLostSync> LostSyncs;
    TMPEGFrame FirstFrame;         // with its Xing/Info, VBRI and LAME data
    qint64 FirstFrameOffset = -1;  // -1 when no header was read
    qint64 LastFramePos = -1;      // the last audio frame's header, -1 when none
    qint64 LastFrameEnd = 0;       // where that frame ends by its length (may lie beyond the data)
    qint64 LastFrameLength = 0;
};

// Walks an MPEG audio stream frame by frame from AStart to AEnd, as another decoder would: a
// header where the previous frame's length points is taken as it stands; after a damaged region
// a candidate counts as a frame only when the next header stands where its length says, so one
// damaged region is one lost synchronisation however many false headers lie inside it. A run of
// zero bytes inside the audio is a damaged region too; zeros that run to the end of the audio
// are padding. The first frame's tags are read through the file's device.
class TMPEGFrameWalker
{
public:
    TMPEGFrameWalker(TMappedFile& AFile, qint64 AStart, qint64 AEnd);
    TMPEGWalkResult Walk();

private:
    bool Accepts(qint64 AStart, const TMPEGFrame& AFrame) const;
    bool ConfirmedByNextHeader(qint64 AStart, const TMPEGFrame& AFrame) const;
    qint64 TakeFrame(qint64 AStart, TMPEGFrame& AFrame);
    qint64 ReadFirstFrameTags(qint64 AStart, TMPEGFrame& AFrame);
    void MissFrame(qint64 AStart, const TMPEGFrame& AFrame);
    qint64 Within(qint64 APosition) const;

    TMappedFile& FFile;
    const uint8_t* FData;
    qint64 FSize;
    qint64 FStart;
    qint64 FEnd;
    bool FInSync = true; // the first position is taken as the walk's start
    bool FAudioSeen = false;
    // Version, layer and sample rate of the last audio frame (the whole record would cost a copy
    // per frame).
    uint8_t FLastVersion = 0;
    uint8_t FLastLayer = 0;
    uint32_t FLastSampleRate = 0;
    int64_t FBitrateSum = 0;
    std::optional<TLostSync> FPendingBlankRegion; // counted once a frame follows it
    TMPEGWalkResult FResult;
};
