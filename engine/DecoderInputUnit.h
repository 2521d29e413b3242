#pragma once

#include <cstdint>

struct AVIOContext;

// Bytes the decoder reads from somewhere other than a file on its own: a stream made up in
// memory around part of a file, or a program's output. FFmpeg reads them through an I/O context
// of their own (a custom AVIOContext) as it would read a file.
class TDecoderInput
{
public:
    virtual ~TDecoderInput() = default;

    // Fills ATarget with up to ACount bytes; 0 at the end.
    virtual int Read(uint8_t* ATarget, int ACount) = 0;
    // Moves to APosition from the start; false for an input that reads only forwards.
    virtual bool SeekTo(int64_t APosition) = 0;
    // The whole length in bytes, or -1 when it is not known (a program's output).
    virtual int64_t Size() const = 0;
    virtual bool Seekable() const = 0;

    // An I/O context that reads this input; the caller frees it with FreeIOContext.
    AVIOContext* NewIOContext();
    static void FreeIOContext(AVIOContext** AContext);

private:
    static int ReadPacket(void* AOpaque, uint8_t* ATarget, int ACount);
    static int64_t SeekPacket(void* AOpaque, int64_t AOffset, int AWhence);

    int64_t FPosition = 0;
};
