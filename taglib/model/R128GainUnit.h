#pragma once

#include <QString>

#include <optional>

// The two loudness-gain conventions and the way between them. ReplayGain entries
// (REPLAYGAIN_TRACK_GAIN "-6.20 dB") bring a track to -18 LUFS (89 dB); an Opus stream's
// R128_TRACK_GAIN and R128_ALBUM_GAIN bring it to -23 LUFS (EBU R128) and hold the gain as a
// Q7.8 integer (1/256 dB, -32768..32767), applied on top of the header's output gain. The same
// track therefore has an R128 gain 5 dB below its ReplayGain gain.
class TR128Gain
{
public:
    TR128Gain() = delete;

    static constexpr double ReferenceDifferenceDb = 5.0;

    // The R128 entry that holds a ReplayGain gain key (REPLAYGAIN_TRACK_GAIN → R128_TRACK_GAIN),
    // empty for other keys (peaks have no R128 counterpart).
    static QString R128NameOf(const QString& AReplayGainKey);
    static bool IsR128Name(const QString& AName);
    static bool IsReplayGainName(const QString& AName);

    // "-6.20 dB" from an R128 value ("-307"); nothing for a text that is no Q7.8 integer.
    static std::optional<QString> ReplayGainTextFromR128(const QString& AR128Text);
    // The R128 value ("-307") of a ReplayGain text ("-6.20 dB", "-6.2"); nothing for a text that
    // is no number. Gains beyond the Q7.8 range are held at its ends.
    static std::optional<QString> R128FromReplayGainText(const QString& AReplayGainText);
};
