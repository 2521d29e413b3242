#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TToolFileList;

// The output formats. The numbers are stored in settings and must not change.
enum class TEncoderMode : uint8_t {
    emUnknown = 0,
    emToWAVE = 1,
    emToMP3 = 2,
    emToFLAC = 3,
    emToOgg = 4,
    emToMPC = 5,
    emToWAVPack = 6,
    emToWMA = 7,
    emToAAC = 8,
    emToMP4 = 9,
    emToM4A = 10,
    emToOpus = 11,
    emToALAC = 12, // Apple Lossless in an .m4a file
};

// What a running job is doing when it reports progress.
enum class TEncoderOperation : uint8_t {
    eoUndefined = 0,
    eoTranscoding = 1,
    eoNormalizing = 2,
    eoTranscodingTags = 3,
    eoApplyTags = 4, // handled by the progress display, never reported by the engine
};

// The user's answer to the pre-conversion warning.
enum class TPreConvertResult : uint8_t {
    pcrUndefined = 0,
    pcrAbort = 1,
    pcrSkip = 2,
    pcrConvertAnyway = 3,
};

struct TMP3EncodeParams
{
    bool EncodeInCBR = false;
    int CBRPreset = 0;
    int VBRPreset = 0;
    QString LamePreset;       // the switches a run actually uses (filled when the run starts)
    QString LameLocation;
    QString CustomLameParams; // non-empty: custom mode, overrides the presets
    QString MP3GainPath;
    bool UseMP3Gain = false;
    bool UseMP3AlbumGain = false; // dialog state only; the engine decides by UseMP3TrackGain
    bool UseMP3TrackGain = false;
    bool VerboseMP3Gain = false;
};

struct TWMAEncodeParams
{
    int Frequency = 0;
    int Channels = 0;
    bool IsCBR = false;
    int CBRBitrate = 0; // kbps
    int VBRBitrate = 0; // quality value
};

struct TAACEncodeParams
{
    QString FAACLocation;
    int VBRQuality = 0; // index into the AAC quality table
    QString CustomString;
};

struct TMPCEncodeParams
{
    QString MPCEncLocation;
    int Quality = 0; // index into the MPC preset table
    QString CustomString;
};

struct TOggEncodeParams
{
    QString OggLocation;
    int OggQuality = 0; // 0..10, passed to the encoder unchanged
    QString CustomString;
    QString VorbisGainPath;
    bool UseVorbisGain = false;
    bool UseVorbisAlbumGain = false;
    bool UseVorbisTrackGain = false;
    bool VerboseVorbisGain = false;
};

struct TFLACEncodeParams
{
    QString FLACLocation;
    int FLACCompression = 0;
    QString CustomString;
    bool UseFLACGain = false; // always per file
    QString MetaFlacPath;
    bool VerboseFLACGain = false;
};

struct TWAVPackEncodeParams
{
    QString WAVPackLocation;
    int Quality = 0; // 0 fast, 1 high quality
    QString CustomString;
    QString WVPackGainPath;
    bool UseWVPackGain = false;
    bool UseWVPackAlbumGain = false;
    bool UseWVPackTrackGain = false;
    bool VerboseWVPackGain = false;
};

// Opus takes 48 kHz internally; the encoder resamples whatever it gets.
struct TOpusEncodeParams
{
    QString OpusEncLocation;
    int Bitrate = 128;   // kbit/s, 6..510
    int RateMode = 0;    // 0 variable, 1 constrained variable, 2 constant (TOpusRateMode)
    int Complexity = 10; // 0..10
    QString CustomString; // non-empty: custom mode, replaces the switches above
    QString LoudGainPath;
    bool UseLoudGain = false;
    bool UseLoudAlbumGain = false; // dialog state only; the engine decides by UseLoudTrackGain
    bool UseLoudTrackGain = true;
    bool VerboseLoudGain = false;
};

// The sample rate, bit depth and channels the user asks of every result but a WMA one (which has
// rate and channel controls of its own). 0 keeps the source's value where the encoder takes it.
struct TAudioShape
{
    int SampleRate = 0; // Hz
    int Bits = 0;       // 8, 16, 24 or 32; lossless and Wave results only
    int Channels = 0;   // 1 or 2
    bool KeepsSource() const { return SampleRate == 0 && Bits == 0 && Channels == 0; }
    bool operator==(const TAudioShape&) const = default;
};

