#pragma once

#include <QString>

// The MusicBrainz identifiers that the hub keeps as user texts (no frame of their own), and the
// names each format gives them: ID3v2 user texts and MP4 "----" items "MusicBrainz Album Artist
// Id", Vorbis comments and APEv2 items "MUSICBRAINZ_ALBUMARTISTID", WMA attributes
// "MusicBrainz/Album Artist Id".
class TMusicBrainzNames
{
public:
    TMusicBrainzNames() = delete;

    // The hub's name of an identifier given in any format's form (case does not matter); "" for
    // any other name.
    static QString HubName(const QString& AName);
    // The Vorbis comment and WMA attribute names of a hub name; "" for any other name.
    static QString VorbisName(const QString& AHubName);
    static QString WMAName(const QString& AHubName);
};
