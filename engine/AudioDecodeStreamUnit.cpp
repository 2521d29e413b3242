#include "engine/AudioDecodeStreamUnit.h"

#include "engine/AudioLibraryErrorUnit.h"
#include "engine/PCMShaperUnit.h"
#include "engine/RepairedFLACInputUnit.h"
#include "engine/WavPackUnpackerUnit.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

// Maps FFmpeg's reason for not opening a file to the audio library's error codes.
int OpenErrorCode(int AError)
{
    if (AError == AVERROR(ENOMEM))
        return BASS_ERROR_MEM;
    if (AError == AVERROR(ENOENT) || AError == AVERROR(EACCES) || AError == AVERROR(EISDIR) || AError == AVERROR(EIO)
        || AError == AVERROR(EPERM))
        return BASS_ERROR_FILEOPEN;
    return BASS_ERROR_FILEFORM;
}

std::string ErrorText(int AError)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(AError, text, sizeof text);
    return text;
}

constexpr int MaximumChannels = 8;

// The resolution the PCM keeps: lossy codecs give 16 bits (their decoders' float output has no
// resolution of its own worth more), lossless ones what they store, rounded up to a whole byte
// count of 16, 24 or 32 bits.
int SourceResolution(const AVCodecContext* ACodec, const AVCodecParameters* AParameters)
{
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(ACodec->codec_id);
    if (!descriptor || !(descriptor->props & AV_CODEC_PROP_LOSSLESS))
        return 16;
    int bits = AParameters->bits_per_raw_sample > 0 ? AParameters->bits_per_raw_sample : ACodec->bits_per_raw_sample;
    if (bits <= 0)
        bits = av_get_bytes_per_sample(ACodec->sample_fmt) * 8;
    if (bits <= 16)
        return 16;
    return bits <= 24 ? 24 : 32;
}

// The speakers of AChannels channels: the source's own layout when it names them, FFmpeg's
// usual layout for that count otherwise.
uint64_t ChannelMaskFor(const AVChannelLayout& ASourceLayout, int AChannels)
{
    if (ASourceLayout.order == AV_CHANNEL_ORDER_NATIVE && ASourceLayout.nb_channels == AChannels)
        return ASourceLayout.u.mask;
    AVChannelLayout layout;
    av_channel_layout_default(&layout, AChannels);
    const uint64_t mask = layout.order == AV_CHANNEL_ORDER_NATIVE ? layout.u.mask : 0;
    av_channel_layout_uninit(&layout);
    return mask;
}

} // namespace

TAudioDecodeStream::TAudioDecodeStream(const QString& AFilename)
{
    try {
        Open(AFilename);
        if (FCodec->codec_id == AV_CODEC_ID_WAVPACK)
            UnpackIfRefused(AFilename);
    } catch (const TDecodeOpenError&) {
        Release();
        if (!OpenRepairedFLAC(AFilename))
            throw;
    } catch (...) {
        Release();
        throw;
    }
}

TAudioDecodeStream::~TAudioDecodeStream()
{
    Release();
}

void TAudioDecodeStream::Open(const QString& AFilename)
{
    OpenInput(AFilename);
    OpenDecoder();
    ComputeLength();
}

void TAudioDecodeStream::UnpackIfRefused(const QString& AFilename)
{
    DecodeMore();
    if (FPending.empty()) {
        try {
            FInput = std::make_unique<TWavPackUnpacker>(AFilename);
        } catch (const std::runtime_error& error) {
            throw TDecodeOpenError(BASS_ERROR_CODEC, error.what());
        }
    }
    // Either FFmpeg decodes it, and the probe fixed the output format, which LimitFormat may
    // still have to narrow; or wvunpack's WAV is read instead. Both start from a fresh decoder.
    Release();
    FPending.clear();
    FPendingStart = 0;
    FEnded = false;
    FDecoderFlushed = false;
    Open(AFilename);
}

// A FLAC file whose block chain is damaged is read from its first audio frame (its tags are read
// by the tag library, which resynchronises the chain). Its metadata may have lost something, so
// the repair is reported with the stream.
bool TAudioDecodeStream::OpenRepairedFLAC(const QString& AFilename)
{
    FInput = TRepairedFLACInput::ForDamagedChain(AFilename);
    if (!FInput)
        return false;
    try {
        Open(AFilename);
    } catch (...) {
        Release();
        FInput.reset();
        throw;
    }
    FRepairNote = "the source's FLAC metadata blocks are damaged: its audio was read from its first audio frame";
    return true;
}

bool TAudioDecodeStream::Ended() const
{
    return FEnded && FPending.empty();
}

