/*
 * Answers each canonical property from one or more item codes of the MP4 tag. Most getters are
 * one-line lookups. Text tries its codes in order and returns the first non-empty text.
 * TextOrCustom falls back to a "----" item by description. Pair, Date and Number read track pairs,
 * dates and numeric items. FM4AIterator is the same iterator that the base class receives, kept
 * with its own type so that the rating lists can be reached.
 */
#pragma once

#include "taglib/containers/mp4/M4ATagIteratorUnit.h"
#include "taglib/model/OSKAudioFileAbstractTagTypesUnit.h"

#include <QByteArrayList>

// The canonical properties answered from the items of an MP4 tag: a text property is the first
// item of its code (the first code with an item that is not empty, where iTunes has a name of its
// own beside ours); a custom property is the first "----" item of its description.
class TOSKAudioFileM4APropertyGetter : public TOSKAudioFileAbstractPropertyGetter
{
public:
    // The iterator is stored, not copied, so it must outlive the getter.
    explicit TOSKAudioFileM4APropertyGetter(TM4ATagIterator* AIterator);

    // A missing, empty or non-text item gives an empty string.
    QString GetArtist() override { return Text({"\xA9" "ART"}); }
    QString GetTitle() override { return Text({"\xA9nam"}); }
    // When the ISRC item is empty, the "----" item described "ISRC" is used.
    QString GetISRC() override { return TextOrCustom("ISRC", "ISRC"); }
    QString GetAlbum() override { return Text({"\xA9" "alb"}); }
    QString GetComment() override { return Text({"\xA9" "cmt"}); }
    QString GetGenre() override { return Text({"\xA9gen"}); }
    QString GetLyrics() override { return Text({"\xA9lyr"}); }
    QString GetFeaturedArtist() override { return Text({"feat"}); }
    QString GetSubtitle() override { return Text({"tit3"}); }
    // aART is asked first; alba is used only when aART is missing or empty.
    QString GetAlbumArtist() override { return Text({"aART", "alba"}); }
    QString GetRemix() override { return Text({"remx"}); }
    // The sort orders try our own code first and the second code only when the first gives
    // nothing.
    QString GetArtistSortOrder() override { return Text({"arso", "soar"}); }
    QString GetAlbumSortOrder() override { return Text({"also", "soal"}); }
    QString GetTitleSortOrder() override { return Text({"tiso", "sonm"}); }
    QString GetBandOrchestra() override { return Text({"orch"}); }
    QString GetBiography() override { return Text({"biog"}); }
    QString GetBPM() override;
    QString GetComposer() override { return Text({"\xA9wrt"}); }
    QString GetConductor() override { return Text({"cond"}); }
    // As for the album artist, the first code is preferred over the second.
    QString GetCopyright() override { return Text({"\xA9" "cpy", "cprt"}); }
    QString GetEncodedBy() override { return Text({"\xA9" "enc"}); }
    QString GetLyricist() override { return Text({"lyrt"}); }
    QString GetMood() override { return Text({"mood"}); }
    QString GetOriginalFilename() override { return Text({"orfn"}); }
    QString GetPreference() override { return Text({"pref"}); }
    // The publisher comes from labl, else from the "----" item described "LABEL".
    QString GetPublisher() override { return TextOrCustom("labl", "LABEL"); }
    QString GetSituation() override { return Text({"situ"}); }
    QString GetStudio() override { return Text({"stud"}); }
    // Text of temp, unlike GetBPM, which reads the numeric tmpo item.
    QString GetTempo() override { return Text({"temp"}); }
    QString GetOriginalTitle() override { return Text({"otit"}); }
    QString GetOriginalArtist() override { return Text({"\xA9ope"}); }
    QString GetArtistURL() override { return Text({"aurl"}); }
    QString GetAudioFileURL() override { return Text({"surl"}); }
    QString GetOriginalLyricist() override { return Text({"olyr"}); }
    QString GetLanguage() override { return Text({"mlng"}); }
    QString GetPartOfSeries() override { return Text({"pose"}); }
    QString GetSubtracks() override { return Text({"sutr"}); }
    // Each call scans again; the current and total values come from the same trkn item.
    int GetCurrentTrack() override { return Pair("trkn").Current; }
    int GetTotalTrack() override { return Pair("trkn").Total; }
    // The disc numbers come from the disk item in the same way.
    int GetCurrentCD() override { return Pair("disk").Current; }
    int GetTotalCD() override { return Pair("disk").Total; }
    int GetRating() override;
    int GetObscure() override;
    int GetReleaseType() override;
    int GetQuality() override;
    QString GetAlbumSubtitle() override { return Text({"astt"}); }
    QString GetAlbumID() override { return Text({"agui"}); }
    QString GetMedia() override { return Text({"tmed"}); }
    QString GetSoftwareSettings() override { return Text({"\xA9too"}); }
    QString GetAlbumArtistSortOrder() override { return Text({"soaa"}); }
    // Each of the five custom fields has a kcf code of its own.
    QString GetCustomTagField1() override { return Text({"kcf1"}); }
    QString GetCustomTagField2() override { return Text({"kcf2"}); }
    QString GetCustomTagField3() override { return Text({"kcf3"}); }
    QString GetCustomTagField4() override { return Text({"kcf4"}); }
    QString GetCustomTagField5() override { return Text({"kcf5"}); }
    QString GetInitialKey() override { return Text({"tkey"}); }
    QString GetContentGroupDescription() override { return Text({"\xA9grp"}); }
    QString GetCommercialURL() override { return Text({"curl"}); }
    QString GetRadioStationURL() override { return Text({"rurl"}); }
    QString GetPublisherURL() override { return Text({"purl"}); }
    QString GetTIPL() override;
    QString GetTMCL() override;
    QString GetOwner() override { return Text({"owne"}); }
    QString GetProducedNotice() override { return Text({"pron"}); }
    QString GetCatalogNumber() override { return Text({"cat#"}); }
    QString GetMultipleArtists() override { return Text({"muar"}); }
    // Dates are parsed from the first non-empty text of their code.
    TOSKAudioFileDateRecord GetOriginalRecordingDate() override { return Date("oyer"); }
    TOSKAudioFileDateRecord GetRecordingDate() override { return Date("\xA9" "day"); }
    // No MP4 item is read for the tagging time, so it is always an empty record.
    TOSKAudioFileDateRecord GetTaggingTime() override { return {}; }
    TOSKAudioFileDateRecord GetReleaseDate() override { return Date("rely"); }
    QString GetPUID() override { return Text({"puid"}); }
    // The MusicBrainz and AcoustID values are looked up only by description, case ignored.
    QString GetMusicBrainzArtistID() override { return Custom("MusicBrainz Artist Id"); }
    QString GetMusicBrainzAlbumID() override { return Custom("MusicBrainz Album Id"); }
    QString GetMusicBrainzRecordingID() override { return Custom("MusicBrainz Track Id"); }
    QString GetAcoustIDFingerprint() override { return Custom("Acoustid Fingerprint"); }
    QString GetAcoustID() override { return Custom("Acoustid Id"); }

private:
    // The first non-empty text among ACodes, tried in order.
    QString Text(const QByteArrayList& ACodes) const;
    // The content of the first "----" item whose description matches without case.
    QString Custom(const QString& ADescription) const;
    // The item ACode, else the "----" item ADescription (other programs keep the value there).
    QString TextOrCustom(const QByteArray& ACode, const QString& ADescription) const
    {
        const QString text = Text({ACode});
        return text.isEmpty() ? Custom(ADescription) : text;
    }
    // The record of a track number field, else an empty record.
    TOSKAudioFileTrackRecord Pair(const QByteArray& ACode) const;
    TOSKAudioFileDateRecord Date(const QByteArray& ACode) const;
    // The number of the first item of that code; ANone without one.
    int Number(const QByteArray& ACode, int ANone) const;
    // The first item whose key matches ACode ignoring case; null when none does.
    const TOSKAbstractTagField* First(const QByteArray& ACode) const;

    // Not owned; the same object as the base class's iterator.
    TM4ATagIterator* FM4AIterator;
};
