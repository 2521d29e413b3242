#pragma once

#include "taglib/containers/asf/WMATagIteratorUnit.h"
#include "taglib/model/OSKAudioFileAbstractTagTypesUnit.h"
#include "taglib/model/OSKAudioFileHelperUnit.h"

#include <QStringList>

class TOSKAbstractValueField;

// The canonical properties answered from a WMA file's attributes. A text property is the text of
// every string attribute of its name (names compare without regard to case), several values
// separated by zero characters as the hub keeps them; a number is read from the first.
class TOSKAudioFileWMAPropertyGetter : public TOSKAudioFileAbstractPropertyGetter
{
public:
    explicit TOSKAudioFileWMAPropertyGetter(TWMATagIterator* AIterator) : TOSKAudioFileAbstractPropertyGetter(AIterator) {}

    QString GetArtist() override { return Artists().join(QChar(0)); }
    QString GetTitle() override { return Text("Title"); }
    QString GetISRC() override { return Text("WM/ISRC"); }
    QString GetAlbum() override { return Text("WM/AlbumTitle"); }
    QString GetComment() override { return Text("Description"); }
    QString GetGenre() override { return Text("WM/Genre"); }
    QString GetLyrics() override { return Text("WM/Lyrics"); }
    QString GetFeaturedArtist() override { return Text("K2/FeaturedArtist"); }
    QString GetSubtitle() override { return Text("WM/SubTitle"); }
    QString GetAlbumArtist() override { return FirstOf({"WM/AlbumArtist", "K2/AlbumArtist"}); }
    QString GetRemix() override { return Text("WM/ModifiedBy"); }
    QString GetArtistSortOrder() override { return Text("WM/ArtistSortOrder"); }
    QString GetAlbumSortOrder() override { return Text("WM/AlbumSortOrder"); }
    QString GetTitleSortOrder() override { return Text("WM/TitleSortOrder"); }
    QString GetBandOrchestra() override { return Text("K2/BandOrchestra"); }
    QString GetBiography() override { return Text("K2/Biography"); }
    QString GetBPM() override;
    QString GetComposer() override { return Text("WM/Composer"); }
    QString GetConductor() override { return Text("WM/Conductor"); }
    QString GetCopyright() override { return Text("Copyright"); }
    QString GetEncodedBy() override { return Text("WM/EncodedBy"); }
    QString GetLyricist() override { return Text("WM/Writer"); }
    QString GetMood() override { return Text("WM/Mood"); }
    QString GetOriginalFilename() override { return Text("WM/OriginalFilename"); }
    QString GetPreference() override { return Text("K2/Preference"); }
    QString GetPublisher() override { return Text("WM/Publisher"); }
    QString GetSituation() override { return Text("K2/Situation"); }
    QString GetStudio() override { return Text("K2/Studio"); }
    QString GetTempo() override { return Text("K2/Tempo"); }
    QString GetOriginalTitle() override { return Text("WM/OriginalAlbumTitle"); }
    QString GetOriginalArtist() override { return Text("WM/OriginalArtist"); }
    QString GetArtistURL() override { return Text("WM/AuthorURL"); }
    QString GetAudioFileURL() override { return Text("WM/AudioFileURL"); }
    QString GetOriginalLyricist() override { return Text("WM/OriginalLyricist"); }
    QString GetLanguage() override { return Text("WM/Language"); }
    QString GetPartOfSeries() override { return Text("K2/PartOfSeries"); }
    QString GetSubtracks() override { return Text("K2/Subtracks"); }
    int GetCurrentTrack() override { return Pair("WM/TrackNumber").Current; }
    int GetTotalTrack() override { return Total("WM/TrackNumber", "TRACKTOTAL"); }
    int GetCurrentCD() override { return Pair("WM/PartOfSet").Current; }
    int GetTotalCD() override { return Total("WM/PartOfSet", "DISCTOTAL"); }
    int GetRating() override;
    int GetObscure() override { return Number("K2/Obscure", -1); }
    int GetReleaseType() override { return Number("K2/ReleaseType", 0); }
    int GetQuality() override { return Number("K2/Quality", 0); }
    QString GetAlbumSubtitle() override { return Text("WM/SetSubTitle"); }
    QString GetAlbumID() override { return Text("K2/AlbumGUID"); }
    QString GetMedia() override { return Text("WM/Media"); }
    QString GetSoftwareSettings() override { return Text("WM/EncodingSettings"); }
    QString GetAlbumArtistSortOrder() override { return Text("K2/AlbumArtistSo"); }
    QString GetCustomTagField1() override { return Text("K2/Custom1"); }
    QString GetCustomTagField2() override { return Text("K2/Custom2"); }
    QString GetCustomTagField3() override { return Text("K2/Custom3"); }
    QString GetCustomTagField4() override { return Text("K2/Custom4"); }
    QString GetCustomTagField5() override { return Text("K2/Custom5"); }
    QString GetInitialKey() override { return Text("WM/InitialKey"); }
    QString GetContentGroupDescription() override { return Text("WM/ContentGroupDescription"); }
    QString GetCommercialURL() override { return Text("CopyrightURL"); }
    QString GetRadioStationURL() override { return Text("K2/RadioStationURL"); }
    QString GetPublisherURL() override { return Text("K2/PublisherURL"); }
    QString GetTIPL() override { return TOSKAudioFileHelper::SplitNullSeparatedList(First("K2/IPL")); }
    QString GetTMCL() override { return TOSKAudioFileHelper::SplitNullSeparatedList(First("K2/MCL")); }
    QString GetOwner() override { return Text("K2/FileOwner"); }
    QString GetProducedNotice() override { return Text("K2/ProducedNotice"); }
    QString GetCatalogNumber() override { return Text("K2/Catalog"); }
    QString GetMultipleArtists() override;
    // An attribute of this name is read by one of the properties above, or describes the file
    // and its encoding rather than the music (names compare without regard to case).
    static bool IsKnownName(const QString& AName);
    TOSKAudioFileDateRecord GetOriginalRecordingDate() override { return Date(First("WM/OriginalReleaseYear")); }
    // K2/RecordingYear, else the year other programs write (WM/Year), so that the year reaches
    // every format's own year field.
    TOSKAudioFileDateRecord GetRecordingDate() override;
    TOSKAudioFileDateRecord GetTaggingTime() override { return Date(First("K2/TaggingTime")); }
    TOSKAudioFileDateRecord GetReleaseDate() override;
    QString GetPUID() override { return Text("MusicIP/PUID"); }
    QString GetMusicBrainzArtistID() override { return Text("MusicBrainz/Artist Id"); }
    QString GetMusicBrainzAlbumID() override { return Text("MusicBrainz/Album Id"); }
    QString GetMusicBrainzRecordingID() override { return Text("MusicBrainz/Track Id"); }
    QString GetAcoustIDFingerprint() override { return Text("Acoustid/Fingerprint"); }
    QString GetAcoustID() override { return Text("Acoustid/Id"); }

private:
    // The texts of every string attribute of that name, joined with zero characters, or "".
    QString Text(const QString& AName) const { return Texts(AName).join(QChar(0)); }
    // The text of the first string attribute of that name, or "".
    QString First(const QString& AName) const;
    // Author, and WM/Author where a file names its artists so.
    QStringList Artists() const;
    // The total of the "n/m" pair, else the number of the attribute that keeps it apart.
    int Total(const QString& APairName, const QString& ATotalName) const;
    // The texts of every string attribute of that name, in order.
    QStringList Texts(const QString& AName) const;
    QString FirstOf(const QStringList& ANames) const;
    const TOSKAbstractValueField* ValueField(const QString& AName) const;
    // A number attribute gives the current part; a text is split as "current/total".
    TOSKAudioFileTrackRecord Pair(const QString& AName) const;
    int Number(const QString& AName, int ADefault) const;
    // WM/Year as text, else as a number ("0" counts as none).
    QString YearText() const;
    static TOSKAudioFileDateRecord Date(const QString& AText) { return TOSKAudioFileHelper::GetDateItem(AText); }
};
