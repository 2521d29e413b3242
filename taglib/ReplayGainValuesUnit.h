#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class TOSKAudioFile;

// The ReplayGain values of a file, read where its format keeps them: Vorbis comments for Ogg and
// FLAC, the R128 entries of an Opus stream (turned into ReplayGain values), "----" items for MP4,
// else the hub's user texts, then the APEv2 tag. The facade's ReplayGain operations are defined
// here too, so that this part of the facade stands in one place.
class TReplayGainValues
{
public:
    TReplayGainValues() = delete;

    // REPLAYGAIN_TRACK_GAIN, REPLAYGAIN_TRACK_PEAK, REPLAYGAIN_ALBUM_GAIN, REPLAYGAIN_ALBUM_PEAK.
    static const QStringList& Keys();
    static bool IsGainKey(const QString& AKey);

    // The trimmed text under AKey; "" when the file has none.
    static QString TextOf(const TOSKAudioFile& AFile, const QString& AKey);
    // The value under AKey; nothing when the file has none or its text is no gain or peak
    // (TReplayGainText). A gain of 0 dB is a value.
    static std::optional<double> ValueOf(const TOSKAudioFile& AFile, const QString& AKey);
    // The values the file holds in a form that is no number, as "REPLAYGAIN_TRACK_GAIN \"loud\"".
    static QStringList Unreadable(const TOSKAudioFile& AFile);
    // Removes from the hub the ReplayGain user texts that are no number, so that no result
    // carries them, and names what the file held so (Unreadable): the result is incomplete.
    static QStringList LeaveOutUnreadable(TOSKAudioFile& AFile);
};
