#pragma once

#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

// The steps every in-process encoder takes with FFmpeg; each failure throws std::runtime_error
// with what failed and FFmpeg's own text.
namespace FFmpegEncodeStep {

// Throws "AWhat: <FFmpeg's text>" when AResult is an FFmpeg error.
void Check(int AResult, const std::string& AWhat);
// Throws "out of memory" when an allocation gave nothing.
void CheckAllocated(const void* APointer);
// Hands AFrame to the encoder (nullptr: the end of the audio) and writes every packet the
// encoder then has into the file, in the stream's time base.
void EncodeAndWrite(AVCodecContext* ACodec, AVFormatContext* AFormat, AVStream* AStream, AVPacket* APacket,
                    AVFrame* AFrame);

} // namespace FFmpegEncodeStep
