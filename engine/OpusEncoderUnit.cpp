/*
 * Maps the Opus settings record onto opusenc's command line and the stored settings. The bit rate
 * and complexity are clamped to opusenc's ranges, and the rate mode is looked up in a small table
 * that falls back to variable rate. A non-empty custom text replaces all generated switches. The
 * loudgain switches and the settings load and save live here as well.
 */
#include "engine/OpusEncoderUnit.h"

#include "util/ACRegistryUnit.h"

#include <QProcess>

#include <algorithm>

namespace {

struct TRateModeSwitch
{
    TOpusRateMode Mode;
    const char* Switch;
};

constexpr TRateModeSwitch RateModes[] = {
    {TOpusRateMode::ormVBR, "--vbr"},
    {TOpusRateMode::ormConstrainedVBR, "--cvbr"},
    {TOpusRateMode::ormCBR, "--hard-cbr"},
};

const TRateModeSwitch& RateModeOf(int AMode)
{
    for (const TRateModeSwitch& entry : RateModes)
        if (static_cast<int>(entry.Mode) == AMode)
            return entry;
    // An unknown mode number falls back to the first entry, variable rate.
    return RateModes[0];
}

} // namespace

int TOpusEncoder::Bitrate(const TOpusEncodeParams& AParams)
{
    // For example, 600 becomes 510 and 0 becomes 6.
    return std::clamp(AParams.Bitrate, MinimumBitrate, MaximumBitrate);
}

int TOpusEncoder::Complexity(const TOpusEncodeParams& AParams)
{
    return std::clamp(AParams.Complexity, 0, MaximumComplexity);
}

TOpusRateMode TOpusEncoder::RateMode(const TOpusEncodeParams& AParams)
{
    return RateModeOf(AParams.RateMode).Mode;
}

QStringList TOpusEncoder::Switches(const TOpusEncodeParams& AParams)
{
    return {"--bitrate", QString::number(Bitrate(AParams)), QLatin1String(RateModeOf(AParams.RateMode).Switch),
            "--comp", QString::number(Complexity(AParams))};
}

QStringList TOpusEncoder::Arguments(const TOpusEncodeParams& AParams, const QString& ADestination)
{
    // QProcess::splitCommand splits the custom text with shell-like quoting, and the result fully
    // replaces the generated switches, so its bit rate is not clamped.
    const QStringList switches =
        AParams.CustomString.isEmpty() ? Switches(AParams) : QProcess::splitCommand(AParams.CustomString);
    return switches + QStringList{"-", ADestination};
}

int TOpusEncoder::EstimatedKbps(const TOpusEncodeParams& AParams)
{
    return Bitrate(AParams);
}

QStringList TOpusEncoder::GainSwitches(bool ATrackGain)
{
    // The album form differs only by "-a" before the tag-writing "-s i".
    return ATrackGain ? QStringList{"-q", "-s", "i"} : QStringList{"-q", "-a", "-s", "i"};
}

void TOpusEncoder::ReadSettings(const TACRegistryUnit& ASettings, TOpusEncodeParams& AParams)
{
    const TOpusEncodeParams defaults;
    AParams.Bitrate = ASettings.GetInteger("OPUS_Bitrate", defaults.Bitrate);
    AParams.RateMode = ASettings.GetInteger("OPUS_RateMode", defaults.RateMode);
    AParams.Complexity = ASettings.GetInteger("OPUS_Complexity", defaults.Complexity);
    AParams.UseLoudGain = ASettings.GetBoolean("OPUS_UseLoudGain");
    AParams.UseLoudTrackGain = ASettings.GetBoolean("OPUS_UseTrackGain");
    // Album and track gain come from one stored flag, so album gain is always the opposite of
    // track gain, and WriteSettings saves only the track flag.
    AParams.UseLoudAlbumGain = !AParams.UseLoudTrackGain;
    AParams.VerboseLoudGain = ASettings.GetBoolean("OPUS_VerboseGain");
}

void TOpusEncoder::WriteSettings(TACRegistryUnit& ASettings, const TOpusEncodeParams& AParams)
{
    ASettings.SetInteger("OPUS_Bitrate", AParams.Bitrate);
    ASettings.SetInteger("OPUS_RateMode", AParams.RateMode);
    ASettings.SetInteger("OPUS_Complexity", AParams.Complexity);
    ASettings.SetBoolean("OPUS_UseLoudGain", AParams.UseLoudGain);
    ASettings.SetBoolean("OPUS_UseTrackGain", AParams.UseLoudTrackGain);
    ASettings.SetBoolean("OPUS_VerboseGain", AParams.VerboseLoudGain);
}
