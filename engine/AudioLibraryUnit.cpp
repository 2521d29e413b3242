/*
 * Implements the library's stream and encoder calls on top of an FFmpeg-based decoder. Each stream
 * handle maps to an entry that owns its decoder and the encoders attached to it, and each
 * ChannelGetData call decodes one block and passes the same bytes to every encoder that is still
 * active. An attached encoder is a child process fed a WAV header of unknown length and then raw
 * PCM on its input, an in-process WAV writer that rewrites its header on Stop, or an Apple
 * Lossless writer. WMA output is separate: its writers live in their own map, and the caller
 * pushes PCM through WMAEncodeWrite and ends the file with WMAEncodeClose. Stream, encoder and WMA
 * handles all come from one counter, and failing calls record a code for ErrorGetCode.
 */
#include "engine/AudioLibraryUnit.h"

#include "engine/ALACEncoderUnit.h"
#include "engine/AttachedEncoderUnit.h"
#include "engine/AudioDecodeStreamUnit.h"
#include "engine/EncoderProcessUnit.h"
#include "engine/FFmpegAudioWriterUnit.h"

extern "C" {
#include <libavcodec/codec_id.h>
}

#include <QByteArray>
#include <QFile>

#include <array>
#include <cmath>
#include <cstdio>

namespace {

// Pairs an error code with a fixed text so the three tables below can share one lookup.
struct TErrorText
{
    int Code;
    const char* Text;
};

// The array size must match the number of entries, so it has to be raised when a code is added;
// too many initializers will not compile.
constexpr std::array<TErrorText, 8> InitErrorReasons = {{
    {BASS_ERROR_MEM, "There is insufficient memory."},
    {BASS_ERROR_DRIVER, "There is no available device driver. The device may already be in use."},
    {BASS_ERROR_FORMAT, "The specified format is not supported by the device. Try changing the freq and flags parameters."},
    {BASS_ERROR_ALREADY, "The device has already been initialized."},
    {BASS_ERROR_NO3D, "Could not initialize 3D support."},
    {BASS_ERROR_DEVICE, "Device is invalid."},
    {BASS_ERROR_DX, "DirectX (or ALSA) is not installed."},
    {BASS_ERROR_UNKNOWN, "Some other mystery problem!"},
}};

constexpr std::array<TErrorText, 11> StreamErrorReasons = {{
    {BASS_ERROR_MEM, "There is insufficient memory."},
    {BASS_ERROR_FILEOPEN, "The file could not be opened."},
    {BASS_ERROR_FORMAT, "The sample format is not supported by the device/drivers."},
    {BASS_ERROR_INIT, "BASS_Init has not been successfully called."},
    {BASS_ERROR_ILLPARAM, "The length must be specified when streaming from memory."},
    {BASS_ERROR_NO3D, "Couldn't initialize 3D support for the stream."},
    {BASS_ERROR_NOTAVAIL, "Only decoding streams (BASS_STREAM_DECODE) are allowed when using the \"no sound\" device."},
    {BASS_ERROR_FILEFORM, "The file's format is not recognised/supported."},
    {BASS_ERROR_SPEAKER, "The device/drivers do not support the requested speaker(s), or you're attempting to assign a stereo stream to a mono speaker."},
    {BASS_ERROR_CODEC, "The file uses a codec that's not available/supported."},
    {BASS_ERROR_UNKNOWN, "Some other mystery problem!"},
}};

// Maps a code to its symbolic name rather than to a sentence.
constexpr std::array<TErrorText, 4> PluginErrorNames = {{
    {BASS_ERROR_FILEOPEN, "BASS_ERROR_FILEOPEN"},
    {BASS_ERROR_ALREADY, "BASS_ERROR_ALREADY"},
    {BASS_ERROR_FILEFORM, "BASS_ERROR_FILEFORM"},
    {BASS_ERROR_VERSION, "BASS_ERROR_VERSION"},
}};

// Scans the table in order and returns the first text whose code matches, or nullptr when the code
// is absent, so callers choose their own fallback.
template <size_t N>
const char* LookUp(const std::array<TErrorText, N>& ATable, int ACode)
{
    for (const TErrorText& entry : ATable)
        if (entry.Code == ACode)
            return entry.Text;
    return nullptr;
}

// The standard WMA bit rates the rate list is chosen from (kbps).
constexpr std::array<int, 16> WMACandidateKbps = {16, 20, 22, 24, 32, 40, 48, 64, 80, 96, 128, 160, 192, 256, 320, 384};
// Up to this value the WMA "bit rate" argument is a quality.
constexpr int WMAHighestQuality = 100;

// Appends the lowest ABytes bytes of AValue, least significant first, as RIFF requires. For
// example, 0x0010 with ABytes 2 appends 0x10 then 0x00, and higher bits beyond ABytes are dropped.
void PutLittleEndian(QByteArray& AData, uint32_t AValue, int ABytes)
{
    for (int i = 0; i < ABytes; ++i)
        AData.append(static_cast<char>((AValue >> (8 * i)) & 0xFF));
}

// The sub-format GUID of integer PCM that follows the format tag in an extensible header.
constexpr char PCMSubFormatTail[] = "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71";
// Format tag of plain integer PCM; it is also the first two bytes of the PCM sub-format GUID in
// the extensible header.
constexpr uint16_t WaveFormatPCM = 1;
constexpr uint16_t WaveFormatExtensible = 0xFFFE;

// More than two channels or more than 16 bits need WAVE_FORMAT_EXTENSIBLE, which names the
// speakers and the valid bits; encoders refuse (or misread) such PCM in the plain format.
bool NeedsExtensibleHeader(const TChannelInfo& AFormat)
{
    // For example, stereo 16-bit takes the plain header, while stereo 24-bit or 6-channel 16-bit
    // takes the extensible one.
    return AFormat.Channels > 2 || AFormat.Bits > 16;
}

// The header of a PCM WAV stream: 44 bytes plain, 68 extensible. ADataBytes 0xFFFFFFFF is the
// "length unknown" convention that encoders reading a pipe accept: they take the samples until
// their input ends.
QByteArray WaveHeader(const TChannelInfo& AFormat, uint32_t ADataBytes)
{
    // The layout is "RIFF", size, "WAVE", then the fmt chunk of 16 or 40 bytes, then the "data"
    // chunk header: 12 + 8 + 16 + 8 = 44 bytes, or 12 + 8 + 40 + 8 = 68 bytes.
    const bool extensible = NeedsExtensibleHeader(AFormat);
    const uint32_t formatBytes = extensible ? 40 : 16;
    // Integer division, so Bits must be a multiple of 8; 24-bit stereo gives 3 bytes per sample
    // and a block align of 6.
    const uint32_t bytesPerSample = static_cast<uint32_t>(AFormat.Bits) / 8;
    const uint32_t blockAlign = static_cast<uint32_t>(AFormat.Channels) * bytesPerSample;
    // The RIFF size counts everything after its own field: "WAVE", the fmt chunk with its header,
    // and the data chunk header (36 plain, 60 extensible), plus the data.
    const uint32_t headerRest = 4 + 8 + formatBytes + 8;
    // Clamps instead of wrapping. The unknown-length value 0xFFFFFFFF therefore yields a RIFF size
    // of 0xFFFFFFFF, while 1000 data bytes in a plain header give 36 + 1000 = 1036.
    const uint32_t riffBytes = ADataBytes > 0xFFFFFFFFu - headerRest ? 0xFFFFFFFFu : headerRest + ADataBytes;
    QByteArray header("RIFF");
    PutLittleEndian(header, riffBytes, 4);
    header.append("WAVEfmt ");
    PutLittleEndian(header, formatBytes, 4);
    PutLittleEndian(header, extensible ? WaveFormatExtensible : WaveFormatPCM, 2);
    PutLittleEndian(header, static_cast<uint32_t>(AFormat.Channels), 2);
    PutLittleEndian(header, static_cast<uint32_t>(AFormat.Frequency), 4);
    // Byte rate is frequency times block align; 44100 Hz 16-bit stereo gives 44100 × 4 = 176400.
    PutLittleEndian(header, static_cast<uint32_t>(AFormat.Frequency) * blockAlign, 4);
    PutLittleEndian(header, blockAlign, 2);
    PutLittleEndian(header, static_cast<uint32_t>(AFormat.Bits), 2);
    if (extensible) {
        PutLittleEndian(header, 22, 2); // the size of the extension
        PutLittleEndian(header, static_cast<uint32_t>(AFormat.Bits), 2); // valid bits
        PutLittleEndian(header, static_cast<uint32_t>(AFormat.ChannelMask), 4);
        PutLittleEndian(header, WaveFormatPCM, 2);
        header.append(PCMSubFormatTail, sizeof PCMSubFormatTail - 1);
    }
    header.append("data");
    PutLittleEndian(header, ADataBytes, 4);
    return header;
}

// Aggregate initialization fills TChannelInfo in declaration order, so these arguments must stay
// in the order of its fields: frequency, channels, bits, mask, then the source's channels, bits,
// losslessness, repair note and rate.
TChannelInfo FormatOf(const TAudioDecodeStream& ADecoder)
{
    return TChannelInfo{ADecoder.SampleRate(),  ADecoder.Channels(),       ADecoder.BitsPerSample(),
                        ADecoder.ChannelMask(), ADecoder.SourceChannels(), ADecoder.SourceBits(),
                        ADecoder.SourceLossless(), ADecoder.RepairNote(), ADecoder.SourceSampleRate()};
}

} // namespace

