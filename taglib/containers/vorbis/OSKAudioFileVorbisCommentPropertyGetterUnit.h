/*
 * Declares the Vorbis comment getter. Every override names its comment keys in order of preference
 * and hands them to one private helper, which does the lookup through the iterator it shares with
 * the base getter. Loading renames legacy names, so several later names in these lists are reached
 * only by entries that loading did not rename.
 */
#pragma once

#include "taglib/model/OSKAudioFileAbstractTagTypesUnit.h"
#include "taglib/containers/vorbis/VorbisCommentTagIteratorUnit.h"

#include <QStringList>

// The canonical properties answered from a Vorbis comment list. Each property has its comment
// names in order of preference; the first name whose entry is not empty answers.
class TOSKAudioFileVorbisCommentPropertyGetter : public TOSKAudioFileAbstractPropertyGetter
{
public:
    // The iterator is the one the tag owns and also passes to the base getter, so it must outlive
    // this getter.
    explicit TOSKAudioFileVorbisCommentPropertyGetter(TVorbisCommentTagIterator* AIterator);

    // Entries loaded under the same name are joined with NUL characters, so these texts can hold
    // several values.
    QString GetArtist() override { return Text({"ARTIST"}); }
    QString GetTitle() override { return Text({"TITLE"}); }
    QString GetISRC() override { return Text({"ISRC"}); }
    QString GetAlbum() override { return Text({"ALBUM"}); }
    QString GetComment() override { return Text({"COMMENT"}); }
    QString GetGenre() override { return Text({"GENRE"}); }
    QString GetLyrics() override { return Text({"LYRICS"}); }
    QString GetFeaturedArtist() override { return Text({"K2_FEAT_ARTIST"}); }
    // Loading renames K2_SUBTITLE to PART, so this one name covers both.
    QString GetSubtitle() override { return Text({"PART"}); }
    QString GetAlbumArtist() override { return Text({"ALBUM ARTIST", "ALBUMARTIST", "K2_ALBUM_ARTIST", "WM/ALBUMARTIST"}); }
    QString GetRemix() override { return Text({"VERSION", "INTERPRETED, REMIXED, OR OTHERWISE MODIFIED BY"}); }
    // K2_ARSO is renamed to ARTISTSORT on loading, so the third name only matches an entry set
    // after loading.
    QString GetArtistSortOrder() override { return Text({"ARTISTSORT", "ARTISTSORTORDER", "K2_ARSO"}); }
    QString GetAlbumSortOrder() override { return Text({"ALBUMSORTORDER", "K2_ASO"}); }
    QString GetTitleSortOrder() override { return Text({"TITLESORTORDER", "K2_TSO"}); }
    // K2_BAND_ORCH becomes ENSEMBLE on loading.
    QString GetBandOrchestra() override { return Text({"ENSEMBLE"}); }
    QString GetBiography() override { return Text({"BIOGRAPHY", "K2_BIO"}); }
    // BPM also holds entries loaded as K2_BPM, and the text is passed through GetBPMString.
    QString GetBPM() override;
    QString GetComposer() override { return Text({"COMPOSER"}); }
    QString GetConductor() override { return Text({"CONDUCTOR"}); }
    QString GetCopyright() override { return Text({"COPYRIGHT"}); }
    // K2_ENCODEDBY is loaded as ENCODED-BY, and ENCODEDBY is read last.
    QString GetEncodedBy() override { return Text({"ENCODED-BY", "ENCODED BY", "ENCODEDBY"}); }
    QString GetLyricist() override { return Text({"LYRICIST"}); }
    QString GetMood() override { return Text({"MOOD"}); }
    QString GetOriginalFilename() override { return Text({"ORIGINALFILENAME", "K2_ORIGINAL_FILENAME"}); }
    QString GetPreference() override { return Text({"PREFERENCE", "K2_PREFERENCE"}); }
    // ORGANIZATION is renamed to PUBLISHER on loading, so the second name only matches entries
    // added later.
    QString GetPublisher() override { return Text({"PUBLISHER", "ORGANIZATION"}); }
    QString GetSituation() override { return Text({"SITUATION", "K2_SITUATION"}); }
    QString GetStudio() override { return Text({"LOCATION"}); }
    QString GetTempo() override { return Text({"TEMPO", "K2_TEMPO"}); }
    QString GetOriginalTitle() override { return Text({"ORIGINALTITLE", "K2_ORIGINAL_TITLE"}); }
    QString GetOriginalArtist() override { return Text({"ORIGINALARTIST", "K2_ORIGINAL_ARTIST"}); }
    QString GetArtistURL() override { return Text({"AUTHORURL"}); }
    QString GetAudioFileURL() override { return Text({"AUDIOFILEURL"}); }
    QString GetOriginalLyricist() override { return Text({"ORIGINALLYRICIST", "K2_ORIGINAL_LYRICIST"}); }
    QString GetLanguage() override { return Text({"LANGUAGE", "K2_LANGUAGE"}); }
    QString GetPartOfSeries() override { return Text({"K2_PART_OF_SERIES"}); }
    QString GetSubtracks() override { return Text({"K2_SUBTRACKS"}); }
    int GetCurrentTrack() override { return Pair({"TRACKNUMBER"}).Current; }
    // "3/12", else the total of its own entry, as other taggers write it.
    int GetTotalTrack() override { return TotalOf("TRACKNUMBER", {"TRACKTOTAL", "TOTALTRACKS"}); }
    // K2_CD entries arrive here renamed to DISCNUMBER.
    int GetCurrentCD() override { return Pair({"DISCNUMBER"}).Current; }
    int GetTotalCD() override { return TotalOf("DISCNUMBER", {"DISCTOTAL", "TOTALDISCS"}); }
    // The first rating of the K2_RATING list, or 0.
    int GetRating() override;
    // Unlike the other numbers, a missing or non-numeric K2_OBSCURE gives -1 rather than 0.
    int GetObscure() override { return Number({"K2_OBSCURE"}, -1); }
    int GetReleaseType() override { return Number({"K2_RELEASE_TYPE"}, 0); }
    int GetQuality() override { return Number({"K2_QUALITY"}, 0); }
    QString GetAlbumSubtitle() override { return Text({"ALBUMSUBTITLE", "K2_ALBUM_SUBTITLE"}); }
    QString GetAlbumID() override { return Text({"K2_ALBUM_GUID"}); }
    // K2_MEDIA is loaded as SOURCEMEDIA.
    QString GetMedia() override { return Text({"SOURCEMEDIA", "SOURCE"}); }
    QString GetSoftwareSettings() override { return Text({"ENCODING"}); }
    QString GetAlbumArtistSortOrder() override
    {
        // K2_ALBUM_ARTIST_SORT_ORDER becomes ALBUMARTISTSORT on loading, so the last name only
        // matches entries set afterwards.
        return Text({"ALBUMARTISTSORT", "ALBUMARTISTSORTORDER", "K2_ALBUM_ARTIST_SORT_ORDER"});
    }
    QString GetCustomTagField1() override { return Text({"K2_CUSTOM_1"}); }
    QString GetCustomTagField2() override { return Text({"K2_CUSTOM_2"}); }
    QString GetCustomTagField3() override { return Text({"K2_CUSTOM_3"}); }
    QString GetCustomTagField4() override { return Text({"K2_CUSTOM_4"}); }
    QString GetCustomTagField5() override { return Text({"K2_CUSTOM_5"}); }
    QString GetInitialKey() override { return Text({"INITIALKEY"}); }
    QString GetContentGroupDescription() override
    {
        // Loading renames K2_CONTENTGROUPDESCRIPTION to CONTENCTGROUPDESCRIPTION and stops there,
        // because a name is replaced only once. The second name catches those entries.
        return Text({"CONTENTGROUPDESCRIPTION", "CONTENCTGROUPDESCRIPTION", "K2_CONTENTGROUPDESCRIPTION"});
    }
    // K2_COMMERCIAL_URL is renamed to COMMERCIALURL on loading, so the first name matches only
    // entries added later.
    QString GetCommercialURL() override { return Text({"K2_COMMERCIAL_URL", "COMMERCIALURL"}); }
    QString GetRadioStationURL() override { return Text({"RADIOSTATIONURL"}); }
    QString GetPublisherURL() override { return Text({"PUBLISHERURL", "K2_PUBLISHERURL"}); }
    // List passes the chosen content, NUL-joined values included, to SplitNullSeparatedList.
    // K2_TIPL is loaded as INVOLVEDPEOPLES, and K2_TMCL is loaded as MUSICIANCREDITS.
    QString GetTIPL() override { return List({"INVOLVEDPEOPLES", "K2_TIPL"}); }
    QString GetTMCL() override { return List({"MUSICIANCREDITS", "K2_TMCL"}); }
    QString GetOwner() override { return Text({"FILEOWNER", "K2_FILEOWNER"}); }
    QString GetProducedNotice() override { return Text({"PRODUCEDNOTICE", "K2_PRODUCEDNOTICE"}); }
    // K2_CATALOG_NUMBER is loaded as LABELNO.
    QString GetCatalogNumber() override { return Text({"LABELNO", "CATALOG NUMBER"}); }
    QString GetMultipleArtists() override { return Text({"K2_MULTIPLE_ARTISTS"}); }
    // K2_ORIGINAL_DATE is renamed to ORIGYEAR on loading, and the content is parsed by
    // GetDateItem.
    TOSKAudioFileDateRecord GetOriginalRecordingDate() override { return Date({"ORIGYEAR", "K2_ORIGINAL_DATE"}); }
    TOSKAudioFileDateRecord GetRecordingDate() override { return Date({"DATE"}); }
    TOSKAudioFileDateRecord GetTaggingTime() override { return Date({"K2_TAGGING_TIME"}); }
    // K2_RELEASE_YEAR is loaded as RELEASEYEAR.
    TOSKAudioFileDateRecord GetReleaseDate() override { return Date({"RELEASEYEAR", "K2_RELEASE_YEAR"}); }
    QString GetPUID() override { return Text({"musicip_puid"}); }
    QString GetMusicBrainzArtistID() override { return Text({"MUSICBRAINZ_ARTISTID"}); }
    QString GetMusicBrainzAlbumID() override { return Text({"MUSICBRAINZ_ALBUMID"}); }
    QString GetMusicBrainzRecordingID() override { return Text({"MUSICBRAINZ_TRACKID"}); }
    QString GetAcoustIDFingerprint() override { return Text({"ACOUSTID_FINGERPRINT"}); }
    QString GetAcoustID() override { return Text({"ACOUSTID_ID"}); }

private:
    // The content of the first name whose entry is not empty, or "".
    QString Text(const QStringList& ANames) const;
    // The first name whose content gives a current number.
    TOSKAudioFileTrackRecord Pair(const QStringList& ANames) const;
    // The total of the pair under APairName, else the number under the first of ATotalNames.
    int TotalOf(const QString& APairName, const QStringList& ATotalNames) const;
    // Gives the trimmed text of the first non-empty name as a decimal integer, or ADefault.
    int Number(const QStringList& ANames, int ADefault) const;
    TOSKAudioFileDateRecord Date(const QStringList& ANames) const;
    QString List(const QStringList& ANames) const;

    // Kept with its concrete type so the Vorbis-only rating list can be read without a cast.
    TVorbisCommentTagIterator* FVorbisIterator;
};
