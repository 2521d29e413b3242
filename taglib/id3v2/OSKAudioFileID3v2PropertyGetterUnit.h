#pragma once

#include "taglib/model/OSKAudioFileAbstractTagTypesUnit.h"
#include "taglib/id3v2/OSKAudioFileID3v2TagIteratorUnit.h"

// The canonical properties answered from the ID3v2 hub. Each property lives in a text or URL
// frame, a user text frame (TXXX) of a given description, a comment (COMM) of a given
// description, a unique file identifier (UFID) of a given owner, the first popularimeter (POPM)
// or the first lyrics frame (USLT). A property that is not there reads as the empty text, 0,
// (-1, -1) for track and disc numbers and all -1 for dates.
class TOSKAudioFileID3v2PropertyGetter : public TOSKAudioFileAbstractPropertyGetter
{
public:
    // The owner text that the MusicBrainz tagging convention gives the recording identifier's UFID.
    static constexpr const char* MusicBrainzOwner = "http://musicbrainz.org";

    explicit TOSKAudioFileID3v2PropertyGetter(TID3v2TagIterator* AIterator);

    QString GetArtist() override { return Text("TPE1"); }
    QString GetTitle() override { return Text("TIT2"); }
    QString GetISRC() override { return Text("TSRC"); }
    QString GetAlbum() override { return Text("TALB"); }
    // Ours, else the comment without description that players show.
    QString GetComment() override { return FirstOf(UserText("#Telvane Comment"), Comment(QString())); }
    QString GetGenre() override;
    QString GetLyrics() override;
    QString GetFeaturedArtist() override { return UserText("#Telvane Featured Artist"); }
    QString GetSubtitle() override { return Text("TIT3"); }
    // TPE2 is what other programs read as the album artist.
    QString GetAlbumArtist() override { return FirstOf(UserText("#Telvane2 AlbumArtist"), Text("TPE2")); }
    QString GetRemix() override { return Text("TPE4"); }
    QString GetArtistSortOrder() override { return Text("TSOP"); }
    QString GetAlbumSortOrder() override { return Text("TSOA"); }
    QString GetTitleSortOrder() override { return Text("TSOT"); }
    QString GetBandOrchestra() override;
    QString GetBiography() override { return Comment("MusicMatch_Bio"); }
    QString GetBPM() override;
    QString GetComposer() override { return Text("TCOM"); }
    QString GetConductor() override { return Text("TPE3"); }
    QString GetCopyright() override { return Text("TCOP"); }
    QString GetEncodedBy() override { return Text("TENC"); }
    QString GetLyricist() override { return Text("TEXT"); }
    QString GetMood() override { return FirstOf(FirstOf(Text("TMOO"), UserText("MOOD")), Comment("MusicMatch_Mood")); }
    QString GetOriginalFilename() override { return Text("TOFN"); }
    QString GetPreference() override { return Comment("MusicMatch_Preference"); }
    QString GetPublisher() override { return Text("TPUB"); }
    QString GetSituation() override { return Comment("MusicMatch_Situation"); }
    QString GetStudio() override { return Text("TSTU"); }
    QString GetTempo() override { return Comment("MusicMatch_Tempo"); }
    QString GetOriginalTitle() override { return Text("TOAL"); }
    QString GetOriginalArtist() override { return Text("TOPE"); }
    QString GetArtistURL() override { return Text("WOAR"); }
    QString GetAudioFileURL() override { return Text("WOAF"); }
    QString GetOriginalLyricist() override { return Text("TOLY"); }
    QString GetLanguage() override { return Text("TLAN"); }
    QString GetPartOfSeries() override { return UserText("#Telvane2 PartOfSeries"); }
    QString GetSubtracks() override { return UserText("#Telvane2 MixTag"); }
    int GetCurrentTrack() override { return Pair("TRCK").Current; }
    int GetTotalTrack() override { return Pair("TRCK").Total; }
    int GetCurrentCD() override { return Pair("TPOS").Current; }
    int GetTotalCD() override { return Pair("TPOS").Total; }
    int GetRating() override;
    int GetObscure() override { return NumberOrZero(UserText("#Telvane Obscure")); }
    int GetReleaseType() override { return NumberOrZero(UserText("#Telvane2 ReleaseType")); }
    int GetQuality() override;
    QString GetAlbumSubtitle() override { return Text("TSST"); }
    QString GetAlbumID() override { return UserText("#Telvane AlbumID"); }
    QString GetMedia() override;
    QString GetSoftwareSettings() override { return Text("TSSE"); }
    QString GetAlbumArtistSortOrder() override;
    QString GetCustomTagField1() override { return CustomTagField(1); }
    QString GetCustomTagField2() override { return CustomTagField(2); }
    QString GetCustomTagField3() override { return CustomTagField(3); }
    QString GetCustomTagField4() override { return CustomTagField(4); }
    QString GetCustomTagField5() override { return CustomTagField(5); }
    QString GetInitialKey() override { return Text("TKEY"); }
    QString GetContentGroupDescription() override { return Text("TIT1"); }
    QString GetCommercialURL() override { return Text("WCOM"); }
    QString GetRadioStationURL() override { return Text("WORS"); }
    QString GetPublisherURL() override { return Text("WPUB"); }
    QString GetTIPL() override;
    QString GetTMCL() override;
    QString GetOwner() override { return Text("TOWN"); }
    QString GetProducedNotice() override { return Text("TPRO"); }
    QString GetCatalogNumber() override { return Comment("Catalog Number"); }
    QString GetMultipleArtists() override { return UserText("#Telvane Multiple Artists"); }
    TOSKAudioFileDateRecord GetOriginalRecordingDate() override { return Date("TDOR"); }
    TOSKAudioFileDateRecord GetRecordingDate() override;
    TOSKAudioFileDateRecord GetTaggingTime() override { return Date("TDTG"); }
    TOSKAudioFileDateRecord GetReleaseDate() override { return Date("TDRL"); }
    QString GetPUID() override { return UserText("MusicIP PUID"); }
    QString GetMusicBrainzArtistID() override { return UserText("MusicBrainz Artist Id"); }
    QString GetMusicBrainzAlbumID() override { return UserText("MusicBrainz Album Id"); }
    QString GetMusicBrainzRecordingID() override;
    QString GetAcoustIDFingerprint() override { return UserText("Acoustid Fingerprint"); }
    QString GetAcoustID() override { return UserText("Acoustid Id"); }

    // The custom field n (1 to 5): TXXX "#Telvane Custom Field n", else the MediaMonkey comment
    // "Songs-DB_Customn".
    QString CustomTagField(int ANumber) const;

private:
    // The first frame with that ID: a text frame's text or a URL frame's address.
    QString Text(const char* AID) const;
    QString UserText(const QString& ADescription) const;
    QString Comment(const QString& ADescription) const;
    QString UniqueIdentifier(const QString& AOwner) const;
    TOSKAudioFileTrackRecord Pair(const char* AID) const;
    TOSKAudioFileDateRecord Date(const char* AID) const;
    static int NumberOrZero(const QString& AText);
    static QString FirstOf(const QString& AText, const QString& AFallback);

    TID3v2TagIterator* FID3v2Iterator;
};
