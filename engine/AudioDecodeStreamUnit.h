#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;
struct SwrContext;
class TDecoderInput;
class TDitheredQuantizer;

// Why a file could not be opened for decoding; Code is one of the audio library's error codes.
class TDecodeOpenError : public std::runtime_error
{
public:
    TDecodeOpenError(int ACode, const std::string& AText) : std::runtime_error(AText), Code(ACode) {}
    int Code;
};

// Decodes the first audio stream of a file, whatever its format, into interleaved PCM at the
// stream's own sample rate, channel count and resolution: 16-bit for 16-bit and lossy sources,
// 24-bit for lossless sources of 17 to 24 bits and 32-bit for deeper ones, so that a lossless
// result keeps every bit. Channels come in the order of a WAV channel mask. Damaged packets are
// skipped; a read error ends the stream as if the file ended there. An encoder's needs or the
// user's audio settings can ask for another rate, channel count or depth (SetOutputFormat).
class TAudioDecodeStream
{
public:
    // Throws TDecodeOpenError when the file cannot be opened or holds no decodable audio.
    explicit TAudioDecodeStream(const QString& AFilename);
    ~TAudioDecodeStream();
    TAudioDecodeStream(const TAudioDecodeStream&) = delete;
    TAudioDecodeStream& operator=(const TAudioDecodeStream&) = delete;

    int SampleRate() const { return FSampleRate; }
    int Channels() const { return FChannels; }
    int BitsPerSample() const { return FBits; }
    int BytesPerFrame() const { return FChannels * (FBits / 8); }
    // Which speaker each channel feeds, as a WAV channel mask (FFmpeg's native order is WAV's).
    uint64_t ChannelMask() const { return FChannelMask; }
    // What the source itself has, whatever LimitFormat made of it.
    int SourceChannels() const { return FSourceChannels; }
    int SourceBits() const { return FSourceBits; }
    // Whether the source's codec stores its samples exactly (FLAC, WavPack, PCM, ALAC, ...).
    bool SourceLossless() const { return FSourceLossless; }

    // Narrows the PCM for an encoder that takes less: more channels than AMaximumChannels are
    // mixed down to stereo (or mono for a one-channel limit), deeper samples are reduced to
    // AMaximumBits. Only before the first Read.
    void LimitFormat(int AMaximumChannels, int AMaximumBits);
    // Makes the PCM ARate Hz, AChannels channels of ABits (8, 16, 24 or 32) through the shaping
    // resampler, dithered whenever ABits is below the source's resolution. Keeping all three is
    // the exact path. Only before the first Read; false when the channels cannot be mixed so.
    bool SetOutputFormat(int ARate, int AChannels, int ABits);
    // The source's own sample rate, whatever SetOutputFormat made of it.
    int SourceSampleRate() const { return FSourceRate; }
    // Hands out only the source's sample frames [AFirst, AEnd) (AEnd -1: to the end), counted in
    // the source's own samples, exact to the sample: one track of an album image. Only before
    // the first Read.
    void SetSampleRange(int64_t AFirst, int64_t AEnd);
    // The sample frames the source holds, from the container's duration.
    int64_t SourceFrames() const { return FSourceFrames; }
    // The expected length of the decoded PCM in bytes, from the container's duration.
    int64_t LengthInBytes() const { return FLengthInBytes; }
    // Bytes handed out so far.
    int64_t Position() const { return FPosition; }
    bool Ended() const;
    // How the source had to be repaired to be read, empty when it was read as it is.
    const QString& RepairNote() const { return FRepairNote; }

    // Fills ATarget with up to ACount bytes (whole frames); fewer only at the end of the stream.
    int Read(uint8_t* ATarget, int ACount);

private:
    void Release();
    void Open(const QString& AFilename);
    void OpenInput(const QString& AFilename);
    void OpenDecoder();
    void ComputeLength();
    // Decodes until something is pending or the stream has ended.
    void DecodeMore();
    void ReceiveFrames();
    void AppendFrame(const AVFrame* AFrame);
    void DrainResampler();
    // Sets the resampler's output to FChannels channels of FBits at FSampleRate; false when the
    // shaping resampler cannot be set up for it.
    bool ConfigureOutput();
    bool Shaped() const { return FQuantizer != nullptr; }
    // A frame the resampler fills in the output format.
    AVFrame* NewOutputFrame() const;
    void AppendConverted(const AVFrame* AConverted);
    // Cuts a decoded frame to the sample range, in the source's own samples (before any change of
    // rate or channels); false when nothing of it lies in the range.
    bool TrimToRange(AVFrame* AFrame);
    // A WavPack file FFmpeg decodes nothing of is decoded by wvunpack instead.
    void UnpackIfRefused(const QString& AFilename);
    // False when AFilename is not a FLAC file with a damaged block chain.
    bool OpenRepairedFLAC(const QString& AFilename);

    std::unique_ptr<TDecoderInput> FInput; // what FFmpeg reads instead of the file, if anything
    AVIOContext* FIOContext = nullptr;
    AVFormatContext* FFormat = nullptr;
    AVCodecContext* FCodec = nullptr;
    SwrContext* FResampler = nullptr;
    AVPacket* FPacket = nullptr;
    AVFrame* FFrame = nullptr;
    int FStreamIndex = -1;
    int FSampleRate = 0;
    int FSourceRate = 0;
    int FChannels = 0;
    int FBits = 16;
    uint64_t FChannelMask = 0;
    int FSourceChannels = 0;
    int FSourceBits = 16;
    bool FSourceLossless = false;
    int64_t FLengthInBytes = 0;
    int64_t FSourceFrames = 0;
    int64_t FRangeFirst = 0;   // frames still to be dropped before the range
    int64_t FRangeLeft = -1;   // frames still to be handed out; -1 without an end
    int64_t FPosition = 0;
    bool FDecoderFlushed = false;
    bool FRangeDone = false;   // the range's last frame was decoded: the rest of the file is not needed
    bool FEnded = false;
    // Set while the PCM is shaped (another rate, channel count or depth than the source's): the
    // resampler then gives floating-point samples and this makes them integers.
    std::unique_ptr<TDitheredQuantizer> FQuantizer;
    bool FDoubleSamples = false;
    std::vector<uint8_t> FPending; // decoded bytes not yet handed out
    size_t FPendingStart = 0;
    QString FRepairNote;
};
