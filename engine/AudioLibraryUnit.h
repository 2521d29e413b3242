#pragma once

#include "engine/AudioLibraryErrorUnit.h"
#include "engine/EncoderCommandLineUnit.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// The audio library the encode thread decodes sources and feeds encoders through. It keeps the
// operations, handles, flags and error codes of the library the converter was designed around,
// so the engine reads the same; underneath, FFmpeg decodes every source, command-line encoders
// are fed a WAV stream on their standard input, and WAV and WMA results are written in process.
// One instance serves one thread (the error code is the last one of this instance).

using HSTREAM = uint32_t;
using HENCODE = uint32_t;

// Flags and option numbers.
inline constexpr uint32_t BASS_UNICODE = 0x80000000u;
inline constexpr uint32_t BASS_STREAM_DECODE = 0x200000u;
inline constexpr uint32_t BASS_ENCODE_PCM = 64u;
inline constexpr uint32_t BASS_ENCODE_AUTOFREE = 0x40000u;
inline constexpr uint32_t BASS_WMA_ENCODE_RATES_VBR = 0x10000u; // WMAEncodeGetRates: quality list
inline constexpr int BASS_POS_BYTE = 0;
inline constexpr int BASS_CONFIG_UPDATEPERIOD = 1;

// Encoder and channel states.
enum TAudioLibraryActive : int {
    BASS_ACTIVE_STOPPED = 0,
    BASS_ACTIVE_PLAYING = 1,
    BASS_ACTIVE_STALLED = 2,
    BASS_ACTIVE_PAUSED = 3,
};

// The PCM a stream gives: interleaved little-endian integer samples of Bits (16, 24 or 32).
struct TChannelInfo
{
    int Frequency = 0;
    int Channels = 0;
    int Bits = 16;
    uint64_t ChannelMask = 0; // WAV speaker bits; 0 when unknown
    int OriginalChannels = 0; // what the source has, before any down-mix
    int OriginalBits = 16;
    bool OriginalLossless = false; // the source's codec stores its samples exactly
    QString RepairNote; // how a damaged source had to be read, empty when it was read as it is
    int OriginalFrequency = 0; // the source's rate, before any resampling
};

class TAudioDecodeStream;
class TAttachedEncoder;
class TFFmpegAudioWriter;

class TAudioLibrary
{
public:
    TAudioLibrary();
    ~TAudioLibrary();
    TAudioLibrary(const TAudioLibrary&) = delete;
    TAudioLibrary& operator=(const TAudioLibrary&) = delete;

    // Starts the library; false with BASS_ERROR_ALREADY when it was started before.
    bool Init(int ADevice, int AFrequency, uint32_t AFlags, void* AWindow);
    bool SetConfig(int AOption, int AValue);
    // Every format FFmpeg decodes is built in, so plug-ins always "load".
    bool PluginLoad(const QString& AFilename, uint32_t AFlags);
    bool CDSetInterface(int AInterface);

    // A decode-only stream over a file, or 0 (BASS_ERROR_FILEOPEN, _FILEFORM, _CODEC, ...).
    HSTREAM StreamCreateFile(bool AMemory, const QString& AFilename, uint64_t AOffset, uint64_t ALength, uint32_t AFlags);
    TChannelInfo ChannelGetInfo(HSTREAM AStream);
    // Narrows a stream for an encoder that takes at most AMaximumChannels channels (more are mixed
    // down to stereo) of at most AMaximumBits. Before the first ChannelGetData only.
    bool ChannelLimitFormat(HSTREAM AStream, int AMaximumChannels, int AMaximumBits);
    // Makes a stream's PCM ARate Hz, AChannels channels of ABits: resampled, mixed and dithered
    // as needed. Before the first ChannelGetData only.
    bool ChannelSetOutputFormat(HSTREAM AStream, int ARate, int AChannels, int ABits);
    // Cuts the stream to the source's sample frames [AFirst, AEnd) (AEnd -1: to its end), exact
    // to the sample (see TAudioDecodeStream::SetSampleRange). Before the first ChannelGetData only.
    bool ChannelSetSampleRange(HSTREAM AStream, int64_t AFirst, int64_t AEnd);
    // The sample frames the stream's source holds (its whole length, whatever the range).
    int64_t ChannelSourceFrames(HSTREAM AStream);
    // The decoded length in bytes (interleaved PCM as ChannelGetInfo describes), -1 on a bad handle.
    int64_t ChannelGetLength(HSTREAM AStream, int AMode);
    double ChannelBytes2Seconds(HSTREAM AStream, int64_t ABytes);
    // BASS_ACTIVE_STOPPED once everything has been decoded, else BASS_ACTIVE_PLAYING.
    int ChannelIsActive(HSTREAM AStream);
    int64_t ChannelGetPosition(HSTREAM AStream, int AMode);
    // Decodes the next ALength bytes into ABuffer and hands them to the stream's encoders. The
    // number of bytes, or -1 when the stream has ended (BASS_ERROR_ENDED) or the handle is bad.
    int ChannelGetData(HSTREAM AStream, void* ABuffer, int ALength);
    bool StreamFree(HSTREAM AStream);