namespace {

// A command-line encoder fed a WAV header and the PCM on its standard input.
class TPipeEncoder : public TAttachedEncoder
{
public:
    // The header is written only when the process started; otherwise the caller reads StartError
    // and discards the object. The header carries the unknown length because the total PCM size is
    // not known until decoding ends.
    TPipeEncoder(const TEncoderCommand& ACommand, const TChannelInfo& AFormat, std::function<bool()> AAbortCheck,
                 qint64 AStallMilliseconds)
        : FProcess(ACommand.Program, ACommand.Arguments)
    {
        // Set before the started check, so the abort check is in place for any later write or
        // wait.
        FProcess.SetAbortCheck(std::move(AAbortCheck));
        if (FProcess.Started()) {
            FProcess.SetStallWatch(AStallMilliseconds, ACommand.Destination);
            const QByteArray header = WaveHeader(AFormat, 0xFFFFFFFFu);
            FProcess.Write(header.constData(), static_cast<size_t>(header.size()));
        }
    }
    bool Started() const { return FProcess.Started(); }
    QString StartError() const { return FProcess.StartError(); }
    void Write(const uint8_t* AData, int ACount) override { FProcess.Write(AData, static_cast<size_t>(ACount)); }
    bool IsActive() override { return FProcess.IsRunning(); }
    // Finish's result is what EncodeStop reports as this encoder's success or failure.
    bool Stop() override { return FProcess.Finish(); }
    bool Stalled() const override { return FProcess.Stalled(); }
    QString Diagnostics() const override
    {
        // Used only after Stop returned false, to explain the failure through LastEncoderMessage.
        return QString("encoder ended with %1: %2").arg(FProcess.EndText(), FProcess.ErrorOutputTail());
    }

private:
    TEncoderProcess FProcess;
};

// The plain PCM WAV writer: the header's sizes are filled in when the file is complete.
class TWaveFileEncoder : public TAttachedEncoder
{
public:
    // A zero-length header goes in first so that PCM can be appended straight away; Stop later
    // overwrites it in place with the real sizes.
    TWaveFileEncoder(const QString& AFilename, const TChannelInfo& AFormat) : FFile(AFilename), FFormat(AFormat)
    {
        FOpen = FFile.open(QIODevice::WriteOnly | QIODevice::Truncate);
        // Without this check a failed open would still try the header write; instead Opened stays
        // false and EncodeStart refuses the writer.
        if (FOpen)
            FFailed = !WriteHeader(0);
    }
    bool Opened() const { return FOpen; }
    void Write(const uint8_t* AData, int ACount) override
    {
        // After the first failed write, later data is dropped, so the file never continues past a
        // gap.
        if (FFailed)
            return;
        FFailed = FFile.write(reinterpret_cast<const char*>(AData), ACount) != ACount;
        // Counted even when the write fell short; a failed file is reported by Stop and not
        // repaired.
        FDataBytes += static_cast<uint64_t>(ACount);
    }
    // ChannelGetData skips inactive encoders, so a failed or stopped writer receives no more data.
    bool IsActive() override { return FOpen && !FFailed && !FStopped; }
    bool Stop() override
    {
        // Repeated calls do not rewrite or reclose the file; they repeat the first result.
        if (FStopped)
            return !FFailed;
        FStopped = true;
        if (!FOpen)
            return false;
        // A RIFF file cannot describe more than 4 GiB; longer data keeps the largest size.
        const uint32_t dataBytes = FDataBytes > 0xFFFFFFFFull - 60 ? 0xFFFFFFFFu - 60 : static_cast<uint32_t>(FDataBytes);
        if (!FFailed)
            FFailed = !FFile.seek(0) || !WriteHeader(dataBytes);
        FFile.close();
        // close flushes buffered data, so a write error can first appear here.
        FFailed = FFailed || FFile.error() != QFileDevice::NoError;
        return !FFailed;
    }
    QString Diagnostics() const override { return "writing the WAV file failed: " + FFile.errorString(); }

private:
    bool WriteHeader(uint32_t ADataBytes)
    {
        const QByteArray header = WaveHeader(FFormat, ADataBytes);
        return FFile.write(header) == header.size();
    }

