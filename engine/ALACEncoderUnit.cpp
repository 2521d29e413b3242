/*
 * Turns interleaved little-endian PCM into an Apple Lossless stream inside an MP4 file through
 * libavcodec and libavformat. The constructor runs Open, which checks the format, sets up the
 * encoder and one reusable planar frame, and then the output file and its header; any failure is
 * kept in FError and the partly made file is removed. Write cuts the incoming bytes into whole
 * sample frames, keeping a cut frame in FPartialFrame between calls, and TakeFrame de-interleaves
 * each one into FFrame until FFrameSize samples are pending, when SendPending hands the frame on
 * with its pts. Stop sends the rest, drains the encoder and writes the trailer, and Release frees
 * everything.
 */
#include "engine/ALACEncoderUnit.h"
#include "engine/FFmpegEncodeStepUnit.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
}

#include <QFile>

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

namespace {

// The speaker layouts an ALAC stream can have, by channel count (the format fixes one for each).
constexpr std::array<uint64_t, TALACEncoder::MaximumChannels> ALACLayouts = {
    AV_CH_LAYOUT_MONO,         AV_CH_LAYOUT_STEREO,       AV_CH_LAYOUT_SURROUND,     AV_CH_LAYOUT_4POINT0,
    AV_CH_LAYOUT_5POINT0_BACK, AV_CH_LAYOUT_5POINT1_BACK, AV_CH_LAYOUT_6POINT1_BACK, AV_CH_LAYOUT_7POINT1_WIDE_BACK,
};

// The MP4 flavour of iTunes and Apple devices (brand "M4A ").
constexpr char ContainerName[] = "ipod";

using FFmpegEncodeStep::Check;
using FFmpegEncodeStep::CheckAllocated;

} // namespace

int ALACResultBits(int AStreamBits)
{
    // Only 16 and 24 pass through unchanged; 20, 32 or any other value gives 0.
    return AStreamBits == 16 || AStreamBits == 24 ? AStreamBits : 0;
}

TALACEncoder::TALACEncoder(const QString& AFilename, int ASampleRate, int AChannels, int ABits)
{
    // Open throws at the first step that fails; the catch frees what was allocated so far and
    // removes the file, which avio_open may already have created.
    try {
        Open(AFilename, ASampleRate, AChannels, ABits);
        FOpened = true;
    } catch (const std::exception& error) {
        FError = QString::fromLocal8Bit(error.what());
        Release();
        QFile::remove(AFilename);
    }
}

TALACEncoder::~TALACEncoder()
{
    Release();
}

void TALACEncoder::Open(const QString& AFilename, int ASampleRate, int AChannels, int ABits)
{
    if (ASampleRate <= 0 || AChannels < 1 || AChannels > MaximumChannels)
        throw std::runtime_error("Apple Lossless takes one to eight channels");
    if (ABits != 16 && ABits != 24)
        throw std::runtime_error("Apple Lossless takes 16 or 24 bits per sample here");
    FChannels = AChannels;
    // 16 bits give 2 bytes and 24 bits give 3 bytes per sample in the input, so a stereo 24-bit
    // frame is 6 bytes.
    FBytesPerSample = ABits / 8;
    OpenEncoder(ASampleRate, AChannels, ABits);
    OpenOutput(AFilename);
}

void TALACEncoder::OpenEncoder(int ASampleRate, int AChannels, int ABits)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_ALAC);
    if (!codec)
        throw std::runtime_error("this FFmpeg has no Apple Lossless encoder");
    FCodec = avcodec_alloc_context3(codec);
    CheckAllocated(FCodec);
    // 24-bit samples stand in the top bits of 32-bit ones, as the encoder expects.
    FCodec->sample_fmt = ABits == 16 ? AV_SAMPLE_FMT_S16P : AV_SAMPLE_FMT_S32P;
    FCodec->bits_per_raw_sample = ABits;
    FCodec->sample_rate = ASampleRate;
    FCodec->time_base = AVRational{1, ASampleRate};
    // The mask is chosen by channel count, e.g. 2 channels take index 1, the stereo layout; the
    // range check in Open keeps the index inside the eight entries.
    Check(av_channel_layout_from_mask(&FCodec->ch_layout, ALACLayouts[static_cast<size_t>(AChannels - 1)]),
          "no speaker layout for the channels");
    // The MP4 writer wants the decoder configuration (the ALAC cookie) once in the header.
    FCodec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    Check(avcodec_open2(FCodec, codec, nullptr), "the Apple Lossless encoder does not accept the audio");
    // Once the encoder is open, frame_size is its fixed frame length; 4096 is used when it reports
    // none.
    FFrameSize = FCodec->frame_size > 0 ? FCodec->frame_size : 4096;
    FFrame = av_frame_alloc();
    FPacket = av_packet_alloc();
    CheckAllocated(FFrame);
    CheckAllocated(FPacket);
    FFrame->nb_samples = FFrameSize;
    FFrame->format = FCodec->sample_fmt;
    FFrame->sample_rate = ASampleRate;
    Check(av_channel_layout_copy(&FFrame->ch_layout, &FCodec->ch_layout), "out of memory");
    // The planes for FFrameSize samples per channel are allocated once here, and TakeFrame refills
    // them for every frame.
    Check(av_frame_get_buffer(FFrame, 0), "out of memory");
}

