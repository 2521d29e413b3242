/*
 * Turns a job's encoder settings into the text the main window shows and into an expected bit
 * rate, using the preset tables and a shared set of replaceable words. DescriptionWords() holds
 * one process-wide record that every Describe function reads at call time, so texts built before
 * LoadDescriptionWords runs stay in English. DescribeSettings and EstimateOutputBitrate pick the
 * per-mode routine, and out-of-range preset indexes yield empty or fallback values rather than
 * failing. The mode table also answers file-extension and caption queries.
 */
#include "engine/EncodingHelpersUnit.h"

#include "engine/EncoderTablesUnit.h"
#include "engine/OpusEncoderUnit.h"

#include <array>

namespace {

struct TModeInfo
{
    TEncoderMode Mode;
    const char* Extension;
    const char* Caption;
};

// ALAC and M4A share ".m4a", so only the caption tells them apart.
constexpr std::array<TModeInfo, 12> ModeInfos = {{
    {TEncoderMode::emToWAVE, ".wav", "Wave"},
    {TEncoderMode::emToMP3, ".mp3", "MP3"},
    {TEncoderMode::emToFLAC, ".flac", "FLAC"},
    {TEncoderMode::emToOgg, ".ogg", "Ogg Vorbis"},
    {TEncoderMode::emToMPC, ".mpc", "MPC"},
    {TEncoderMode::emToWAVPack, ".wv", "WAVPack"},
    {TEncoderMode::emToWMA, ".wma", "WMA"},
    {TEncoderMode::emToAAC, ".aac", "AAC"},
    {TEncoderMode::emToMP4, ".mp4", "MP4"},
    {TEncoderMode::emToM4A, ".m4a", "M4A"},
    {TEncoderMode::emToOpus, ".opus", "Opus"},
    {TEncoderMode::emToALAC, ".m4a", "M4A (Apple Lossless)"},
}};

// emUnknown has no entry, so it ends in nullptr, which the callers turn into an empty text.
const TModeInfo* FindMode(TEncoderMode AMode)
{
    for (const TModeInfo& info : ModeInfos)
        if (info.Mode == AMode)
            return &info;
    return nullptr;
}

// Used by MP3, Ogg, MPC, AAC and Opus; FLAC and WAVPack show the fixed "Custom settings" without
// the user's text.
QString CustomDescription(const QString& ACustom)
{
    return "Custom: " + ACustom;
}

// ", normalize volume (track)" or "(album)" when gain is on, else nothing.
QString GainSuffix(bool AUseGain, bool ATrackGain)
{
    if (!AUseGain)
        return QString();
    const TEncoderDescriptionWords& words = DescriptionWords();
    // Gain on with track gain off reads as album gain.
    return ", " + (ATrackGain ? words.NormalizeTrack : words.NormalizeAlbum);
}

QString VariableBitrateRange(const char* ARange)
{
    // Ogg quality 4 gives "Variable bitrate, 128-160 kbps"; an empty range leaves "Variable
    // bitrate,  kbps".
    return QString("%1, %2 kbps").arg(DescriptionWords().VariableBitrate, QLatin1String(ARange));
}

// CBR preset 1 gives 128 and VBR preset 2 gives 176; an index outside either table gives 0.
int MP3Estimate(const TMP3EncodeParams& AParams)
{
    if (AParams.EncodeInCBR) {
        const int* kbps = PresetAt(MP3CBRKbps, AParams.CBRPreset);
        return kbps ? *kbps : 0;
    }
    const TMP3VBRPreset* preset = PresetAt(MP3VBRPresets, AParams.VBRPreset);
    return preset ? preset->EstimatedKbps : 0;
}

int AACEstimate(const TAACEncodeParams& AParams)
{
    const TAACQualityPreset* preset = PresetAt(AACQualityPresets, AParams.VBRQuality);
    // Quality index 2 gives 130; an out-of-range index gives 192.
    return preset ? preset->EstimatedKbps : AACFallbackEstimateKbps;
}

} // namespace

TEncoderDescriptionWords& DescriptionWords()
{
    // A function-local static, built with its English defaults on the first call and shared by all
    // threads that describe settings.
    static TEncoderDescriptionWords words;
    return words;
}

void LoadDescriptionWords(const std::function<QString(int)>& AMiscString)
{
    TEncoderDescriptionWords& words = DescriptionWords();
    // The order of this array is the mapping: VariableBitrate takes index 56 and NormalizeVolume
    // 65, so reordering it shifts every text.
    QString* fields[] = {&words.VariableBitrate, &words.ConstantBitrate, &words.NormalizeTrack,
                         &words.NormalizeAlbum,  &words.FastMode,        &words.HighQuality,
                         &words.Channels,        &words.Quality,         &words.Compression,
                         &words.NormalizeVolume};
    int index = FirstDescriptionWordIndex;
    for (QString* field : fields)
        *field = AMiscString(index++);
}