// Which lossless results are decoded again and compared with the audio that went into them.
enum class TLosslessVerification
{
    lvLosslessSources, // results of lossless sources (the default)
    lvAlways,          // every lossless result
    lvNever
};

// The job handed to the worker threads. It is copied by value into each thread, so later
// changes in the window do not reach a running job.
struct TEncodeParams
{
    TMP3EncodeParams MP3EncodeParams;
    TMPCEncodeParams MPCEncodeParams;
    TOggEncodeParams OggEncodeParams;
    TFLACEncodeParams FLACEncodeParams;
    TWAVPackEncodeParams WAVPackEncodeParams;
    TWMAEncodeParams WMAEncodeParams;
    TAACEncodeParams AACEncodeParams;
    TAACEncodeParams MP4EncodeParams;
    TAACEncodeParams M4AEncodeParams;
    TOpusEncodeParams OpusEncodeParams;
    TAudioShape AudioShape;
    QString CustomFolder; // with a trailing separator; empty: each result next to its source
    TEncoderMode EncoderMode = TEncoderMode::emUnknown;
    const TToolFileList* FileList = nullptr; // the window's list; the worker copies its items
    bool OverwriteExistingFiles = false;
    bool AppendNumberOnExistingFiles = false;
    // With an output folder: each result goes into its source's folder relative to the folder the
    // source was added with (TFileListItemEx::BaseFolder).
    bool KeepSourceTree = false;
    QString NamingPattern; // "{artist}/{album}/{track:02} - {title}"; empty: named after the source
    TLosslessVerification VerifyLossless = TLosslessVerification::lvLosslessSources;
    // Each result gets its source's modification and access time once it is in place (the
    // setting "KeepFileDates", --keep-dates); the gain programs' rewrites keep them too.
    bool KeepFileDates = false;
    // How many files convert at once (the setting "ConversionJobs", --jobs); 1: one after another.
    int Jobs = 1;
    // How long an encoder may show no sign of life before its file fails (the setting
    // "EncoderStallSeconds", --stall-timeout); gain programs get ten times as long. 0: no limit.
    int EncoderStallSeconds = 300;
    // Album images: whether the first track starts with the sheet's gap before its INDEX 01 (the
    // setting "CueKeepFirstGap"; left out by default, as the disc played it).
    bool CueKeepFirstGap = false;
    // The code page of sheets that are not UTF-8 (the setting "CueSheetCodePage"; empty: Windows-1252).
    QString CueSheetCodePage;
    // For tests: runs on a lossless result just before it is verified.
    std::function<void(const QString&)> BeforeLosslessCheck;

    // The settings record that serves the AAC family mode AMode (AAC, MP4 or M4A).
    const TAACEncodeParams& AACFamilyParams(TEncoderMode AMode) const;
};

// A file whose conversion failed: its source path as the user added it, and a short reason.
// With Warning set, the file was converted but its result lacks something (tags, gain, part of
// the audio) that Error names ("tags not written: ..."); such a result is not a plain success,
// and its source is never deleted.
struct TEncoderErrorItem
{
    QString Filename;
    QString Error;
    bool Warning = false;
    // Not converted because the run was cancelled: no failure of the file.
    bool Cancelled = false;
    // The track of an album image the record is about (with Filename, the image); 0 for a file
    // converted as a whole.
    int Track = 0;
};
// The record text of a file the cancel left unconverted.
QString CancelledReason();
using TEncoderErrorList = std::vector<std::unique_ptr<TEncoderErrorItem>>;

// A file the pre-conversion check warns about, with the reason shown to the user.
struct TPreConvertItem
{
    QString Filename;
    QString Reason;
    // The existing file a skipped source's result would have replaced, when that is the reason.
    QString Destination;
};
using TPreConvertList = std::vector<std::unique_ptr<TPreConvertItem>>;

// The main window's format combo box lists the modes alphabetically.
TEncoderMode EncoderModeFromComboIndex(int AIndex);
int ComboIndexFromEncoderMode(TEncoderMode AMode);
