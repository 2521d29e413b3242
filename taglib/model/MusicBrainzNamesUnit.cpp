/*
 * Maps a MusicBrainz identifier among its three spellings (the hub's, Vorbis comment and WMA
 * attribute) through one table row per identifier. Each lookup trims the name and matches it
 * against all three spellings of every row without regard to case, so any form finds its row.
 */
#include "taglib/model/MusicBrainzNamesUnit.h"

namespace {

struct TNames
{
    const char* Hub;
    const char* Vorbis;
    const char* WMA;
};

const TNames Identifiers[] = {
    {"MusicBrainz Album Artist Id", "MUSICBRAINZ_ALBUMARTISTID", "MusicBrainz/Album Artist Id"},
    {"MusicBrainz Release Group Id", "MUSICBRAINZ_RELEASEGROUPID", "MusicBrainz/Release Group Id"},
    {"MusicBrainz Release Track Id", "MUSICBRAINZ_RELEASETRACKID", "MusicBrainz/Release Track Id"},
    {"MusicBrainz Work Id", "MUSICBRAINZ_WORKID", "MusicBrainz/Work Id"},
};

bool Same(const QString& AName, const char* AKnown)
{
    return AName.compare(QLatin1String(AKnown), Qt::CaseInsensitive) == 0;
}

const TNames* Find(const QString& AName)
{
    for (const TNames& names : Identifiers)
        if (Same(AName, names.Hub) || Same(AName, names.Vorbis) || Same(AName, names.WMA))
            return &names;
    return nullptr;
}

} // namespace

QString TMusicBrainzNames::HubName(const QString& AName)
{
    const TNames* names = Find(AName.trimmed());
    return names ? QString::fromLatin1(names->Hub) : QString();
}

QString TMusicBrainzNames::VorbisName(const QString& AHubName)
{
    // Because Find accepts any spelling, "musicbrainz/work id" also gives "MUSICBRAINZ_WORKID".
    const TNames* names = Find(AHubName.trimmed());
    return names ? QString::fromLatin1(names->Vorbis) : QString();
}

QString TMusicBrainzNames::WMAName(const QString& AHubName)
{
    const TNames* names = Find(AHubName.trimmed());
    return names ? QString::fromLatin1(names->WMA) : QString();
}