QString TEncodingHelpers::GetFileExtByType(TEncoderMode AMode)
{
    const TModeInfo* info = FindMode(AMode);
    return info ? QString::fromLatin1(info->Extension) : QString();
}

QString TEncodingHelpers::GetModeCaption(TEncoderMode AMode)
{
    const TModeInfo* info = FindMode(AMode);
    return info ? QString::fromLatin1(info->Caption) : QString();
}

QString DescribeMP3Settings(const TMP3EncodeParams& AParams)
{
    // Custom LAME switches win over both the CBR and VBR presets and drop the gain suffix.
    if (!AParams.CustomLameParams.isEmpty())
        return CustomDescription(AParams.CustomLameParams);
    QString text;
    if (AParams.EncodeInCBR) {
        const int* kbps = PresetAt(MP3CBRKbps, AParams.CBRPreset);
        // CBR preset 5 gives "Constant bitrate, 320 kbps"; a bad index shows "0 kbps".
        text = QString("%1, %2 kbps").arg(DescriptionWords().ConstantBitrate).arg(kbps ? *kbps : 0);
    } else {
        const TMP3VBRPreset* preset = PresetAt(MP3VBRPresets, AParams.VBRPreset);
        // VBR preset 0 gives "Variable bitrate, ~96-128 kbps".
        text = QString("%1, ~%2 kbps").arg(DescriptionWords().VariableBitrate,
                                           preset ? QLatin1String(preset->Description) : QLatin1String(""));
    }
    return text + GainSuffix(AParams.UseMP3Gain, AParams.UseMP3TrackGain);
}

QString DescribeFLACSettings(const TFLACEncodeParams& AParams)
{
    if (!AParams.CustomString.isEmpty())
        return "Custom settings";
    // The level is shown as stored, for example "Compression 5"; gain is per file, so it uses the
    // plain NormalizeVolume word with no track or album.
    QString text = QString("%1 %2").arg(DescriptionWords().Compression).arg(AParams.FLACCompression);
    if (AParams.UseFLACGain)
        text += ", " + DescriptionWords().NormalizeVolume;
    return text;
}

QString DescribeOggSettings(const TOggEncodeParams& AParams)
{
    if (!AParams.CustomString.isEmpty())
        return CustomDescription(AParams.CustomString);
    // OggQuality 0..10 is the index itself, and the table has eleven entries, so every valid
    // quality finds a range.
    const TRangePreset* preset = PresetAt(OggQualityPresets, AParams.OggQuality);
    return VariableBitrateRange(preset ? preset->Description : "")
           + GainSuffix(AParams.UseVorbisGain, AParams.UseVorbisTrackGain);
}

QString DescribeMPCSettings(const TMPCEncodeParams& AParams)
{
    if (!AParams.CustomString.isEmpty())
        return CustomDescription(AParams.CustomString);
    // MPC has no gain pass, so no suffix is added.
    const TMPCPreset* preset = PresetAt(MPCPresets, AParams.Quality);
    return VariableBitrateRange(preset ? preset->Description : "");
}

QString DescribeWAVPackSettings(const TWAVPackEncodeParams& AParams)
{
    if (!AParams.CustomString.isEmpty())
        return "Custom settings";
    const TEncoderDescriptionWords& words = DescriptionWords();
    // A Quality other than 0 or 1 leaves the text empty, and with gain on the result then starts
    // with ", ".
    QString text = AParams.Quality == 0 ? words.FastMode : (AParams.Quality == 1 ? words.HighQuality : QString());
    return text + GainSuffix(AParams.UseWVPackGain, AParams.UseWVPackTrackGain);
}

QString DescribeWMASettings(const TWMAEncodeParams& AParams)
{
    const TEncoderDescriptionWords& words = DescriptionWords();
    // Only 6 and 8 get surround names; every other count, mono included, shows as "2".
    const QString layout = AParams.Channels == 6 ? "5.1" : (AParams.Channels == 8 ? "7.1" : "2");
    const QString channels = layout + ' ' + words.Channels;
    // For example "Constant bitrate, 128 kbps, 44100 Hz, 2 channels".
    if (AParams.IsCBR)
        return QString("%1, %2 kbps, %3 Hz, %4")
            .arg(words.ConstantBitrate).arg(AParams.CBRBitrate).arg(AParams.Frequency).arg(channels);
    // The two-string arg fills %1 and %2 at once; the following args fill %3 to %5.
    return QString("%1, %2: %3, %4 Hz, %5")
        .arg(words.VariableBitrate, words.Quality)
        .arg(AParams.VBRBitrate)
        .arg(AParams.Frequency)
        .arg(channels);
}

