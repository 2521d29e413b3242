#pragma once

#include <QString>
#include <QStringList>

class TOSKAudioFile;

// The tags a loaded file shows the marker of but which its load could not read: a leading "ID3"
// or an ID3v2 chunk without an ID3v2 tag, "APETAGEX" near the end without an APEv2 tag, "TAG" in
// the last 128 bytes without an ID3v1 tag, an "ilst" atom outside the media data without an MP4
// tag, a Vorbis comment list that is damaged or missing although its packet is there, an ASF
// description object that could not be read. A conversion of such a file carries less than the
// file holds and must say so.
class TSourceTagMarkers
{
public:
    TSourceTagMarkers() = delete;

    // The names of the unreadable tags ("ID3v2", "APEv2", "ID3v1", "MP4", "Vorbis comments",
    // "ASF"); empty when every marked tag was read. AFile has AFile.ActiveFilename() loaded.
    static QStringList UnreadTags(const TOSKAudioFile& AFile);
};