    QFile FFile;
    TChannelInfo FFormat;
    bool FOpen = false;
    bool FFailed = false;
    bool FStopped = false;
    uint64_t FDataBytes = 0;
};

} // namespace

// Encoders and EncoderHandles are parallel: index i of one belongs to index i of the other, and
// both are pushed and cleared together.
struct TAudioLibrary::TStreamEntry
{
    std::unique_ptr<TAudioDecodeStream> Decoder;
    std::vector<std::unique_ptr<TAttachedEncoder>> Encoders;
    std::vector<HENCODE> EncoderHandles;
};

// Failed is set by a failed write, so WMAEncodeClose reports failure even when Finish itself
// succeeds.
struct TAudioLibrary::TWMAEntry
{
    std::unique_ptr<TFFmpegAudioWriter> Writer;
    TChannelInfo InputFormat;
    bool Failed = false;
};

TAudioLibrary::TAudioLibrary()
{
    QuietFFmpegLog();
}

TAudioLibrary::~TAudioLibrary()
{
    Free();
}

// Records the code and returns false, letting a bool method fail in a single return statement.
bool TAudioLibrary::Fail(int ACode)
{
    FErrorCode = ACode;
    return false;
}

int TAudioLibrary::FailWith(int ACode, int AResult)
{
    FErrorCode = ACode;
    return AResult;
}