QString DescribeAACSettings(const TAACEncodeParams& AParams)
{
    if (!AParams.CustomString.isEmpty())
        return CustomDescription(AParams.CustomString);
    const TAACQualityPreset* preset = PresetAt(AACQualityPresets, AParams.VBRQuality);
    // Only the range is shown, for example "~120-145 kbps" for index 2, with no rate-mode word.
    return QString("%1 kbps").arg(preset ? QLatin1String(preset->Description) : QLatin1String(""));
}

QString DescribeOpusSettings(const TOpusEncodeParams& AParams)
{
    if (!AParams.CustomString.isEmpty())
        return CustomDescription(AParams.CustomString);
    const TEncoderDescriptionWords& words = DescriptionWords();
    QString rate;
    // The rate mode, bit rate and complexity come through TOpusEncoder's accessors rather than
    // straight from the fields.
    switch (TOpusEncoder::RateMode(AParams)) {
    case TOpusRateMode::ormVBR: rate = words.VariableBitrate; break;
    // This text is not among the loadable words and stays English in every language.
    case TOpusRateMode::ormConstrainedVBR: rate = QStringLiteral("Constrained variable bitrate"); break;
    case TOpusRateMode::ormCBR: rate = words.ConstantBitrate; break;
    }
    return QString("%1, %2 kbps, complexity %3")
               .arg(rate)
               .arg(TOpusEncoder::Bitrate(AParams))
               .arg(TOpusEncoder::Complexity(AParams))
           + GainSuffix(AParams.UseLoudGain, AParams.UseLoudTrackGain);
}

QString DescribeALACSettings()
{
    return QStringLiteral("Lossless, the source's bit depth (16 or 24 bits)");
}

QString DescribeSettings(TEncoderMode AMode, const TEncodeParams& AParams)
{
    switch (AMode) {
    case TEncoderMode::emToWAVE:
        return "Wave";
    case TEncoderMode::emToMP3:
        return DescribeMP3Settings(AParams.MP3EncodeParams);
    case TEncoderMode::emToFLAC:
        return DescribeFLACSettings(AParams.FLACEncodeParams);
    case TEncoderMode::emToOgg:
        return DescribeOggSettings(AParams.OggEncodeParams);
    case TEncoderMode::emToMPC:
        return DescribeMPCSettings(AParams.MPCEncodeParams);
    case TEncoderMode::emToWAVPack:
        return DescribeWAVPackSettings(AParams.WAVPackEncodeParams);
    case TEncoderMode::emToWMA:
        return DescribeWMASettings(AParams.WMAEncodeParams);
    case TEncoderMode::emToAAC:
    case TEncoderMode::emToMP4:
    case TEncoderMode::emToM4A:
        // AAC, MP4 and M4A share one describer; AACFamilyParams picks each mode's own record.
        return DescribeAACSettings(AParams.AACFamilyParams(AMode));
    case TEncoderMode::emToOpus:
        return DescribeOpusSettings(AParams.OpusEncodeParams);
    case TEncoderMode::emToALAC:
        return DescribeALACSettings();
    case TEncoderMode::emUnknown:
        break;
    }
    return QString();
}

// Lossless and Wave modes return fixed figures, whatever AudioShape asks for.
int EstimateOutputBitrate(TEncoderMode AMode, const TEncodeParams& AParams, int ACurrent)
{
    switch (AMode) {
    case TEncoderMode::emToWAVE:
        return 1411;
    case TEncoderMode::emToFLAC:
    case TEncoderMode::emToALAC:
        return 900;
    case TEncoderMode::emToWAVPack:
        return 700;
    case TEncoderMode::emToMP3:
        return MP3Estimate(AParams.MP3EncodeParams);
    case TEncoderMode::emToOgg: {
        const TRangePreset* preset = PresetAt(OggQualityPresets, AParams.OggEncodeParams.OggQuality);
        // Ogg falls back to 144 for a bad index, whereas MPC and MP3 fall back to 0.
        return preset ? preset->EstimatedKbps : OggFallbackEstimateKbps;
    }
    case TEncoderMode::emToMPC: {
        const TMPCPreset* preset = PresetAt(MPCPresets, AParams.MPCEncodeParams.Quality);
        return preset ? preset->EstimatedKbps : 0;
    }
    case TEncoderMode::emToWMA:
        return AParams.WMAEncodeParams.IsCBR ? AParams.WMAEncodeParams.CBRBitrate
                                             : AParams.WMAEncodeParams.VBRBitrate;
    case TEncoderMode::emToAAC:
    case TEncoderMode::emToMP4:
    case TEncoderMode::emToM4A:
        return AACEstimate(AParams.AACFamilyParams(AMode));
    case TEncoderMode::emToOpus:
        return TOpusEncoder::EstimatedKbps(AParams.OpusEncodeParams);
    case TEncoderMode::emUnknown:
        break;
    }
    // Only emUnknown reaches here, and the caller's value comes back.
    return ACurrent;
}
