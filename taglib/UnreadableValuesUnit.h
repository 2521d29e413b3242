#pragma once

#include <QStringList>

class TOSKAudioFile;

// The values a file's Vorbis comments or APEv2 tag hold in a form that the canonical properties
// cannot take as they stand: a number, a track or disc pair, a rating or a date that is no such
// thing (or a date more precise than a date record), and pictures of a kind or an image type
// the APEv2 reader does not know. Such a value is not carried into a result, or not carried
// whole; naming it makes the result honestly incomplete instead of silently poorer.
class TUnreadableValues
{
public:
    TUnreadableValues() = delete;

    // One text per value, as "TRACKNUMBER \"a/b\" is not a number".
    static QStringList Of(const TOSKAudioFile& AFile);
};