// The device arguments are ignored; only a second Init without Free in between is refused.
bool TAudioLibrary::Init(int ADevice, int AFrequency, uint32_t AFlags, void* AWindow)
{
    Q_UNUSED(ADevice);
    Q_UNUSED(AFrequency);
    Q_UNUSED(AFlags);
    Q_UNUSED(AWindow);
    if (FInited)
        return Fail(BASS_ERROR_ALREADY);
    FInited = true;
    FErrorCode = BASS_OK;
    return true;
}

// Options are accepted and ignored.
bool TAudioLibrary::SetConfig(int AOption, int AValue)
{
    Q_UNUSED(AOption);
    Q_UNUSED(AValue);
    return true;
}

bool TAudioLibrary::PluginLoad(const QString& AFilename, uint32_t AFlags)
{
    Q_UNUSED(AFilename);
    Q_UNUSED(AFlags);
    FErrorCode = BASS_OK;
    return true;
}

// Accepted and ignored.
bool TAudioLibrary::CDSetInterface(int AInterface)
{
    Q_UNUSED(AInterface);
    return true;
}

// Records BASS_ERROR_HANDLE on a miss, so callers that get nullptr simply return their failure
// value without setting a code.
TAudioLibrary::TStreamEntry* TAudioLibrary::FindStream(HSTREAM AStream)
{
    const auto found = FStreams.find(AStream);
    if (found == FStreams.end()) {
        FErrorCode = BASS_ERROR_HANDLE;
        return nullptr;
    }
    return found->second.get();
}

