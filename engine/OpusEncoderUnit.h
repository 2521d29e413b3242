#pragma once

#include "engine/EncoderTypesUnit.h"

#include <QString>
#include <QStringList>

class TACRegistryUnit;

// The Opus output format: opusenc's switches for the settings record, the settings as it takes them,
// the expected bit rate, the stored settings, and the loudness pass (loudgain, which writes
// R128_TRACK_GAIN and, over an album, R128_ALBUM_GAIN and leaves the header's output gain as the
// encoder wrote it).
enum class TOpusRateMode { ormVBR = 0, ormConstrainedVBR = 1, ormCBR = 2 };

class TOpusEncoder
{
public:
    TOpusEncoder() = delete;

    static constexpr int MinimumBitrate = 6;
    static constexpr int MaximumBitrate = 510;
    static constexpr int MaximumComplexity = 10;

    // "--bitrate 128 --vbr --comp 10"; out-of-range values are held at the range's ends.
    static QStringList Switches(const TOpusEncodeParams& AParams);
    // The program and its arguments: the switches (or the custom text), "-" for the WAV on
    // standard input, the destination.
    static QStringList Arguments(const TOpusEncodeParams& AParams, const QString& ADestination);
    // The settings as opusenc takes them: the bit rate and complexity held in their ranges, an
    // unknown rate mode as variable.
    static int Bitrate(const TOpusEncodeParams& AParams);
    static int Complexity(const TOpusEncodeParams& AParams);
    static TOpusRateMode RateMode(const TOpusEncodeParams& AParams);
    static int EstimatedKbps(const TOpusEncodeParams& AParams);
    // loudgain's switches: "-s i" (write the tags) per file, "-a -s i" over all results.
    static QStringList GainSwitches(bool ATrackGain);

    // The record's stored settings ("OPUS_Bitrate", "OPUS_RateMode", "OPUS_Complexity",
    // "OPUS_UseLoudGain", "OPUS_UseTrackGain", "OPUS_VerboseGain"), beside the other formats'.
    static void ReadSettings(const TACRegistryUnit& ASettings, TOpusEncodeParams& AParams);
    static void WriteSettings(TACRegistryUnit& ASettings, const TOpusEncodeParams& AParams);
};