    // Attaches an encoder to the stream: with BASS_ENCODE_PCM a WAV file named by
    // ACommand.CommandLine, otherwise ACommand's program fed a WAV header and the PCM on its
    // standard input. 0 when it cannot be started.
    HENCODE EncodeStart(HSTREAM AStream, const TEncoderCommand& ACommand, uint32_t AFlags);
    // Attaches an Apple Lossless writer to the stream: AFilename becomes an MP4 file with the
    // stream's PCM as it is (16 or 24 bits, up to eight channels). 0 when it cannot be created;
    // LastEncoderMessage() says why.
    HENCODE ALACEncodeStartFile(HSTREAM AStream, const QString& AFilename, uint32_t AFlags);
    // The state of the encoder (by its handle or its stream's): BASS_ACTIVE_PLAYING while it
    // takes data, BASS_ACTIVE_STOPPED once it has ended or failed.
    int EncodeIsActive(uint32_t AHandle);
    // Completes the stream's encoders: closes their input and waits for command-line encoders
    // to end. False when any of them failed (a non-zero exit status, a write error).
    bool EncodeStop(HSTREAM AStream);

    // A WMA v2 file in an ASF container at AFrequency/AChannels. ABitRate above 100 is bits per
    // second, up to 100 a quality, turned into one of the rates WMAEncodeGetRates lists. The PCM
    // written is in ASource's format (narrowed to 16 bits here) and is converted as needed. 0 on
    // failure.
    HENCODE WMAEncodeOpenFile(int AFrequency, int AChannels, uint32_t AFlags, int ABitRate, const QString& AFilename,
                              HSTREAM ASource);
    bool WMAEncodeWrite(HENCODE AHandle, const void* ABuffer, int ALength);
    bool WMAEncodeClose(HENCODE AHandle);
    // The constant bit rates (bits per second) the WMA encoder takes for this rate and channel
    // count; empty for the quality list (BASS_WMA_ENCODE_RATES_VBR), which this encoder lacks.
    static std::vector<int> WMAEncodeGetRates(int AFrequency, int AChannels, uint32_t AFlags);

    // Asked by command-line encoders while they do not take data: true gives up (see
    // TEncoderProcess::SetAbortCheck). Applies to encoders started afterwards.
    void SetAbortCheck(std::function<bool()> AAbortCheck) { FAbortCheck = std::move(AAbortCheck); }
    // How long a command-line encoder may show no sign of life while it is waited for (see
    // TEncoderProcess::SetStallWatch); 0 for ever. Applies to encoders started afterwards.
    void SetStallLimit(qint64 AMilliseconds) { FStallMilliseconds = AMilliseconds; }
    // Whether the stream's encoder was ended because it stopped responding (also once EncodeStop
    // has completed it).
    bool EncoderStalled(HSTREAM AStream);

    // Releases every stream and encoder.
    bool Free();
    int ErrorGetCode() const { return FErrorCode; }
    // What the last failed encoder said about its end, for the journal.
    QString LastEncoderMessage() const { return FLastEncoderMessage; }

private:
    struct TStreamEntry;
    struct TWMAEntry;

    TStreamEntry* FindStream(HSTREAM AStream);
    bool Fail(int ACode);
    // Records ACode and returns AResult (0 for a handle, -1 for a count).
    int FailWith(int ACode, int AResult = 0);
    uint32_t NewHandle() { return ++FLastHandle; }

    bool FInited = false;
    int FErrorCode = BASS_OK;
    uint32_t FLastHandle = 0;
    QString FLastEncoderMessage;
    std::function<bool()> FAbortCheck;
    qint64 FStallMilliseconds = 0;
    bool FLastEncoderStalled = false;
    std::map<HSTREAM, std::unique_ptr<TStreamEntry>> FStreams;
    std::map<HENCODE, std::unique_ptr<TWMAEntry>> FWMAFiles;
};

// The texts the encode thread shows for the library's error codes; empty for codes without one.
QString InitErrorReason(int ACode);
QString StreamErrorReason(int ACode);
QString PluginErrorName(int ACode);
