/*
 * Lets FFmpeg read a TDecoderInput as if it were a file. NewIOContext builds an AVIOContext whose
 * opaque pointer is the input itself, so FFmpeg's reads and seeks arrive at the static ReadPacket
 * and SeekPacket, which forward them to the virtual Read, SeekTo and Size. FPosition is the byte
 * offset both callbacks share: ReadPacket advances it and SeekPacket uses it for relative seeks.
 */
#include "engine/DecoderInputUnit.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include <cerrno>
#include <cstdio>

namespace {

constexpr int BufferSize = 64 * 1024;

} // namespace

AVIOContext* TDecoderInput::NewIOContext()
{
    auto* buffer = static_cast<unsigned char*>(av_malloc(BufferSize));
    if (!buffer)
        return nullptr;
    // Write flag 0 makes the context read-only; the seek callback is handed over only for a
    // seekable input.
    AVIOContext* context = avio_alloc_context(buffer, BufferSize, 0, this, &TDecoderInput::ReadPacket, nullptr,
                                              Seekable() ? &TDecoderInput::SeekPacket : nullptr);
    if (!context)
        av_free(buffer);
    else
        context->seekable = Seekable() ? AVIO_SEEKABLE_NORMAL : 0;
    return context;
}

void TDecoderInput::FreeIOContext(AVIOContext** AContext)
{
    if (!*AContext)
        return;
    // The context's buffer may have been replaced by FFmpeg; the one it holds now is freed.
    av_freep(&(*AContext)->buffer);
    avio_context_free(AContext);
}

int TDecoderInput::ReadPacket(void* AOpaque, uint8_t* ATarget, int ACount)
{
    auto* input = static_cast<TDecoderInput*>(AOpaque);
    const int count = input->Read(ATarget, ACount);
    // Zero or a negative count both end the stream, and FPosition stays where it was.
    if (count <= 0)
        return AVERROR_EOF;
    input->FPosition += count;
    return count;
}

int64_t TDecoderInput::SeekPacket(void* AOpaque, int64_t AOffset, int AWhence)
{
    auto* input = static_cast<TDecoderInput*>(AOpaque);
    // AVSEEK_FORCE only asks for the seek to be tried; the remaining bits carry the real request.
    const int whence = AWhence & ~AVSEEK_FORCE;
    // AVSEEK_SIZE asks for the length without moving.
    if (whence == AVSEEK_SIZE)
        return input->Size() >= 0 ? input->Size() : AVERROR(ENOSYS);
    int64_t target = AOffset;
    // With FPosition 1000, SEEK_CUR and offset -200 give target 800.
    if (whence == SEEK_CUR)
        target += input->FPosition;
    else if (whence == SEEK_END)
        target += input->Size();
    if (target < 0 || !input->SeekTo(target))
        return AVERROR(EIO);
    input->FPosition = target;
    return target;
}
