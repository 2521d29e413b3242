#pragma once

#include <QtGlobal>

#include <cstdint>

struct TMPEGWalkResult;

// A Xing/Info header's frame and byte counts against what the walk over the stream found. A
// header that claims more or fewer frames than the stream holds makes players show a wrong length
// and seek to wrong places; an Info header left over from a file that was later joined to another
// shows the same way.
struct TVBRHeaderComparison
{
    bool Agrees = true;
    int64_t FramesClaimed = -1; // -1 when the header gives no count
    int64_t FramesFound = 0;    // audio frames the walk read
    int64_t BytesClaimed = -1;
    int64_t BytesFound = 0;     // from the header's frame to the end of the last audio frame

    // Compares the first frame's Xing/Info header with the walk; a header-less stream agrees.
    // AAudioEnd is where the audio data ends, AID3v2Size the leading tag's size (some encoders
    // count it in the byte count).
    static TVBRHeaderComparison Compare(const TMPEGWalkResult& AWalk, qint64 AAudioEnd, qint64 AID3v2Size);
};