// Offset, length and flags are ignored, and streaming from memory is refused.
HSTREAM TAudioLibrary::StreamCreateFile(bool AMemory, const QString& AFilename, uint64_t AOffset, uint64_t ALength,
                                        uint32_t AFlags)
{
    Q_UNUSED(AOffset);
    Q_UNUSED(ALength);
    Q_UNUSED(AFlags);
    if (!FInited)
        return FailWith(BASS_ERROR_INIT);
    if (AMemory)
        return FailWith(BASS_ERROR_ILLPARAM);
    auto entry = std::make_unique<TStreamEntry>();
    try {
        // The decoder reports open failures as TDecodeOpenError carrying a library code, which
        // becomes this call's error code.
        entry->Decoder = std::make_unique<TAudioDecodeStream>(AFilename);
    } catch (const TDecodeOpenError& error) {
        return FailWith(error.Code);
    } catch (const std::bad_alloc&) {
        return FailWith(BASS_ERROR_MEM);
    }
    // The handle is taken only after the decoder opened, so failed opens use no handle number.
    const HSTREAM handle = NewHandle();
    FStreams[handle] = std::move(entry);
    FErrorCode = BASS_OK;
    return handle;
}

TChannelInfo TAudioLibrary::ChannelGetInfo(HSTREAM AStream)
{
    const TStreamEntry* entry = FindStream(AStream);
    if (!entry)
        return TChannelInfo();
    return FormatOf(*entry->Decoder);
}

bool TAudioLibrary::ChannelLimitFormat(HSTREAM AStream, int AMaximumChannels, int AMaximumBits)
{
    TStreamEntry* entry = FindStream(AStream);
    if (!entry)
        return false;
    // Position() > 0 means decoding has begun; the format may no longer change because encoders
    // and byte counts already depend on it.
    if (entry->Decoder->Position() > 0)
        return Fail(BASS_ERROR_NOTAVAIL);
    entry->Decoder->LimitFormat(AMaximumChannels, AMaximumBits);
    return true;
}

bool TAudioLibrary::ChannelSetOutputFormat(HSTREAM AStream, int ARate, int AChannels, int ABits)
{
    TStreamEntry* entry = FindStream(AStream);
    if (!entry)
        return false;
    if (entry->Decoder->Position() > 0)
        return Fail(BASS_ERROR_NOTAVAIL);
    if (!entry->Decoder->SetOutputFormat(ARate, AChannels, ABits))
        return Fail(BASS_ERROR_FORMAT);
    return true;
}

bool TAudioLibrary::ChannelSetSampleRange(HSTREAM AStream, int64_t AFirst, int64_t AEnd)
{
    TStreamEntry* entry = FindStream(AStream);
    if (!entry)
        return false;
    if (entry->Decoder->Position() > 0)
        return Fail(BASS_ERROR_NOTAVAIL);
    entry->Decoder->SetSampleRange(AFirst, AEnd);
    return true;
}

int64_t TAudioLibrary::ChannelSourceFrames(HSTREAM AStream)
{
    const TStreamEntry* entry = FindStream(AStream);
    // Returns -1 for a bad handle, with BASS_ERROR_HANDLE recorded by FindStream.
    return entry ? entry->Decoder->SourceFrames() : -1;
}

int64_t TAudioLibrary::ChannelGetLength(HSTREAM AStream, int AMode)
{
    Q_UNUSED(AMode);
    const TStreamEntry* entry = FindStream(AStream);
    return entry ? entry->Decoder->LengthInBytes() : -1;
}

double TAudioLibrary::ChannelBytes2Seconds(HSTREAM AStream, int64_t ABytes)
{
    const TStreamEntry* entry = FindStream(AStream);
    if (!entry || ABytes < 0)
        return -1;
    // Divides bytes by bytes per second. For example, 176400 bytes at 44100 Hz with 4-byte frames
    // is 1.0 second.
    return static_cast<double>(ABytes) / (entry->Decoder->SampleRate() * entry->Decoder->BytesPerFrame());
}

