/*
 * Converts between ReplayGain texts and R128 Q7.8 gain values, and maps the two key families onto
 * each other. The decibel value of a Q7.8 number is that number divided by 256, shifted by the 5
 * dB between the two reference levels. ReplayGain texts are parsed by TReplayGainText.
 */
#include "taglib/model/R128GainUnit.h"

#include "taglib/model/ReplayGainTextUnit.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace {

constexpr double Q78Scale = 256.0;
constexpr int Q78Minimum = -32768;
constexpr int Q78Maximum = 32767;

// One ReplayGain gain key and the R128 key that holds the same gain.
struct TGainNames
{
    const char* ReplayGain;
    const char* R128;
};

constexpr TGainNames GainNames[] = {
    {"REPLAYGAIN_TRACK_GAIN", "R128_TRACK_GAIN"},
    {"REPLAYGAIN_ALBUM_GAIN", "R128_ALBUM_GAIN"},
};

} // namespace

QString TR128Gain::R128NameOf(const QString& AReplayGainKey)
{
    // The lookup ignores case; the R128 name returned is always the table's upper-case spelling.
    for (const TGainNames& names : GainNames)
        if (AReplayGainKey.compare(QLatin1String(names.ReplayGain), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(names.R128);
    return QString();
}

bool TR128Gain::IsR128Name(const QString& AName)
{
    return AName.startsWith(QLatin1String("R128_"), Qt::CaseInsensitive);
}

bool TR128Gain::IsReplayGainName(const QString& AName)
{
    return AName.startsWith(QLatin1String("REPLAYGAIN_"), Qt::CaseInsensitive);
}

std::optional<QString> TR128Gain::ReplayGainTextFromR128(const QString& AR128Text)
{
    bool ok = false;
    // Only a whole number is accepted: "-307.5" or "1e3" gives nothing, while surrounding spaces
    // are ignored.
    const int value = AR128Text.trimmed().toInt(&ok);
    if (!ok || value < Q78Minimum || value > Q78Maximum)
        return std::nullopt;
    // Worked through: "-307" gives -307 / 256 = -1.199, plus 5 gives "3.80 dB".
    return QString::asprintf("%.2f dB", value / Q78Scale + ReferenceDifferenceDb);
}

std::optional<QString> TR128Gain::R128FromReplayGainText(const QString& AReplayGainText)
{
    // Parsed as a gain, so a unit, a comma decimal mark and values within ±100 dB are accepted.
    const std::optional<double> gain = TReplayGainText::Parse(AReplayGainText, true);
    if (!gain)
        return std::nullopt;
    // Worked through: "-6.20 dB" gives (-6.2 - 5) × 256 = -2867.2, rounded to -2867; std::round
    // takes halves away from zero.
    const double scaled = std::round((*gain - ReferenceDifferenceDb) * Q78Scale);
    // Clamped before the conversion to int, so the value always fits the 16-bit Q7.8 field.
    return QString::number(static_cast<int>(std::clamp(scaled, double(Q78Minimum), double(Q78Maximum))));
}
