#pragma once

#include <cstdint>
#include <string>

struct AVAudioFifo;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwrContext;

// What a TFFmpegAudioWriter produces and from what.
struct TFFmpegAudioWriterSettings
{
    int CodecID = 0;              // an AVCodecID
    std::string ContainerName;    // the muxer: "asf", "adts", "mp4", ...
    int InputSampleRate = 0;      // the interleaved 16-bit PCM handed to Write
    int InputChannels = 0;
    int OutputSampleRate = 0;     // the encoded stream; differs from the input when resampling
    int OutputChannels = 0;
    int64_t BitRate = 0;          // bits per second
};

// Encodes interleaved 16-bit PCM with one of libavcodec's encoders into a file, converting
// sample format, rate and channel count as needed. Used in process for WMA results and by the
// faac program for AAC. Throws std::runtime_error with a readable text on any failure.
class TFFmpegAudioWriter
{
public:
    TFFmpegAudioWriter(const std::string& AFilename, const TFFmpegAudioWriterSettings& ASettings);
    ~TFFmpegAudioWriter();
    TFFmpegAudioWriter(const TFFmpegAudioWriter&) = delete;
    TFFmpegAudioWriter& operator=(const TFFmpegAudioWriter&) = delete;

    // AFrames frames of AInputChannels interleaved samples each.
    void Write(const int16_t* ASamples, int AFrames);
    // Flushes the resampler and the encoder and completes the file.
    void Finish();

    // Whether the encoder accepts these output settings (used to list the usable bit rates).
    static bool EncoderAccepts(const TFFmpegAudioWriterSettings& ASettings);

private:
    void Release();
    void OpenEncoder(const TFFmpegAudioWriterSettings& ASettings);
    void OpenResampler(const TFFmpegAudioWriterSettings& ASettings);
    void OpenOutput(const std::string& AFilename, const std::string& AContainerName);
    void ConvertIntoFifo(const uint8_t* const* AInput, int AFrames);
    void EncodeFifo(bool AFlushRest);
    void SendFrame(AVFrame* AFrame);

    AVFormatContext* FFormat = nullptr;
    AVCodecContext* FCodec = nullptr;
    AVStream* FStream = nullptr;
    SwrContext* FResampler = nullptr;
    AVAudioFifo* FFifo = nullptr;
    AVFrame* FFrame = nullptr;
    AVPacket* FPacket = nullptr;
    int64_t FNextPts = 0;
    bool FFinished = false;
};

// Silences FFmpeg's own console messages: failures reach the user through our error texts.
void QuietFFmpegLog();