int TAudioLibrary::ChannelIsActive(HSTREAM AStream)
{
    const TStreamEntry* entry = FindStream(AStream);
    // A bad handle also reads as stopped, so a caller's decode loop ends on it.
    return entry && !entry->Decoder->Ended() ? BASS_ACTIVE_PLAYING : BASS_ACTIVE_STOPPED;
}

int64_t TAudioLibrary::ChannelGetPosition(HSTREAM AStream, int AMode)
{
    Q_UNUSED(AMode);
    const TStreamEntry* entry = FindStream(AStream);
    return entry ? entry->Decoder->Position() : -1;
}

int TAudioLibrary::ChannelGetData(HSTREAM AStream, void* ABuffer, int ALength)
{
    TStreamEntry* entry = FindStream(AStream);
    if (!entry)
        return -1;
    // Once the decoder has ended, each further call fails with BASS_ERROR_ENDED, which the
    // caller's read loop uses as its stop condition.
    if (entry->Decoder->Ended())
        return FailWith(BASS_ERROR_ENDED, -1);
    const int count = entry->Decoder->Read(static_cast<uint8_t*>(ABuffer), ALength);
    // Every active encoder gets the same decoded block in attach order.
    for (const auto& encoder : entry->Encoders)
        if (encoder->IsActive())
            encoder->Write(static_cast<const uint8_t*>(ABuffer), count);
    return count;
}

bool TAudioLibrary::StreamFree(HSTREAM AStream)
{
    TStreamEntry* entry = FindStream(AStream);
    if (!entry)
        return false;
    // Stop results are ignored here, unlike in EncodeStop, and the entry's encoders are destroyed
    // with it.
    for (const auto& encoder : entry->Encoders)
        encoder->Stop();
    FStreams.erase(AStream);
    return true;
}

// With BASS_ENCODE_PCM, ACommand.CommandLine is used as the output file name, not as a command.
HENCODE TAudioLibrary::EncodeStart(HSTREAM AStream, const TEncoderCommand& ACommand, uint32_t AFlags)
{
    TStreamEntry* entry = FindStream(AStream);
    if (!entry)
        return 0;
    const TChannelInfo format = FormatOf(*entry->Decoder);
    std::unique_ptr<TAttachedEncoder> encoder;
    if (AFlags & BASS_ENCODE_PCM) {
        auto writer = std::make_unique<TWaveFileEncoder>(ACommand.CommandLine, format);
        if (!writer->Opened())
            return FailWith(BASS_ERROR_CREATE);
        encoder = std::move(writer);
    } else {
        if (ACommand.Program.isEmpty())
            return FailWith(BASS_ERROR_ILLPARAM);
        // The current abort check and stall limit are copied in here, so later setter calls do not
        // reach this encoder.
        auto process = std::make_unique<TPipeEncoder>(ACommand, format, FAbortCheck, FStallMilliseconds);
        if (!process->Started()) {
            FLastEncoderMessage = QString("cannot start %1: %2").arg(ACommand.Program, process->StartError());
            return FailWith(BASS_ERROR_CREATE);
        }
        encoder = std::move(process);
    }
    // The handle and the encoder are appended at the same index of their two vectors.
    const HENCODE handle = NewHandle();
    entry->Encoders.push_back(std::move(encoder));
    entry->EncoderHandles.push_back(handle);
    FErrorCode = BASS_OK;
    return handle;
}

HENCODE TAudioLibrary::ALACEncodeStartFile(HSTREAM AStream, const QString& AFilename, uint32_t AFlags)
{
    Q_UNUSED(AFlags);
    TStreamEntry* entry = FindStream(AStream);
    if (!entry)
        return 0;
    const TChannelInfo format = FormatOf(*entry->Decoder);
    // Uses the stream's format at this moment, so any narrowing must happen before the encoder is
    // attached.
    auto encoder = std::make_unique<TALACEncoder>(AFilename, format.Frequency, format.Channels, format.Bits);
    if (!encoder->Opened()) {
        FLastEncoderMessage = encoder->OpenError();
        return FailWith(BASS_ERROR_CREATE);
    }
    const HENCODE handle = NewHandle();
    entry->Encoders.push_back(std::move(encoder));
    entry->EncoderHandles.push_back(handle);
    FErrorCode = BASS_OK;
    return handle;
}

