#pragma once

#include "engine/EncoderTypesUnit.h"

#include <QString>

#include <functional>

// The ten words the settings descriptions are built from. They start in English and are
// replaced by the active language's "MiscStrings" 56 to 65, in this order.
struct TEncoderDescriptionWords
{
    QString VariableBitrate = "Variable bitrate";
    QString ConstantBitrate = "Constant bitrate";
    QString NormalizeTrack = "normalize volume (track)";
    QString NormalizeAlbum = "normalize volume (album)";
    QString FastMode = "Fast mode";
    QString HighQuality = "High quality";
    QString Channels = "channels";
    QString Quality = "quality";
    QString Compression = "Compression";
    QString NormalizeVolume = "normalize volume";
};

TEncoderDescriptionWords& DescriptionWords();
// Takes the ten words from a language: AMiscString returns the text of a "MiscStrings" index.
void LoadDescriptionWords(const std::function<QString(int)>& AMiscString);
inline constexpr int FirstDescriptionWordIndex = 56;

class TEncodingHelpers
{
public:
    TEncodingHelpers() = delete;
    // ".mp3" and so on; an empty text for emUnknown, so callers that append it add nothing.
    static QString GetFileExtByType(TEncoderMode AMode);
    // The caption of a mode in the format combo box ("Ogg Vorbis"), empty for emUnknown.
    static QString GetModeCaption(TEncoderMode AMode);
};

QString DescribeMP3Settings(const TMP3EncodeParams& AParams);
QString DescribeFLACSettings(const TFLACEncodeParams& AParams);
QString DescribeOggSettings(const TOggEncodeParams& AParams);
QString DescribeMPCSettings(const TMPCEncodeParams& AParams);
QString DescribeWAVPackSettings(const TWAVPackEncodeParams& AParams);
QString DescribeWMASettings(const TWMAEncodeParams& AParams);
QString DescribeAACSettings(const TAACEncodeParams& AParams);
// "Variable bitrate, 128 kbps, complexity 10" (the rate mode, the bit rate, the complexity),
// "Custom: <text>" in custom mode, plus the track or album suffix when the loudness pass is on.
QString DescribeOpusSettings(const TOpusEncodeParams& AParams);
// Apple Lossless has no settings of its own: it keeps the source's depth where it can.
QString DescribeALACSettings();
// The description of the active mode's settings as the main window shows it.
QString DescribeSettings(TEncoderMode AMode, const TEncodeParams& AParams);

// The bit rate in kbps a result of AMode is expected to have; for emUnknown no estimate
// exists and ACurrent comes back unchanged.
int EstimateOutputBitrate(TEncoderMode AMode, const TEncodeParams& AParams, int ACurrent);
