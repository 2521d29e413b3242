/*
 * Maps each canonical property to one APEv2 key, or to two where another program's key is tried
 * before the system's own. The getters share a few private helpers that read the first matching
 * item's text through the tag's iterator and apply the shared value rules. Text returns the
 * content, and Pair, NumberOrZero, Date and List each parse it differently. Either and Disc add a
 * fallback key. The rating is read from the iterator's parsed entries instead of from item text.
 */
#pragma once

#include "taglib/ape/OSKAPEIteratorUnit.h"
#include "taglib/model/OSKAudioFileAbstractTagTypesUnit.h"

// The canonical properties answered from an APEv2 tag: the text of the first item with the
// property's key ("" when there is none), with the number, date, rating and list rules of the
// shared value helpers.
class TOSKAudioFileAPEv2PropertyGetter : public TOSKAudioFileAbstractPropertyGetter
{
public:
    // The iterator is kept as a plain pointer and also handed to the base; it must outlive the
    // getter, which holds in the APEv2 tag because the tag passes both objects to its base.
    explicit TOSKAudioFileAPEv2PropertyGetter(TAPEv2TagIterator* AIterator);

    // Plain text properties return the first item's text under one key, or "" when there is none.
    QString GetArtist() override { return Text("Artist"); }
    QString GetTitle() override { return Text("Title"); }
    // The keys other programs read first, then ours.
    QString GetISRC() override { return Either("ISRC", "K2_ISRC"); }
    QString GetAlbum() override { return Text("Album"); }
    QString GetComment() override { return Text("Comment"); }
    QString GetGenre() override { return Text("Genre"); }
    QString GetLyrics() override { return Either("Lyrics", "K2_Lyrics"); }
    QString GetFeaturedArtist() override { return Text("K2_FeaturedArtist"); }
    QString GetSubtitle() override { return Text("Subtitle"); }
    // Either falls back only on empty text, so a non-empty "Album Artist" item hides
    // "K2_AlbumArtist" entirely.
    QString GetAlbumArtist() override { return Either("Album Artist", "K2_AlbumArtist"); }
    QString GetRemix() override { return Text("K2_Remix"); }
    QString GetArtistSortOrder() override { return Text("K2_ArtistSortOrder"); }
    QString GetAlbumSortOrder() override { return Text("K2_AlbumSortOrder"); }
    QString GetTitleSortOrder() override { return Text("K2_TitleSortOrder"); }
    QString GetBandOrchestra() override { return Text("K2_BandOrchestra"); }
    QString GetBiography() override { return Text("Bibliography"); }
    QString GetBPM() override;
    QString GetComposer() override { return Text("Composer"); }
    QString GetConductor() override { return Text("Conductor"); }
    QString GetCopyright() override { return Text("Copyright"); }
    QString GetEncodedBy() override { return Either("EncodedBy", "K2_EncodedBy"); }
    QString GetLyricist() override { return Text("K2_Lyricist"); }
    QString GetMood() override { return Either("Mood", "K2_Mood"); }
    QString GetOriginalFilename() override { return Text("K2_OriginalFilename"); }
    QString GetPreference() override { return Text("K2_Preference"); }
    QString GetPublisher() override { return Text("Publisher"); }
    QString GetSituation() override { return Text("K2_Situation"); }
    QString GetStudio() override { return Text("Record Location"); }
    QString GetTempo() override { return Text("K2_Tempo"); }
    QString GetOriginalTitle() override { return Text("K2_OriginalTitle"); }
    QString GetOriginalArtist() override { return Text("K2_OriginalArtist"); }
    QString GetArtistURL() override { return Text("K2_ArtistURL"); }
    QString GetAudioFileURL() override { return Text("K2_AudioFileURL"); }
    QString GetOriginalLyricist() override { return Text("K2_OriginalLyricist"); }
    QString GetLanguage() override { return Text("Language"); }
    QString GetPartOfSeries() override { return Text("K2_PartOfSeries"); }
    QString GetSubtracks() override { return Text("K2_Subtracks"); }
    // Current and total each split the "Track" text anew on every call.
    int GetCurrentTrack() override { return Pair("Track").Current; }
    int GetTotalTrack() override { return Pair("Track").Total; }
    // Both read "Disc" first and use "K2_CD" only when the current part of "Disc" is -1.
    int GetCurrentCD() override { return Disc().Current; }
    int GetTotalCD() override { return Disc().Total; }
    int GetRating() override;
    // Numeric properties give 0 for a missing item or for text that is not a whole number.
    int GetObscure() override { return NumberOrZero("K2_Obscure"); }
    int GetReleaseType() override { return NumberOrZero("K2_ReleaseType"); }
    int GetQuality() override { return NumberOrZero("K2_Quality"); }
    QString GetAlbumSubtitle() override { return Text("K2_SetSubtitle"); }
    QString GetAlbumID() override { return Text("K2_AlbumGUID"); }
    QString GetMedia() override { return Text("K2_Media"); }
    QString GetSoftwareSettings() override { return Text("K2_SoftwareSettings"); }
    // "K2_AlbumArtistSO", like "K2_Obscure", the "K2_Custom" keys and "K2_MultipleArtists", is
    // absent from the APEv2 known-key table, so IsCopyNeeded keeps it when a tag is rebuilt.
    QString GetAlbumArtistSortOrder() override { return Text("K2_AlbumArtistSO"); }
    QString GetCustomTagField1() override { return Text("K2_Custom1"); }
    QString GetCustomTagField2() override { return Text("K2_Custom2"); }
    QString GetCustomTagField3() override { return Text("K2_Custom3"); }
    QString GetCustomTagField4() override { return Text("K2_Custom4"); }
    QString GetCustomTagField5() override { return Text("K2_Custom5"); }
    QString GetInitialKey() override { return Text("InitialKey"); }
    QString GetContentGroupDescription() override { return Text("K2_ContentGroupDescription"); }
    QString GetCommercialURL() override { return Text("K2_CommercialURL"); }
    QString GetRadioStationURL() override { return Text("K2_RadioStationURL"); }
    QString GetPublisherURL() override { return Text("K2_PublisherURL"); }
    // TIPL and TMCL text passes through the null-separated list helper instead of being returned
    // raw.
    QString GetTIPL() override { return List("K2_TIPL"); }
    QString GetTMCL() override { return List("K2_TMCL"); }
    QString GetOwner() override { return Text("K2_FileOwner"); }
    QString GetProducedNotice() override { return Text("K2_ProducedNotice"); }
    // "CATALOG" is tried before "K2_CatalogNumber"; the known-key table holds "Catalog", which the
    // exact comparison there treats as a different key.
    QString GetCatalogNumber() override { return Either("CATALOG", "K2_CatalogNumber"); }
    QString GetMultipleArtists() override { return Text("K2_MultipleArtists"); }
    TOSKAudioFileDateRecord GetOriginalRecordingDate() override { return Date("K2_OriginalRecordingDate"); }
    // Takes "Year" and falls back to "Record Date" only when "Year" is empty.
    TOSKAudioFileDateRecord GetRecordingDate() override;
    TOSKAudioFileDateRecord GetTaggingTime() override { return Date("K2_TaggingTime"); }
    TOSKAudioFileDateRecord GetReleaseDate() override { return Date("K2_ReleaseYear"); }
    QString GetPUID() override { return Text("Musicip_Puid"); }
    QString GetMusicBrainzArtistID() override { return Text("Musicbrainz_Artistid"); }
    QString GetMusicBrainzAlbumID() override { return Text("Musicbrainz_Albumid"); }
    QString GetMusicBrainzRecordingID() override { return Text("Musicbrainz_Trackid"); }
    QString GetAcoustIDFingerprint() override { return Text("Acoustid_Fingerprint"); }
    QString GetAcoustID() override { return Text("Acoustid_Id"); }

private:
    // The content of the first item under AKey if that item is a text field, else ""; every other
    // helper builds on it.
    QString Text(const char* AKey) const;
    TOSKAudioFileTrackRecord Pair(const char* AKey) const;
    // The text under AKey, else under AFallback.
    QString Either(const char* AKey, const char* AFallback) const;
    // "Disc" as other programs write it, else our "K2_CD".
    TOSKAudioFileTrackRecord Disc() const;
    // The trimmed text as a decimal integer, or 0 when the item is missing or the text does not
    // parse.
    int NumberOrZero(const char* AKey) const;
    TOSKAudioFileDateRecord Date(const char* AKey) const;
    QString List(const char* AKey) const;

    // Not owned; it is the same object the base holds, kept with its APEv2 type so the rating
    // entries can be reached.
    TAPEv2TagIterator* FAPEv2Iterator;
};