bool TAudioLibrary::EncoderStalled(HSTREAM AStream)
{
    TStreamEntry* entry = FindStream(AStream);
    // EncodeStop clears the encoders, so afterwards only the flag it recorded can report a stall.
    if (!entry)
        return FLastEncoderStalled;
    for (const auto& encoder : entry->Encoders)
        if (encoder->Stalled())
            return true;
    return FLastEncoderStalled;
}

// Matches either the stream handle, answering for that stream's first encoder, or an encoder
// handle. A stream without encoders matches nothing and falls through to BASS_ERROR_HANDLE.
int TAudioLibrary::EncodeIsActive(uint32_t AHandle)
{
    for (auto& [stream, entry] : FStreams) {
        for (size_t i = 0; i < entry->Encoders.size(); ++i)
            if (stream == AHandle || entry->EncoderHandles[i] == AHandle)
                return entry->Encoders[i]->IsActive() ? BASS_ACTIVE_PLAYING : BASS_ACTIVE_STOPPED;
    }
    FErrorCode = BASS_ERROR_HANDLE;
    return BASS_ACTIVE_STOPPED;
}

bool TAudioLibrary::EncodeStop(HSTREAM AStream)
{
    TStreamEntry* entry = FindStream(AStream);
    if (!entry)
        return false;
    bool allCompleted = true;
    // Reset on each call, so the flag describes only this stop.
    FLastEncoderStalled = false;
    for (const auto& encoder : entry->Encoders) {
        if (!encoder->Stop()) {
            allCompleted = false;
            // With several failing encoders the last one's diagnostics are kept, while the stalled
            // flag is ORed across all of them.
            FLastEncoderMessage = encoder->Diagnostics();
            FLastEncoderStalled = FLastEncoderStalled || encoder->Stalled();
        }
    }
    // Every encoder is removed whether or not it completed, so a second EncodeStop finds none and
    // returns true.
    entry->Encoders.clear();
    entry->EncoderHandles.clear();
    if (!allCompleted)
        FErrorCode = BASS_ERROR_UNKNOWN;
    return allCompleted;
}

HENCODE TAudioLibrary::WMAEncodeOpenFile(int AFrequency, int AChannels, uint32_t AFlags, int ABitRate,
                                         const QString& AFilename, HSTREAM ASource)
{
    Q_UNUSED(AFlags);
    TStreamEntry* source = FindStream(ASource);
    if (!source)
        return 0;
    // The WMA writer takes 16-bit samples.
    source->Decoder->LimitFormat(8, 16);
    int bitsPerSecond = ABitRate;
    if (ABitRate <= WMAHighestQuality) {
        const std::vector<int> rates = WMAEncodeGetRates(AFrequency, AChannels, 0);
        if (rates.empty())
            return FailWith(BASS_ERROR_FORMAT);
        // Maps quality 0 to 100 linearly onto the ascending rate list. With 10 rates and quality
        // 50: 0.5 × 9 = 4.5, lround gives 5, so rates[5] is chosen; 0 takes the lowest and 100 the
        // highest.
        const double share = std::clamp(ABitRate, 0, WMAHighestQuality) / static_cast<double>(WMAHighestQuality);
        bitsPerSecond = rates[static_cast<size_t>(std::lround(share * static_cast<double>(rates.size() - 1)))];
    }
    auto entry = std::make_unique<TWMAEntry>();
    entry->InputFormat = FormatOf(*source->Decoder);
    TFFmpegAudioWriterSettings settings;
    settings.CodecID = AV_CODEC_ID_WMAV2;
    settings.ContainerName = "asf";
    settings.InputSampleRate = entry->InputFormat.Frequency;
    settings.InputChannels = entry->InputFormat.Channels;
    settings.OutputSampleRate = AFrequency;
    settings.OutputChannels = AChannels;
    settings.BitRate = bitsPerSecond;
    try {
        // The writer is given the source's rate and channels as input and the requested ones as
        // output; a rejected combination shows up here as an exception.
        entry->Writer = std::make_unique<TFFmpegAudioWriter>(AFilename.toStdString(), settings);
    } catch (const std::exception& error) {
        FLastEncoderMessage = QString::fromStdString(error.what());
        return FailWith(BASS_ERROR_FORMAT);
    }
    const HENCODE handle = NewHandle();
    FWMAFiles[handle] = std::move(entry);
    FErrorCode = BASS_OK;
    return handle;
}

