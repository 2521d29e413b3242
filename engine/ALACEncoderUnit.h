#pragma once

#include "engine/AttachedEncoderUnit.h"

#include <QString>

#include <cstdint>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

// Apple Lossless results: the interleaved little-endian PCM of a decode stream (16 or 24 bits,
// one to eight channels) goes through FFmpeg's alac encoder into an MP4 (.m4a) file written by
// libavformat. Tags are written afterwards by our MP4 tag writer, like those of the AAC results.
class TALACEncoder : public TAttachedEncoder
{
public:
    static constexpr int MaximumChannels = 8;

    // Opens AFilename for PCM of ASampleRate, AChannels and ABits (16 or 24); Opened() tells
    // whether that worked, OpenError() why not.
    TALACEncoder(const QString& AFilename, int ASampleRate, int AChannels, int ABits);
    ~TALACEncoder() override;
    TALACEncoder(const TALACEncoder&) = delete;
    TALACEncoder& operator=(const TALACEncoder&) = delete;

    bool Opened() const { return FOpened; }
    QString OpenError() const { return FError; }

    void Write(const uint8_t* AData, int ACount) override;
    bool IsActive() override { return FOpened && !FFailed && !FStopped; }
    bool Stop() override;
    QString Diagnostics() const override { return "writing the Apple Lossless file failed: " + FError; }

private:
    void Open(const QString& AFilename, int ASampleRate, int AChannels, int ABits);
    void OpenEncoder(int ASampleRate, int AChannels, int ABits);
    void OpenOutput(const QString& AFilename);
    // Copies one interleaved frame of samples into the planes of the pending frame.
    void TakeFrame(const uint8_t* AFrame);
    void SendPending();
    void SendFrame(AVFrame* AFrame);
    void Release();

    AVFormatContext* FFormat = nullptr;
    AVCodecContext* FCodec = nullptr;
    AVStream* FStream = nullptr;
    AVFrame* FFrame = nullptr;
    AVPacket* FPacket = nullptr;
    int FBytesPerSample = 2;
    int FChannels = 0;
    int FFrameSize = 0;    // samples per channel in one encoder frame
    int FPendingSamples = 0;
    int64_t FNextPts = 0;
    std::vector<uint8_t> FPartialFrame; // an interleaved frame cut by a block boundary
    bool FOpened = false;
    bool FFailed = false;
    bool FStopped = false;
    QString FError;
};

// The bit depth of an Apple Lossless result made from PCM of AStreamBits: ALAC stores 16 and
// 24 bits here, so 16- and 24-bit PCM keep their depth; deeper PCM (32-bit integer or float
// sources) has no lossless place in it and gets 0, which refuses the file.
int ALACResultBits(int AStreamBits);
