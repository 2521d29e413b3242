/*
 * Wraps the FFmpeg calls the in-process encoders share: negative FFmpeg results and empty
 * allocations become std::runtime_error, and one encode step sends a frame and writes out every
 * packet it yields.
 */
#include "engine/FFmpegEncodeStepUnit.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

#include <stdexcept>

namespace FFmpegEncodeStep {

void Check(int AResult, const std::string& AWhat)
{
    // FFmpeg reports errors as negative codes, so zero and positive values pass.
    if (AResult >= 0)
        return;
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(AResult, text, sizeof text);
    throw std::runtime_error(AWhat + ": " + text);
}

void CheckAllocated(const void* APointer)
{
    if (!APointer)
        throw std::runtime_error("out of memory");
}

void EncodeAndWrite(AVCodecContext* ACodec, AVFormatContext* AFormat, AVStream* AStream, AVPacket* APacket,
                    AVFrame* AFrame)
{
    Check(avcodec_send_frame(ACodec, AFrame), "encoding failed");
    for (;;) {
        const int result = avcodec_receive_packet(ACodec, APacket);
        // EAGAIN means the encoder wants more input, and EOF means a flush (a null frame) has
        // drained it; neither is a failure.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return;
        Check(result, "encoding failed");
        av_packet_rescale_ts(APacket, ACodec->time_base, AStream->time_base);
        APacket->stream_index = AStream->index;
        Check(av_interleaved_write_frame(AFormat, APacket), "cannot write to the output file");
    }
}

} // namespace FFmpegEncodeStep