bool TAudioLibrary::WMAEncodeWrite(HENCODE AHandle, const void* ABuffer, int ALength)
{
    const auto found = FWMAFiles.find(AHandle);
    if (found == FWMAFiles.end())
        return Fail(BASS_ERROR_HANDLE);
    TWMAEntry& entry = *found->second;
    // Two bytes per sample follow from the 16-bit narrowing in WMAEncodeOpenFile. ALength is
    // turned into whole frames, so trailing bytes of a partial frame are not passed on.
    const int frameBytes = entry.InputFormat.Channels * 2;
    try {
        entry.Writer->Write(static_cast<const int16_t*>(ABuffer), ALength / frameBytes);
    } catch (const std::bad_alloc&) {
        entry.Failed = true;
        return Fail(BASS_ERROR_MEM);
    } catch (const std::exception& error) {
        entry.Failed = true;
        FLastEncoderMessage = QString::fromStdString(error.what());
        return Fail(BASS_ERROR_UNKNOWN);
    }
    return true;
}

bool TAudioLibrary::WMAEncodeClose(HENCODE AHandle)
{
    const auto found = FWMAFiles.find(AHandle);
    if (found == FWMAFiles.end())
        return Fail(BASS_ERROR_HANDLE);
    bool completed = !found->second->Failed;
    try {
        // Finish runs even after a failed write so that the file is still closed out; the entry is
        // erased either way, which makes the handle invalid afterwards.
        found->second->Writer->Finish();
    } catch (const std::exception& error) {
        FLastEncoderMessage = QString::fromStdString(error.what());
        completed = false;
    }
    FWMAFiles.erase(found);
    if (!completed)
        FErrorCode = BASS_ERROR_UNKNOWN;
    return completed;
}

std::vector<int> TAudioLibrary::WMAEncodeGetRates(int AFrequency, int AChannels, uint32_t AFlags)
{
    // Candidates are probed in ascending order, so the result is ascending too, which the quality
    // mapping in WMAEncodeOpenFile relies on.
    std::vector<int> rates;
    if (AFlags & BASS_WMA_ENCODE_RATES_VBR)
        return rates;
    QuietFFmpegLog();
    TFFmpegAudioWriterSettings settings;
    settings.CodecID = AV_CODEC_ID_WMAV2;
    settings.ContainerName = "asf";
    settings.InputSampleRate = settings.OutputSampleRate = AFrequency;
    settings.InputChannels = settings.OutputChannels = AChannels;
    for (const int kbps : WMACandidateKbps) {
        settings.BitRate = kbps * 1000;
        // Each candidate is checked against the encoder itself with equal input and output format;
        // a rate it refuses is left out.
        if (TFFmpegAudioWriter::EncoderAccepts(settings))
            rates.push_back(kbps * 1000);
    }
    return rates;
}

bool TAudioLibrary::Free()
{
    // Encoders are stopped without checking their results; WMA writers are dropped without Finish
    // being called.
    for (auto& [handle, entry] : FStreams)
        for (const auto& encoder : entry->Encoders)
            encoder->Stop();
    FStreams.clear();
    FWMAFiles.clear();
    // Returns whether the library had been started, and clears the flag so that Init succeeds
    // again.
    const bool wasInited = FInited;
    FInited = false;
    return wasInited;
}

QString InitErrorReason(int ACode)
{
    const char* text = LookUp(InitErrorReasons, ACode);
    // Unlike the other two lookups, an unknown code still produces a text that shows the number,
    // for example "Code: 99".
    return text ? QString::fromLatin1(text) : QString("Code: %1").arg(ACode);
}

QString StreamErrorReason(int ACode)
{
    const char* text = LookUp(StreamErrorReasons, ACode);
    return text ? QString::fromLatin1(text) : QString();
}

QString PluginErrorName(int ACode)
{
    const char* text = LookUp(PluginErrorNames, ACode);
    return text ? QString::fromLatin1(text) : QString();
}
