/*
 * Maps each canonical tag property to one four-character INFO sub-chunk id and answers it from the
 * tag's iterator. Text properties return the first matching field's content, or an empty string.
 * Numeric ones parse that text through Number with a default per property, and dates go through
 * the shared date parser. Track and disc pairs split a "current/total" text, and the current track
 * falls back to other ids. Release and recording dates are shared between ICRD and RECY depending
 * on whether RECY holds text.
 */
#pragma once

#include "taglib/model/OSKAudioFileAbstractTagTypesUnit.h"

// The canonical properties answered from a WAV file's INFO list: each property has one sub-chunk
// id, whose first field (compared case-insensitively) answers.
class TOSKWavPropertyGetter : public TOSKAudioFileAbstractPropertyGetter
{
public:
    using TOSKAudioFileAbstractPropertyGetter::TOSKAudioFileAbstractPropertyGetter;

    // Each plain getter below returns Text of a single id, so a missing field gives an empty
    // string.
    QString GetArtist() override { return Text("IART"); }
    QString GetTitle() override { return Text("INAM"); }
    QString GetISRC() override { return Text("ISRC"); }
    // The album comes from IPRD, and further down the publisher comes from ICMS and the composer
    // from IMUS.
    QString GetAlbum() override { return Text("IPRD"); }
    QString GetComment() override { return Text("ICMT"); }
    QString GetGenre() override { return Text("IGNR"); }
    QString GetLyrics() override { return Text("LYRI"); }
    QString GetFeaturedArtist() override { return Text("FTAR"); }
    QString GetSubtitle() override { return Text("SUBT"); }
    QString GetAlbumArtist() override { return Text("IAAR"); }
    QString GetRemix() override { return Text("REMX"); }
    QString GetArtistSortOrder() override { return Text("ARTS"); }
    QString GetAlbumSortOrder() override { return Text("ALBS"); }
    QString GetTitleSortOrder() override { return Text("TITS"); }
    QString GetBandOrchestra() override { return Text("BAOR"); }
    QString GetBiography() override { return Text("BIOG"); }
    // IBPM's text is passed through TOSKAudioFileHelper::GetBPMString.
    QString GetBPM() override;
    QString GetComposer() override { return Text("IMUS"); }
    QString GetConductor() override { return Text("COND"); }
    QString GetCopyright() override { return Text("ICOP"); }
    QString GetEncodedBy() override { return Text("ITCH"); }
    QString GetLyricist() override { return Text("IWRI"); }
    QString GetMood() override { return Text("MOOD"); }
    QString GetOriginalFilename() override { return Text("ORFN"); }
    QString GetPreference() override { return Text("PREF"); }
    QString GetPublisher() override { return Text("ICMS"); }
    QString GetSituation() override { return Text("SITU"); }
    QString GetStudio() override { return Text("ISTD"); }
    QString GetTempo() override { return Text("TMPO"); }
    QString GetOriginalTitle() override { return Text("ORTI"); }
    QString GetOriginalArtist() override { return Text("ORAR"); }
    QString GetArtistURL() override { return Text("WART"); }
    QString GetAudioFileURL() override { return Text("WAFL"); }
    QString GetOriginalLyricist() override { return Text("OLYR"); }
    QString GetLanguage() override { return Text("ILNG"); }
    QString GetPartOfSeries() override { return Text("PAOS"); }
    QString GetSubtracks() override { return Text("SBTR"); }
    // TRKN "current/total"; a current part that is not above 0 falls back to ITRK, then to IPRT.
    int GetCurrentTrack() override;
    // The total is taken only from TRKN; unlike the current track, it has no fallback id.
    int GetTotalTrack() override;
    // DISC holds "current/total" for the disc number and the disc count.
    int GetCurrentCD() override;
    int GetTotalCD() override;
    // Number gives ADefault when the field is missing or its trimmed text is not a whole decimal
    // number: -1 for rating and obscure, 0 for release type and quality. For example "5" gives 5,
    // while "5 stars" gives -1.
    int GetRating() override { return Number("IRTD", -1); }
    int GetObscure() override { return Number("OBSC", -1); }
    int GetReleaseType() override { return Number("RELT", 0); }
    int GetQuality() override { return Number("QUAL", 0); }
    QString GetAlbumSubtitle() override { return Text("ALSU"); }
    QString GetAlbumID() override { return Text("ALBI"); }
    QString GetMedia() override { return Text("IMED"); }
    QString GetSoftwareSettings() override { return Text("ISFT"); }
    QString GetAlbumArtistSortOrder() override { return Text("AARS"); }
    // KCF1 to KCF5 hold the five custom fields.
    QString GetCustomTagField1() override { return Text("KCF1"); }
    QString GetCustomTagField2() override { return Text("KCF2"); }
    QString GetCustomTagField3() override { return Text("KCF3"); }
    QString GetCustomTagField4() override { return Text("KCF4"); }
    QString GetCustomTagField5() override { return Text("KCF5"); }
    QString GetInitialKey() override { return Text("TKEY"); }
    QString GetContentGroupDescription() override { return Text("CGDE"); }
    QString GetCommercialURL() override { return Text("WCOM"); }
    QString GetRadioStationURL() override { return Text("WRST"); }
    QString GetPublisherURL() override { return Text("WPUB"); }
    // TIPL and TMCL go through SplitNullSeparatedList.
    QString GetTIPL() override;
    QString GetTMCL() override;
    QString GetOwner() override { return Text("OWNE"); }
    QString GetProducedNotice() override { return Text("IPRO"); }
    QString GetCatalogNumber() override { return Text("CATN"); }
    QString GetMultipleArtists() override { return Text("MART"); }
    // A missing field hands an empty string to the date parser.
    TOSKAudioFileDateRecord GetOriginalRecordingDate() override { return Date("ORGY"); }
    // RECY when it holds text, else ICRD.
    TOSKAudioFileDateRecord GetRecordingDate() override;
    TOSKAudioFileDateRecord GetTaggingTime() override { return Date("TDTG"); }
    // ICRD counts as the release date only when RECY is set and ICRD differs from it; otherwise
    // the result is an empty record.
    TOSKAudioFileDateRecord GetReleaseDate() override;
    QString GetPUID() override { return Text("PUID"); }
    // No INFO id carries these five properties, so they are always empty.
    QString GetMusicBrainzArtistID() override { return QString(); }
    QString GetMusicBrainzAlbumID() override { return QString(); }
    QString GetMusicBrainzRecordingID() override { return QString(); }
    QString GetAcoustIDFingerprint() override { return QString(); }
    QString GetAcoustID() override { return QString(); }

private:
    // The content of the first field with that id, or "".
    QString Text(const char* AId) const;
    // Its decimal number, or ADefault when it has none.
    int Number(const char* AId, int ADefault) const;
    // Passes the field's text to TOSKAudioFileHelper::GetDateItem.
    TOSKAudioFileDateRecord Date(const char* AId) const;
};
