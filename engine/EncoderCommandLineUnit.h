#pragma once

#include "engine/EncoderTypesUnit.h"

#include <QString>
#include <QStringList>

// How one encoder is started for one destination.
struct TEncoderCommand
{
    QString Program;       // the encoder to run; empty when the result is written in process
    QStringList Arguments; // handed to the program as they are, never through a shell
    QString CommandLine;   // the same command as one line of text, for the trace and the journal
    QString TraceName;     // "ToMP3" and so on; empty for emUnknown
    QString Destination;   // the result file the encoder writes
    // True for WAV and WMA, which are written in process: CommandLine is then the destination.
    bool InProcess = false;
};

QString BuildLameSwitches(const TMP3EncodeParams& AParams);
QString MPCPresetSwitches(const TMPCEncodeParams& AParams);
QString WAVPackModeSwitches(const TWAVPackEncodeParams& AParams);
QString FAACQualitySwitch(const TAACEncodeParams& AParams);

// The encoder command of the job's mode for the result file ADestination. Custom switch
// texts are split into arguments by the usual quoting rules, with no expansion of any kind.
TEncoderCommand BuildEncoderCommandLine(const TEncodeParams& AParams, const QString& ADestination);

// The PCM an output format's encoder takes. Lossless results keep up to 32 bits (FLAC 24, as
// FFmpeg decodes no 32-bit FLAC) and eight channels; lossy encoders get 16 bits (more would only be rounded away), and lame, mpcenc and
// the WMA encoder at most two channels, so wider sources reach them as a stereo down-mix.
struct TEncoderInputLimits
{
    int MaximumChannels = 8;
    int MaximumBits = 32;
};
TEncoderInputLimits EncoderInputLimits(TEncoderMode AMode);

// The ReplayGain pass of a job's mode, run once after all files are encoded.
struct TGainToolCommand
{
    bool Enabled = false;   // the mode has a gain program and it is switched on
    bool TrackGain = false; // per file; otherwise once over all results (album)
    QString Program;        // the gain program, in its long form
    QStringList Switches;   // what comes before the file name(s)
    QString AlbumPattern;   // the results album mode is for ("*.mp3"); the run names the files themselves
    bool ShowWindow = false;
};

// The gain program, its switches and its mode for the job's output format. For modes without
// a gain program Enabled and TrackGain are false; FLAC always works per file.
TGainToolCommand GainToolCommand(const TEncodeParams& AParams);

// Where an encoder or gain program lives: the program's Encoders folder first, then PATH.
// AProgramName is the name the settings know ("lame.exe", "VorbisGain.exe"); the result is
// the path of the Linux program, or the Encoders-folder path when it is found nowhere (so a
// missing encoder shows up as one that cannot be started).
QString LocateEncoderProgram(const QString& AEncodersFolder, const QString& AProgramName);
// Fills every program path of the job's nine settings records.
void SetEncoderLocations(TEncodeParams& AParams, const QString& AEncodersFolder);