void TAudioDecodeStream::Release()
{
    avformat_close_input(&FFormat);
    TDecoderInput::FreeIOContext(&FIOContext);
    avcodec_free_context(&FCodec);
    swr_free(&FResampler);
    av_packet_free(&FPacket);
    av_frame_free(&FFrame);
}

// The file itself, or the input standing in for it.
void TAudioDecodeStream::OpenInput(const QString& AFilename)
{
    if (FInput) {
        FFormat = avformat_alloc_context();
        FIOContext = FInput->NewIOContext();
        if (!FFormat || !FIOContext)
            throw TDecodeOpenError(BASS_ERROR_MEM, "out of memory");
        FFormat->pb = FIOContext;
        FFormat->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    // An input standing in for the file is known by its content alone, not by the file's name.
    const QByteArray name = FInput ? QByteArray() : AFilename.toUtf8();
    int result = avformat_open_input(&FFormat, name.constData(), nullptr, nullptr);
    if (result < 0)
        throw TDecodeOpenError(OpenErrorCode(result), ErrorText(result));
    result = avformat_find_stream_info(FFormat, nullptr);
    if (result < 0)
        throw TDecodeOpenError(OpenErrorCode(result), ErrorText(result));
    const AVCodec* decoder = nullptr;
    FStreamIndex = av_find_best_stream(FFormat, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (FStreamIndex == AVERROR_DECODER_NOT_FOUND)
        throw TDecodeOpenError(BASS_ERROR_CODEC, "no decoder for the audio stream");
    if (FStreamIndex < 0)
        throw TDecodeOpenError(BASS_ERROR_FILEFORM, "no audio stream");
    FCodec = avcodec_alloc_context3(decoder);
    if (!FCodec)
        throw TDecodeOpenError(BASS_ERROR_MEM, "out of memory");
    result = avcodec_parameters_to_context(FCodec, FFormat->streams[FStreamIndex]->codecpar);
    // Channels that name no speakers (a WAV whose mask does not match its channel count) get the
    // usual speakers of their count, so that they can be mixed down like any other.
    if (result >= 0 && FCodec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        const int channels = FCodec->ch_layout.nb_channels;
        av_channel_layout_uninit(&FCodec->ch_layout);
        av_channel_layout_default(&FCodec->ch_layout, channels);
    }
    if (result >= 0)
        result = avcodec_open2(FCodec, decoder, nullptr);
    if (result < 0)
        throw TDecodeOpenError(BASS_ERROR_CODEC, ErrorText(result));
    // Only the chosen stream is read; the others (cover art, video) are dropped by the demuxer.
    for (unsigned i = 0; i < FFormat->nb_streams; ++i)
        if (static_cast<int>(i) != FStreamIndex)
            FFormat->streams[i]->discard = AVDISCARD_ALL;
}

void TAudioDecodeStream::OpenDecoder()
{
    FSourceRate = FSampleRate = FCodec->sample_rate;
    FSourceChannels = FChannels = FCodec->ch_layout.nb_channels;
    if (FSampleRate <= 0 || FChannels <= 0 || FChannels > MaximumChannels)
        throw TDecodeOpenError(BASS_ERROR_FORMAT, "unsupported sample rate or channel count");
    FSourceBits = FBits = SourceResolution(FCodec, FFormat->streams[FStreamIndex]->codecpar);
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(FCodec->codec_id);
    FSourceLossless = descriptor && (descriptor->props & AV_CODEC_PROP_LOSSLESS);
    FChannelMask = ChannelMaskFor(FCodec->ch_layout, FChannels);
    // The input side is configured from each frame (swr_convert_frame), so a decoder that reports
    // its format only with the first frame still works.
    FResampler = swr_alloc();
    FPacket = av_packet_alloc();
    FFrame = av_frame_alloc();
    if (!FResampler || !FPacket || !FFrame)
        throw TDecodeOpenError(BASS_ERROR_MEM, "out of memory");
    ConfigureOutput();
}

bool TAudioDecodeStream::ConfigureOutput()
{
    AVChannelLayout outputLayout;
    av_channel_layout_from_mask(&outputLayout, FChannelMask);
    if (outputLayout.nb_channels != FChannels) {
        av_channel_layout_uninit(&outputLayout);
        av_channel_layout_default(&outputLayout, FChannels);
    }
    // The exact path: the source's own samples, widened to a whole byte count at most.
    FQuantizer.reset();
    bool configured = true;
    if (FSampleRate == FSourceRate && FChannels == FSourceChannels && FBits == FSourceBits) {
        av_opt_set_chlayout(FResampler, "out_chlayout", &outputLayout, 0);
        av_opt_set_int(FResampler, "out_sample_rate", FSampleRate, 0);
        av_opt_set_sample_fmt(FResampler, "out_sample_fmt", FBits == 16 ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_S32, 0);
    } else {
        // Samples deeper than a float's mantissa keep them through doubles.
        FDoubleSamples = FBits > 24 || FSourceBits > 24;
        configured = ConfigureShapingResampler(FResampler, FCodec->ch_layout, FSourceRate, outputLayout, FSampleRate,
                                               FDoubleSamples);
        if (configured)
            FQuantizer = std::make_unique<TDitheredQuantizer>(FBits, FBits < FSourceBits);
    }
    av_channel_layout_uninit(&outputLayout);
    return configured;
}

void TAudioDecodeStream::LimitFormat(int AMaximumChannels, int AMaximumBits)
{
    int channels = FSourceChannels;
    if (channels > AMaximumChannels)
        channels = AMaximumChannels >= 2 ? 2 : 1;
    int bits = FSourceBits;
    if (bits > AMaximumBits)
        bits = AMaximumBits <= 16 ? 16 : (AMaximumBits <= 24 ? 24 : 32);
    SetOutputFormat(FSourceRate, channels, bits);
}

bool TAudioDecodeStream::SetOutputFormat(int ARate, int AChannels, int ABits)
{
    if (FPosition > 0 || swr_is_initialized(FResampler) || ARate <= 0 || AChannels <= 0 || AChannels > MaximumChannels
        || (ABits != 8 && ABits != 16 && ABits != 24 && ABits != 32))
        return false;
    if (AChannels != FChannels)
        FChannelMask = AChannels == FSourceChannels ? ChannelMaskFor(FCodec->ch_layout, AChannels)
                                                    : ChannelMaskFor(AVChannelLayout{}, AChannels);
    FSampleRate = ARate;
    FChannels = AChannels;
    FBits = ABits;
    const bool configured = ConfigureOutput();
    ComputeLength();
    return configured;
}

void TAudioDecodeStream::ComputeLength()
{
    const AVStream* stream = FFormat->streams[FStreamIndex];
    double seconds = 0;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        seconds = stream->duration * av_q2d(stream->time_base);
    else if (FFormat->duration != AV_NOPTS_VALUE && FFormat->duration > 0)
        seconds = FFormat->duration / static_cast<double>(AV_TIME_BASE);
    else if (const auto* unpacker = dynamic_cast<const TWavPackUnpacker*>(FInput.get()))
        seconds = unpacker->DeclaredFrames() / static_cast<double>(FSourceRate);
    FSourceFrames = static_cast<int64_t>(std::llround(seconds * FSourceRate));
    int64_t frames = std::max<int64_t>(FSourceFrames - FRangeFirst, 0);
    if (FRangeLeft >= 0)
        frames = std::min(frames, FRangeLeft);
    // The range is counted in the source's samples; the length in the samples handed out.
    if (FSampleRate != FSourceRate)
        frames = av_rescale(frames, FSampleRate, FSourceRate);
    FLengthInBytes = frames * BytesPerFrame();
}

void TAudioDecodeStream::SetSampleRange(int64_t AFirst, int64_t AEnd)
{
    if (FPosition > 0)
        return;
    FRangeFirst = std::max<int64_t>(AFirst, 0);
    FRangeLeft = AEnd < 0 ? -1 : std::max<int64_t>(AEnd - FRangeFirst, 0);
    ComputeLength();
}

int TAudioDecodeStream::Read(uint8_t* ATarget, int ACount)
{
    ACount -= ACount % BytesPerFrame();
    int copied = 0;
    while (copied < ACount) {
        if (FPendingStart >= FPending.size()) {
            FPending.clear();
            FPendingStart = 0;
            if (FEnded)
                break;
            DecodeMore();
            continue;
        }
        const size_t step = std::min<size_t>(ACount - copied, FPending.size() - FPendingStart);
        std::memcpy(ATarget + copied, FPending.data() + FPendingStart, step);
        FPendingStart += step;
        copied += static_cast<int>(step);
    }
    FPosition += copied;
    return copied;
}

void TAudioDecodeStream::DecodeMore()
{
    while (FPending.empty() && !FEnded) {
        if (FDecoderFlushed || FRangeDone) {
            DrainResampler();
            FEnded = true;
            return;
        }
        const int result = av_read_frame(FFormat, FPacket);
        if (result < 0) {
            // The end of the file, or a read error treated as one: flush what the decoder holds.
            avcodec_send_packet(FCodec, nullptr);
            FDecoderFlushed = true;
        } else if (FPacket->stream_index == FStreamIndex) {
            // A damaged packet is skipped; the decoder resynchronises on the next one.
            avcodec_send_packet(FCodec, FPacket);
        }
        av_packet_unref(FPacket);
        ReceiveFrames();
    }
}

void TAudioDecodeStream::ReceiveFrames()
{
    while (avcodec_receive_frame(FCodec, FFrame) >= 0) {
        if (TrimToRange(FFrame))
            AppendFrame(FFrame);
        av_frame_unref(FFrame);
    }
}

// The decoder runs from the start of the file and what lies outside the range is dropped here,
// before the resampler: counting decoded frames is exact for every format, where a seek lands
// wherever the format's own frames allow.
bool TAudioDecodeStream::TrimToRange(AVFrame* AFrame)
{
    if (FRangeDone)
        return false;
    const int64_t frames = AFrame->nb_samples;
    const int64_t dropped = std::min(FRangeFirst, frames);
    FRangeFirst -= dropped;
    int64_t kept = frames - dropped;
    if (FRangeLeft >= 0) {
        kept = std::min(kept, FRangeLeft);
        FRangeLeft -= kept;
        FRangeDone = FRangeLeft == 0;
    }
    if (kept <= 0)
        return false;
    if (dropped > 0) {
        const AVSampleFormat format = static_cast<AVSampleFormat>(AFrame->format);
        const int64_t bytes = av_get_bytes_per_sample(format);
        const int channels = AFrame->ch_layout.nb_channels;
        // Only the frame's plane pointers move; its buffers stay referenced as they are.
        if (av_sample_fmt_is_planar(format))
            for (int plane = 0; plane < channels; ++plane)
                AFrame->extended_data[plane] += dropped * bytes;
        else
            AFrame->extended_data[0] += dropped * bytes * channels;
    }
    AFrame->nb_samples = static_cast<int>(kept);
    return true;
}

AVFrame* TAudioDecodeStream::NewOutputFrame() const
{
    AVFrame* converted = av_frame_alloc();
    if (!converted)
        return nullptr;
    if (Shaped())
        converted->format = FDoubleSamples ? AV_SAMPLE_FMT_DBL : AV_SAMPLE_FMT_FLT;
    else
        converted->format = FBits == 16 ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_S32;
    converted->sample_rate = FSampleRate;
    av_channel_layout_from_mask(&converted->ch_layout, FChannelMask);
    if (converted->ch_layout.nb_channels != FChannels) {
        av_channel_layout_uninit(&converted->ch_layout);
        av_channel_layout_default(&converted->ch_layout, FChannels);
    }
    return converted;
}

void TAudioDecodeStream::AppendFrame(const AVFrame* AFrame)
{
    AVFrame* converted = NewOutputFrame();
    if (!converted)
        return;
    int result = swr_convert_frame(FResampler, converted, AFrame);
    if (result == AVERROR_INPUT_CHANGED) {
        // The decoder changed its output format mid-stream; the output stays as it began.
        swr_close(FResampler);
        result = swr_convert_frame(FResampler, converted, AFrame);
    }
    if (result >= 0)
        AppendConverted(converted);
    av_frame_free(&converted);
}

// A resampler holds the last few milliseconds back until it is flushed.
void TAudioDecodeStream::DrainResampler()
{
    if (!swr_is_initialized(FResampler))
        return;
    for (;;) {
        AVFrame* converted = NewOutputFrame();
        if (!converted)
            return;
        const bool more = swr_convert_frame(FResampler, converted, nullptr) >= 0 && converted->nb_samples > 0;
        if (more)
            AppendConverted(converted);
        av_frame_free(&converted);
        if (!more)
            return;
    }
}

// 24-bit samples are the top three bytes of the resampler's 32-bit ones (little-endian, as the
// WAV data is): lossless decoders give deep samples aligned to the top, so nothing is lost.
void TAudioDecodeStream::AppendConverted(const AVFrame* AConverted)
{
    if (AConverted->nb_samples <= 0)
        return;
    const size_t samples = static_cast<size_t>(AConverted->nb_samples) * FChannels;
    const uint8_t* data = AConverted->data[0];
    if (Shaped()) {
        if (FDoubleSamples)
            FQuantizer->Append(reinterpret_cast<const double*>(data), samples, FPending);
        else
            FQuantizer->Append(reinterpret_cast<const float*>(data), samples, FPending);
        return;
    }
    if (FBits != 24) {
        FPending.insert(FPending.end(), data, data + samples * (FBits / 8));
        return;
    }
    const size_t start = FPending.size();
    FPending.resize(start + samples * 3);
    uint8_t* target = FPending.data() + start;
    for (size_t i = 0; i < samples; ++i, target += 3)
        std::memcpy(target, data + i * 4 + 1, 3);
}