void TALACEncoder::OpenOutput(const QString& AFilename)
{
    const QByteArray name = QFile::encodeName(AFilename);
    Check(avformat_alloc_output_context2(&FFormat, nullptr, ContainerName, name.constData()),
          "cannot set up the MP4 file");
    FStream = avformat_new_stream(FFormat, nullptr);
    CheckAllocated(FStream);
    Check(avcodec_parameters_from_context(FStream->codecpar, FCodec), "cannot set up the MP4 stream");
    // The stream takes the codec's 1/sample-rate time base before the header is written, because
    // pts are counted in samples.
    FStream->time_base = FCodec->time_base;
    Check(avio_open(&FFormat->pb, name.constData(), AVIO_FLAG_WRITE), "cannot create the file");
    Check(avformat_write_header(FFormat, nullptr), "cannot write the MP4 header");
}

void TALACEncoder::Write(const uint8_t* AData, int ACount)
{
    if (!IsActive() || ACount <= 0)
        return;
    try {
        // One frame holds a sample for every channel, e.g. 2 channels at 3 bytes make 6 bytes.
        const size_t frameBytes = static_cast<size_t>(FChannels * FBytesPerSample);
        const uint8_t* data = AData;
        const uint8_t* end = AData + ACount;
        // A frame cut at the end of the last call is completed first from the head of this block,
        // e.g. with 2 of 6 bytes held and a 10-byte block, 4 bytes complete it and 6 are left for
        // the loop.
        if (!FPartialFrame.empty()) {
            const size_t missing = std::min<size_t>(frameBytes - FPartialFrame.size(), static_cast<size_t>(end - data));
            FPartialFrame.insert(FPartialFrame.end(), data, data + missing);
            data += missing;
            // The block was too short to finish the frame, so its bytes stay held for the next
            // call.
            if (FPartialFrame.size() < frameBytes)
                return;
            TakeFrame(FPartialFrame.data());
            FPartialFrame.clear();
        }
        for (; static_cast<size_t>(end - data) >= frameBytes; data += frameBytes)
            TakeFrame(data);
        // The tail that is shorter than a frame, possibly empty, waits for the next call or is
        // found by Stop.
        FPartialFrame.assign(data, end);
    } catch (const std::exception& error) {
        // After a failure IsActive is false, so later writes are ignored and Stop reports the
        // error.
        FFailed = true;
        FError = QString::fromLocal8Bit(error.what());
    }
}

void TALACEncoder::TakeFrame(const uint8_t* AFrame)
{
    // FPendingSamples is both the number of samples in FFrame and the index where the next sample
    // goes.
    const int index = FPendingSamples;
    // nb_samples is reset to the full size because SendPending shrinks it for a short last frame.
    if (index == 0) {
        // The encoder may still hold the previous frame's buffer.
        FFrame->nb_samples = FFrameSize;
        Check(av_frame_make_writable(FFrame), "out of memory");
    }
    for (int channel = 0; channel < FChannels; ++channel) {
        // In interleaved input, the sample of channel c starts c * FBytesPerSample bytes into the
        // frame.
        const uint8_t* sample = AFrame + channel * FBytesPerSample;
        if (FBytesPerSample == 2) {
            int16_t value;
            std::memcpy(&value, sample, 2);
            reinterpret_cast<int16_t*>(FFrame->extended_data[channel])[index] = value;
        } else {
            // The three little-endian bytes fill bits 8 to 31, so the 24-bit value sits at the top
            // with its sign in bit 31; e.g. bytes 0x01 0x00 0x80 become 0x80000100.
            const uint32_t value = (static_cast<uint32_t>(sample[0]) << 8) | (static_cast<uint32_t>(sample[1]) << 16)
                                   | (static_cast<uint32_t>(sample[2]) << 24);
            reinterpret_cast<int32_t*>(FFrame->extended_data[channel])[index] = static_cast<int32_t>(value);
        }
    }
    // A full frame goes to the encoder at once, and a shorter rest waits for Stop.
    if (++FPendingSamples == FFrameSize)
        SendPending();
}

void TALACEncoder::SendPending()
{
    if (FPendingSamples == 0)
        return;
    // The last frame from Stop may hold fewer samples than FFrameSize, and nb_samples tells the
    // encoder so.
    FFrame->nb_samples = FPendingSamples;
    // pts counts samples per channel, so each frame starts where the previous one ended, e.g.
    // 4096-sample frames get 0, 4096, 8192.
    FFrame->pts = FNextPts;
    FNextPts += FPendingSamples;
    FPendingSamples = 0;
    SendFrame(FFrame);
}

void TALACEncoder::SendFrame(AVFrame* AFrame)
{
    FFmpegEncodeStep::EncodeAndWrite(FCodec, FFormat, FStream, FPacket, AFrame);
}

bool TALACEncoder::Stop()
{
    // A second call writes nothing more and only repeats the outcome.
    if (FStopped)
        return FOpened && !FFailed;
    FStopped = true;
    if (!FOpened || FFailed)
        return false;
    try {
        // A stream never ends inside a frame; bytes left over mean the input was cut.
        if (!FPartialFrame.empty())
            throw std::runtime_error("the audio ended inside a sample frame");
        // The order matters: pending samples go first, then a null frame drains the encoder, and
        // only after that are the trailer written and the file closed.
        SendPending();
        SendFrame(nullptr);
        Check(av_write_trailer(FFormat), "cannot complete the file");
        Check(avio_closep(&FFormat->pb), "cannot complete the file");
    } catch (const std::exception& error) {
        FFailed = true;
        FError = QString::fromLocal8Bit(error.what());
    }
    return !FFailed;
}

void TALACEncoder::Release()
{
    // Closes the file when Stop did not; after a successful Stop, avio_closep has already set pb
    // to null.
    if (FFormat && FFormat->pb)
        avio_closep(&FFormat->pb);
    avformat_free_context(FFormat);
    FFormat = nullptr;
    avcodec_free_context(&FCodec);
    av_frame_free(&FFrame);
    av_packet_free(&FPacket);
}
