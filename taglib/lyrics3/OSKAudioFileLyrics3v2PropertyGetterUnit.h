/*
 * Maps the generic property interface onto a Lyrics3v2 tag through fixed three-letter field IDs.
 * Six getters ask the private Text helper, which finds the field through FIterator and returns its
 * text. Every other getter returns a constant without looking at the tag. Results therefore follow
 * whatever the iterator holds at the moment of the call.
 */
#pragma once

#include "taglib/model/OSKAudioFileAbstractTagTypesUnit.h"

// The canonical properties a Lyrics3v2 tag holds: title ("ETT"), artist ("EAR"), album ("EAL"),
// comment ("INF"), lyrics ("LYR") and lyricist ("AUT"). Everything else is not given: the empty
// text, -1 for track and disc numbers, 0 for the other numbers, all -1 for dates.
class TOSKAudioFileLyrics3v2PropertyGetter : public TOSKAudioFileAbstractPropertyGetter
{
public:
    using TOSKAudioFileAbstractPropertyGetter::TOSKAudioFileAbstractPropertyGetter;

    // Each lookup goes through Text, so a missing field and a field of another type with the same
    // ID both give an empty string rather than an error.
    QString GetArtist() override { return Text("EAR"); }
    QString GetTitle() override { return Text("ETT"); }
    // Getters that return a constant never consult the iterator, so they give the same answer for
    // every tag, whatever fields it holds.
    QString GetISRC() override { return QString(); }
    QString GetAlbum() override { return Text("EAL"); }
    QString GetComment() override { return Text("INF"); }
    // Genre stays empty whatever the tag holds, because only the six IDs passed to Text are ever
    // looked up.
    QString GetGenre() override { return QString(); }
    QString GetLyrics() override { return Text("LYR"); }
    QString GetFeaturedArtist() override { return QString(); }
    QString GetSubtitle() override { return QString(); }
    QString GetAlbumArtist() override { return QString(); }
    QString GetRemix() override { return QString(); }
    QString GetArtistSortOrder() override { return QString(); }
    QString GetAlbumSortOrder() override { return QString(); }
    QString GetTitleSortOrder() override { return QString(); }
    QString GetBandOrchestra() override { return QString(); }
    QString GetBiography() override { return QString(); }
    QString GetBPM() override { return QString(); }
    QString GetComposer() override { return QString(); }
    QString GetConductor() override { return QString(); }
    QString GetCopyright() override { return QString(); }
    QString GetEncodedBy() override { return QString(); }
    QString GetLyricist() override { return Text("AUT"); }
    QString GetMood() override { return QString(); }
    QString GetOriginalFilename() override { return QString(); }
    QString GetPreference() override { return QString(); }
    QString GetPublisher() override { return QString(); }
    QString GetSituation() override { return QString(); }
    QString GetStudio() override { return QString(); }
    QString GetTempo() override { return QString(); }
    QString GetOriginalTitle() override { return QString(); }
    QString GetOriginalArtist() override { return QString(); }
    QString GetArtistURL() override { return QString(); }
    QString GetAudioFileURL() override { return QString(); }
    QString GetOriginalLyricist() override { return QString(); }
    QString GetLanguage() override { return QString(); }
    QString GetPartOfSeries() override { return QString(); }
    QString GetSubtracks() override { return QString(); }
    int GetCurrentTrack() override { return -1; }
    int GetTotalTrack() override { return -1; }
    int GetCurrentCD() override { return -1; }
    int GetTotalCD() override { return -1; }
    // Rating, obscure, release type and quality report 0, so a caller cannot tell an unrated value
    // from a tag that simply lacks these fields.
    int GetRating() override { return 0; }
    int GetObscure() override { return 0; }
    int GetReleaseType() override { return 0; }
    int GetQuality() override { return 0; }
    QString GetAlbumSubtitle() override { return QString(); }
    QString GetAlbumID() override { return QString(); }
    QString GetMedia() override { return QString(); }
    QString GetSoftwareSettings() override { return QString(); }
    QString GetAlbumArtistSortOrder() override { return QString(); }
    QString GetCustomTagField1() override { return QString(); }
    QString GetCustomTagField2() override { return QString(); }
    QString GetCustomTagField3() override { return QString(); }
    QString GetCustomTagField4() override { return QString(); }
    QString GetCustomTagField5() override { return QString(); }
    QString GetInitialKey() override { return QString(); }
    QString GetContentGroupDescription() override { return QString(); }
    QString GetCommercialURL() override { return QString(); }
    QString GetRadioStationURL() override { return QString(); }
    QString GetPublisherURL() override { return QString(); }
    QString GetTIPL() override { return QString(); }
    QString GetTMCL() override { return QString(); }
    QString GetOwner() override { return QString(); }
    QString GetProducedNotice() override { return QString(); }
    QString GetCatalogNumber() override { return QString(); }
    QString GetMultipleArtists() override { return QString(); }
    TOSKAudioFileDateRecord GetOriginalRecordingDate() override { return {}; }
    TOSKAudioFileDateRecord GetRecordingDate() override { return {}; }
    TOSKAudioFileDateRecord GetTaggingTime() override { return {}; }
    TOSKAudioFileDateRecord GetReleaseDate() override { return {}; }
    QString GetPUID() override { return QString(); }
    QString GetMusicBrainzArtistID() override { return QString(); }
    QString GetMusicBrainzAlbumID() override { return QString(); }
    QString GetMusicBrainzRecordingID() override { return QString(); }
    QString GetAcoustIDFingerprint() override { return QString(); }
    QString GetAcoustID() override { return QString(); }

private:
    // The text of the first field with that ID.
    QString Text(const char* AID) const;
};
