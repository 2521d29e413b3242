/*
 * Encodes interleaved 16-bit PCM into a container file through FFmpeg. The constructor opens the
 * encoder first, then the resampler (which converts into the encoder's sample format, rate and
 * layout), then the output file whose stream takes its parameters from the encoder. Each Write
 * converts samples into an audio FIFO and cuts it into encoder-sized frames. Finish must run once
 * after the last Write: it drains the resampler, sends the last partial frame, sends a null frame
 * and writes the trailer. Release frees every object and allows members that are still null, so it
 * serves both a constructor that fails halfway and the destructor.
 */
#include "engine/FFmpegAudioWriterUnit.h"
#include "engine/FFmpegEncodeStepUnit.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <stdexcept>

namespace {

using FFmpegEncodeStep::Check;
using FFmpegEncodeStep::CheckAllocated;

// The encoder's preferred sample format (the first it lists), planar float when it lists none.
AVSampleFormat EncoderSampleFormat(const AVCodec* ACodec)
{
    // The first listed format is taken whether it is planar or packed; the FIFO and the resampler
    // follow it.
    return ACodec->sample_fmts ? ACodec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
}

AVCodecContext* NewEncoderContext(const TFFmpegAudioWriterSettings& ASettings, bool AGlobalHeader)
{
    const AVCodec* codec = avcodec_find_encoder(static_cast<AVCodecID>(ASettings.CodecID));
    if (!codec)
        throw std::runtime_error("this FFmpeg has no encoder for the format");
    AVCodecContext* context = avcodec_alloc_context3(codec);
    CheckAllocated(context);
    context->sample_fmt = EncoderSampleFormat(codec);
    context->sample_rate = ASettings.OutputSampleRate;
    // The layout is the default one for the channel count; no explicit layout can be asked for.
    av_channel_layout_default(&context->ch_layout, ASettings.OutputChannels);
    context->bit_rate = ASettings.BitRate;
    // With a time base of one sample, a frame's pts is simply its first sample's index.
    context->time_base = AVRational{1, ASettings.OutputSampleRate};
    if (AGlobalHeader)
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int result = avcodec_open2(context, codec, nullptr);
    if (result < 0) {
        // The context is freed before Check reports the failure, because no owner holds it yet.
        avcodec_free_context(&context);
        Check(result, "the encoder does not accept these settings");
    }
    return context;
}

} // namespace

void QuietFFmpegLog()
{
    // This sets the level for the whole process, not for one writer.
    av_log_set_level(AV_LOG_QUIET);
}

TFFmpegAudioWriter::TFFmpegAudioWriter(const std::string& AFilename, const TFFmpegAudioWriterSettings& ASettings)
{
    try {
        // Validated before anything is allocated; a zero rate would otherwise become a zero
        // time-base denominator.
        if (ASettings.InputSampleRate <= 0 || ASettings.InputChannels <= 0 || ASettings.OutputSampleRate <= 0
            || ASettings.OutputChannels <= 0)
            throw std::runtime_error("invalid sample rate or channel count");
        OpenEncoder(ASettings);
        OpenResampler(ASettings);
        OpenOutput(AFilename, ASettings.ContainerName);
    } catch (...) {
        // A throwing constructor runs no destructor, so whatever was opened is freed here before
        // rethrowing.
        Release();
        throw;
    }
}

TFFmpegAudioWriter::~TFFmpegAudioWriter()
{
    Release();
}

void TFFmpegAudioWriter::Release()
{
    if (FFormat && !(FFormat->oformat->flags & AVFMT_NOFILE))
        avio_closep(&FFormat->pb);
    avformat_free_context(FFormat);
    FFormat = nullptr;
    avcodec_free_context(&FCodec);
    swr_free(&FResampler);
    // A plain pointer, freed only when the FIFO was allocated.
    if (FFifo)
        av_audio_fifo_free(FFifo);
    FFifo = nullptr;
    av_frame_free(&FFrame);
    av_packet_free(&FPacket);
}

