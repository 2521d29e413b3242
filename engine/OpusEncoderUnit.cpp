#include "engine/OpusEncoderUnit.h"

#include "engine/EncodingHelpersUnit.h"
#include "util/ACRegistryUnit.h"

#include <QProcess>

#include <algorithm>

namespace {

struct TRateModeSwitch
{
    TOpusRateMode Mode;
    const char* Switch;
    const char* Word; // the description's rate word
};

constexpr TRateModeSwitch RateModes[] = {
    {TOpusRateMode::ormVBR, "--vbr", "Variable bitrate"},
    {TOpusRateMode::ormConstrainedVBR, "--cvbr", "Constrained variable bitrate"},
    {TOpusRateMode::ormCBR, "--hard-cbr", "Constant bitrate"},
};

const TRateModeSwitch& RateModeOf(int AMode)
{
    for (const TRateModeSwitch& entry : RateModes)
        if (static_cast<int>(entry.Mode) == AMode)
            return entry;
    return RateModes[0];
}

int Bitrate(const TOpusEncodeParams& AParams)
{
    return std::clamp(AParams.Bitrate, TOpusEncoder::MinimumBitrate, TOpusEncoder::MaximumBitrate);
}

// The translated words where the other formats have them; the constrained mode has none.
QString RateWord(const TRateModeSwitch& AMode)
{
    const TEncoderDescriptionWords& words = DescriptionWords();
    switch (AMode.Mode) {
    case TOpusRateMode::ormVBR:
        return words.VariableBitrate;
    case TOpusRateMode::ormCBR:
        return words.ConstantBitrate;
    case TOpusRateMode::ormConstrainedVBR:
        break;
    }
    return QLatin1String(AMode.Word);
}

} // namespace

QStringList TOpusEncoder::Switches(const TOpusEncodeParams& AParams)
{
    return {"--bitrate", QString::number(Bitrate(AParams)), QLatin1String(RateModeOf(AParams.RateMode).Switch),
            "--comp", QString::number(std::clamp(AParams.Complexity, 0, MaximumComplexity))};
}

QStringList TOpusEncoder::Arguments(const TOpusEncodeParams& AParams, const QString& ADestination)
{
    const QStringList switches =
        AParams.CustomString.isEmpty() ? Switches(AParams) : QProcess::splitCommand(AParams.CustomString);
    return switches + QStringList{"-", ADestination};
}

QString TOpusEncoder::Describe(const TOpusEncodeParams& AParams)
{
    if (!AParams.CustomString.isEmpty())
        return "Custom: " + AParams.CustomString;
    const TEncoderDescriptionWords& words = DescriptionWords();
    QString text = QString("%1, %2 kbps, complexity %3")
                       .arg(RateWord(RateModeOf(AParams.RateMode)))
                       .arg(Bitrate(AParams))
                       .arg(std::clamp(AParams.Complexity, 0, MaximumComplexity));
    if (AParams.UseLoudGain)
        text += ", " + (AParams.UseLoudTrackGain ? words.NormalizeTrack : words.NormalizeAlbum);
    return text;
}

int TOpusEncoder::EstimatedKbps(const TOpusEncodeParams& AParams)
{
    return Bitrate(AParams);
}

QStringList TOpusEncoder::GainSwitches(bool ATrackGain)
{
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