bool TFFmpegAudioWriter::EncoderAccepts(const TFFmpegAudioWriterSettings& ASettings)
{
    try {
        // A throwaway context without the global-header flag; only its open result matters.
        AVCodecContext* context = NewEncoderContext(ASettings, false);
        avcodec_free_context(&context);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TFFmpegAudioWriter::OpenEncoder(const TFFmpegAudioWriterSettings& ASettings)
{
    // Containers like MP4 want the decoder configuration once in the header.
    const AVOutputFormat* container = av_guess_format(ASettings.ContainerName.c_str(), nullptr, nullptr);
    if (!container)
        throw std::runtime_error("this FFmpeg has no " + ASettings.ContainerName + " writer");
    // The container's flag decides whether the encoder puts its configuration in the stream
    // header.
    FCodec = NewEncoderContext(ASettings, container->flags & AVFMT_GLOBALHEADER);
    // Starting room for four frames: 1152-sample frames give 4608 samples, and a variable frame
    // size (0) gives 4096.
    FFifo = av_audio_fifo_alloc(FCodec->sample_fmt, ASettings.OutputChannels, std::max(FCodec->frame_size, 1024) * 4);
    FFrame = av_frame_alloc();
    FPacket = av_packet_alloc();
    // All three allocations are checked together; on failure Release frees whichever of them
    // exist.
    CheckAllocated(FFifo);
    CheckAllocated(FFrame);
    CheckAllocated(FPacket);
}

void TFFmpegAudioWriter::OpenResampler(const TFFmpegAudioWriterSettings& ASettings)
{
    AVChannelLayout inputLayout;
    av_channel_layout_default(&inputLayout, ASettings.InputChannels);
    // The input side is always interleaved signed 16-bit, matching the single plane that Write
    // passes.
    const int result = swr_alloc_set_opts2(&FResampler, &FCodec->ch_layout, FCodec->sample_fmt, FCodec->sample_rate,
                                           &inputLayout, AV_SAMPLE_FMT_S16, ASettings.InputSampleRate, 0, nullptr);
    // The temporary layout is released before Check, so a failure leaks nothing.
    av_channel_layout_uninit(&inputLayout);
    Check(result, "cannot set up the sample conversion");
    Check(swr_init(FResampler), "cannot set up the sample conversion");
}

void TFFmpegAudioWriter::OpenOutput(const std::string& AFilename, const std::string& AContainerName)
{
    Check(avformat_alloc_output_context2(&FFormat, nullptr, AContainerName.c_str(), AFilename.c_str()),
          "cannot set up the output file");
    FStream = avformat_new_stream(FFormat, nullptr);
    CheckAllocated(FStream);
    Check(avcodec_parameters_from_context(FStream->codecpar, FCodec), "cannot set up the output stream");
    FStream->time_base = FCodec->time_base;
    // Opened only after the stream parameters are set, so the header written next describes this
    // encoder.
    Check(avio_open(&FFormat->pb, AFilename.c_str(), AVIO_FLAG_WRITE), "cannot create " + AFilename);
    Check(avformat_write_header(FFormat, nullptr), "cannot write the file header");
}

void TFFmpegAudioWriter::Write(const int16_t* ASamples, int AFrames)
{
    if (AFrames <= 0)
        return;
    // Interleaved samples form one plane, so one pointer serves every channel.
    const uint8_t* input[] = {reinterpret_cast<const uint8_t*>(ASamples)};
    ConvertIntoFifo(input, AFrames);
    EncodeFifo(false);
}

// Converts AFrames input frames (none: drains the resampler) and appends them to the FIFO.
void TFFmpegAudioWriter::ConvertIntoFifo(const uint8_t* const* AInput, int AFrames)
{
    // The bound covers the samples held inside the resampler too; with AFrames 0 it sizes the
    // drain that Finish asks for.
    const int capacity = swr_get_out_samples(FResampler, AFrames);
    if (capacity <= 0)
        return;
    FFrame->nb_samples = capacity;
    FFrame->format = FCodec->sample_fmt;
    Check(av_channel_layout_copy(&FFrame->ch_layout, &FCodec->ch_layout), "out of memory");
    Check(av_frame_get_buffer(FFrame, 0), "out of memory");
    const int converted = swr_convert(FResampler, FFrame->data, capacity, const_cast<const uint8_t**>(AInput), AFrames);
    // A short FIFO write counts as out of memory; the frame's buffer is dropped before throwing.
    if (converted > 0 && av_audio_fifo_write(FFifo, reinterpret_cast<void**>(FFrame->data), converted) < converted) {
        av_frame_unref(FFrame);
        throw std::runtime_error("out of memory");
    }
    av_frame_unref(FFrame);
    // A negative conversion result is reported only after the buffer has been released.
    Check(converted, "sample conversion failed");
}

void TFFmpegAudioWriter::EncodeFifo(bool AFlushRest)
{
    // Encoders with a variable frame size take whatever is there.
    const int frameSize = FCodec->frame_size > 0 ? FCodec->frame_size : 1024;
    // Without AFlushRest any remainder waits for the next Write: with 1024-sample frames and 2500
    // samples queued, two frames go out and 452 wait until Finish sends them.
    while (av_audio_fifo_size(FFifo) >= frameSize || (AFlushRest && av_audio_fifo_size(FFifo) > 0)) {
        const int count = std::min(frameSize, av_audio_fifo_size(FFifo));
        FFrame->nb_samples = count;
        FFrame->format = FCodec->sample_fmt;
        FFrame->sample_rate = FCodec->sample_rate;
        Check(av_channel_layout_copy(&FFrame->ch_layout, &FCodec->ch_layout), "out of memory");
        Check(av_frame_get_buffer(FFrame, 0), "out of memory");
        av_audio_fifo_read(FFifo, reinterpret_cast<void**>(FFrame->data), count);
        // Pts counts samples continuously across all frames, matching the 1/sample-rate time base.
        FFrame->pts = FNextPts;
        FNextPts += count;
        // The frame's buffer is released before the error goes on, so the next call starts from an
        // empty frame.
        try {
            SendFrame(FFrame);
        } catch (...) {
            av_frame_unref(FFrame);
            throw;
        }
        av_frame_unref(FFrame);
    }
}

void TFFmpegAudioWriter::SendFrame(AVFrame* AFrame)
{
    FFmpegEncodeStep::EncodeAndWrite(FCodec, FFormat, FStream, FPacket, AFrame);
}

void TFFmpegAudioWriter::Finish()
{
    if (FFinished)
        return;
    // Set before the steps run, so a Finish that throws is not repeated by a later call.
    FFinished = true;
    // Null input with zero frames flushes the samples still held inside the resampler.
    ConvertIntoFifo(nullptr, 0);
    EncodeFifo(true);
    // The null frame comes after the last samples, so whatever the encoder still holds is written
    // before the trailer.
    SendFrame(nullptr);
    Check(av_write_trailer(FFormat), "cannot complete the output file");
    // avio_closep also nulls the pointer, so Release does not close the file a second time.
    Check(avio_closep(&FFormat->pb), "cannot complete the output file");
}
