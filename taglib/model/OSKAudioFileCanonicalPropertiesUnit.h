#pragma once

#include "taglib/model/OSKAudioFileAbstractTypesUnit.h"
#include "taglib/model/OSKAudioFileHelperUnit.h"
#include "taglib/id3v2/OSKAudioFileID3v2TagUnit.h"

#include <QString>

#include <vector>

// The property getters of one file's tag formats; a format the file does not have may be null.
struct TOSKFormatPropertyGetters
{
    TOSKAudioFileAbstractPropertyGetter* ID3v2 = nullptr;
    TOSKAudioFileAbstractPropertyGetter* APEv2 = nullptr;
    TOSKAudioFileAbstractPropertyGetter* VorbisComments = nullptr;
    TOSKAudioFileAbstractPropertyGetter* ASF = nullptr;
    TOSKAudioFileAbstractPropertyGetter* MP4 = nullptr;
    TOSKAudioFileAbstractPropertyGetter* WAV = nullptr;
};

// Writing the canonical properties into the ID3v2 hub held in memory. Every setter changes only
// the hub (no file), in the frame the property lives in: a text or URL frame, a user text frame
// (TXXX) or comment (COMM) of a fixed description, the unique file identifier (UFID) of an owner,
// the popularimeter (POPM) "Default" or the first lyrics frame (USLT). What each property reads
// back is answered by TOSKAudioFileID3v2PropertyGetter.
class TOSKAudioFileCanonicalProperties
{
public:
    explicit TOSKAudioFileCanonicalProperties(TOSKAudioFileID3v2TagClass& AHub) : FHub(AHub) {}

    // The first TXXX with that description takes the value, or a new one is appended; the integer
    // form writes decimal text and removes the frame for 0.
    void AddTXXXItemToID3v2List(const QString& ADescription, const QString& AValue);
    void AddTXXXItemToID3v2List(const QString& ADescription, int AValue);
    // The same for the UFID of that owner and the comment of that description (a new comment
    // gets the language "ENG").
    void AddUFIDItemToID3v2List(const QString& AOwner, const QString& AValue);
    void AddCOMMItemToID3v2List(const QString& ADescription, const QString& AValue);
    // Whether a user text of that description is one of the hub's own places (a private "#"
    // description, MusicBrainz, AcoustID, MusicIP, ReplayGain): the writers carry the others,
    // which other taggers wrote, under their description's name.
    static bool IsOwnUserTextDescription(const QString& ADescription);
    // The compilation flag (TCMP "1").
    void SetCompilation(const QString& AValue) { SetTextFrame("TCMP", AValue); }

    void SetPUID(const QString& AValue) { AddTXXXItemToID3v2List("MusicIP PUID", AValue); }
    void SetISRC(const QString& AValue) { SetTextFrame("TSRC", AValue); }
    void SetTitle(const QString& AValue) { SetTextFrame("TIT2", AValue); }
    void SetSubTitle(const QString& AValue) { SetTextFrame("TIT3", AValue); }
    void SetArtist(const QString& AValue) { SetTextFrame("TPE1", AValue); }
    // TPE2, which other programs read, and the private user text that older readers of ours take.
    void SetAlbumArtist(const QString& AValue);
    void SetMultipleArtists(const QString& AValue) { AddTXXXItemToID3v2List("#Telvane Multiple Artists", AValue); }
    void SetAlbum(const QString& AValue) { SetTextFrame("TALB", AValue); }
    void SetRemix(const QString& AValue) { SetTextFrame("TPE4", AValue); }
    void SetRecordingDate(const TOSKAudioFileDateRecord& AValue) { SetDateFrame("TDRC", AValue); }
    void SetOriginalRecordingDate(const TOSKAudioFileDateRecord& AValue) { SetDateFrame("TDOR", AValue); }
    // The private user text, and the comment without description that players show.
    void SetComment(const QString& AValue);
    void SetCurrentTrack(int AValue) { SetPairPart("TRCK", true, AValue); }
    void SetTotalTrack(int AValue) { SetPairPart("TRCK", false, AValue); }
    void SetGenre(const QString& AValue) { SetTextFrame("TCON", AValue); }
    void SetLyrics(const QString& AValue);
    void SetCurrentCD(int AValue) { SetPairPart("TPOS", true, AValue); }
    void SetTotalCD(int AValue) { SetPairPart("TPOS", false, AValue); }
    void SetRating(int AValue);
    // Custom field n (1 to 5): the TXXX "#Telvane Custom Field n"; an existing MediaMonkey
    // comment "Songs-DB_Customn" takes the same text (none is created).
    void SetCustomTagField(int ANumber, const QString& AValue);
    void SetObscure(int AValue) { AddTXXXItemToID3v2List("#Telvane Obscure", AValue); }
    void SetAlbumArtistSortOrder(const QString& AValue)
    {
        AddTXXXItemToID3v2List("#Telvane Album Artist Sort Order", AValue);
    }
    void SetInitialKey(const QString& AValue) { SetTextFrame("TKEY", AValue); }
    void SetQuality(int AValue);
    void SetReleaseType(int AValue) { AddTXXXItemToID3v2List("#Telvane2 ReleaseType", AValue); }
    void SetAlbumSortOrder(const QString& AValue) { SetTextFrame("TSOA", AValue); }
    void SetArtistSortOrder(const QString& AValue) { SetTextFrame("TSOP", AValue); }
    void SetTitleSortOrder(const QString& AValue) { SetTextFrame("TSOT", AValue); }
    // A band that is not the album artist goes to the user text "ENSEMBLE" (TPE2 is the album
    // artist's).
    void SetBandOrchestra(const QString& AValue);
    void SetBiography(const QString& AValue) { AddCOMMItemToID3v2List("MusicMatch_Bio", AValue); }
    void SetBPM(const QString& AValue) { SetTextFrame("TBPM", AValue); }
    void SetComposer(const QString& AValue) { SetTextFrame("TCOM", AValue); }
    void SetConductor(const QString& AValue) { SetTextFrame("TPE3", AValue); }
    void SetEncodedBy(const QString& AValue) { SetTextFrame("TENC", AValue); }
    void SetCopyright(const QString& AValue) { SetTextFrame("TCOP", AValue); }
    void SetLyricist(const QString& AValue) { SetTextFrame("TEXT", AValue); }
    // TMOO, and the user text "MOOD" of other taggers where there is one.
    void SetMood(const QString& AValue);
    void SetOriginalFilename(const QString& AValue) { SetTextFrame("TOFN", AValue); }
    void SetPreference(const QString& AValue) { AddCOMMItemToID3v2List("MusicMatch_Preference", AValue); }
    void SetPublisher(const QString& AValue) { SetTextFrame("TPUB", AValue); }
    void SetSituation(const QString& AValue) { AddCOMMItemToID3v2List("MusicMatch_Situation", AValue); }
    void SetStudio(const QString& AValue) { SetTextFrame("TSTU", AValue); }
    void SetTempo(const QString& AValue) { AddCOMMItemToID3v2List("MusicMatch_Tempo", AValue); }
    void SetMedia(const QString& AValue) { SetTextFrame("TMED", AValue); }
    void SetSoftwareSettings(const QString& AValue) { SetTextFrame("TSSE", AValue); }
    void SetOriginalTitle(const QString& AValue) { SetTextFrame("TOAL", AValue); }
    void SetOriginalArtist(const QString& AValue) { SetTextFrame("TOPE", AValue); }
    void SetArtistURL(const QString& AValue) { SetURLFrame("WOAR", AValue); }
    void SetAudioFileURL(const QString& AValue) { SetURLFrame("WOAF", AValue); }
    void SetOriginalLyricist(const QString& AValue) { SetTextFrame("TOLY", AValue); }
    void SetAlbumSubtitle(const QString& AValue) { SetTextFrame("TSST", AValue); }
    void SetLanguage(const QString& AValue) { SetTextFrame("TLAN", AValue); }
    void SetPartOfSeries(const QString& AValue) { AddTXXXItemToID3v2List("#Telvane2 PartOfSeries", AValue); }
    void SetSubtracks(const QString& AValue) { AddTXXXItemToID3v2List("#Telvane2 MixTag", AValue); }
    void SetTaggingTime(const TOSKAudioFileDateRecord& AValue) { SetDateFrame("TDTG", AValue); }
    void SetReleaseDate(const TOSKAudioFileDateRecord& AValue) { SetDateFrame("TDRL", AValue); }
    void SetCatalogNumber(const QString& AValue) { AddCOMMItemToID3v2List("Catalog Number", AValue); }
    void SetContentGroupDescription(const QString& AValue) { SetTextFrame("TIT1", AValue); }
    void SetCommercialURL(const QString& AValue) { SetURLFrame("WCOM", AValue); }
    void SetRadioStationURL(const QString& AValue) { SetURLFrame("WORS", AValue); }
    void SetPublisherURL(const QString& AValue) { SetURLFrame("WPUB", AValue); }
    // Lists hold one entry a line; the frame holds them separated by zero characters.
    void SetTIPL(const QString& AValue) { SetTextFrame("TIPL", TOSKAudioFileHelper::JoinNullSeparatedList(AValue)); }
    void SetTMCL(const QString& AValue) { SetTextFrame("TMCL", TOSKAudioFileHelper::JoinNullSeparatedList(AValue)); }
    void SetOwner(const QString& AValue) { SetTextFrame("TOWN", AValue); }
    void SetProducedNotice(const QString& AValue) { SetTextFrame("TPRO", AValue); }
    // Both places: the UFID of the MusicBrainz owner, then the TXXX "MusicBrainz Recording Id".
    void SetMusicBrainzRecordingID(const QString& AValue);
    void SetMusicBrainzAlbumID(const QString& AValue) { AddTXXXItemToID3v2List("MusicBrainz Album Id", AValue); }
    void SetMusicBrainzArtistID(const QString& AValue) { AddTXXXItemToID3v2List("MusicBrainz Artist Id", AValue); }
    void SetAcoustID_ID(const QString& AValue) { AddTXXXItemToID3v2List("Acoustid Id", AValue); }
    void SetAcoustID_Fingerprint(const QString& AValue) { AddTXXXItemToID3v2List("Acoustid Fingerprint", AValue); }
    void SetAlbumID(const QString& AValue) { AddTXXXItemToID3v2List("#Telvane AlbumID", AValue); }

    // The sort order when it is given, else the plain property; the album artist, else the artist.
    static QString OptimalAlbumSortOrder(TOSKAudioFileAbstractPropertyGetter& AGetter);
    static QString OptimalArtistSortOrder(TOSKAudioFileAbstractPropertyGetter& AGetter);
    static QString OptimalTitleSortOrder(TOSKAudioFileAbstractPropertyGetter& AGetter);
    static QString OptimalAlbumArtist(TOSKAudioFileAbstractPropertyGetter& AGetter);

    // Reading through the file's formats. The custom fields and Obscure ask the formats in this
    // order: Ogg and FLAC Vorbis comments, WMA ASF, MP4 MP4, WAV WAV; an ID3v2 cache ID3v2, APEv2,
    // MP4, Vorbis comments and ASF; every other type ID3v2 then APEv2 (APEv2 first with
    // AGiveAPE2Priority). A later format is asked while the text is empty, or the number 0 or less.
    static std::vector<TOSKAudioFileAbstractPropertyGetter*> CustomFieldSources(
        TOSKAudioFileFileTypes AFileType, bool AGiveAPE2Priority, const TOSKFormatPropertyGetters& AGetters);
    static QString ChooseCustomTagField(int ANumber, TOSKAudioFileFileTypes AFileType, bool AGiveAPE2Priority,
                                        const TOSKFormatPropertyGetters& AGetters);
    // -1 and values of 256 or more become 0.
    static int ChooseObscure(TOSKAudioFileFileTypes AFileType, bool AGiveAPE2Priority,
                             const TOSKFormatPropertyGetters& AGetters);
    // A rating as the file gives it, bounded and snapped onto the eleven steps of the scale.
    static int RatingOnScale(int ARating);

private:
    // The first frame with the ID takes the text, or a new frame is appended (also for "").
    void SetTextFrame(const QByteArray& AID, const QString& AValue);
    // The same for a URL frame; the address is kept as 8-bit text in the ANSI code page.
    void SetURLFrame(const QByteArray& AID, const QString& AValue);
    void SetDateFrame(const QByteArray& AID, const TOSKAudioFileDateRecord& AValue);
    // Replaces one part of a "current/total" frame, keeping the other; without the frame a new one
    // holds the value's decimal text.
    void SetPairPart(const QByteArray& AID, bool ACurrent, int AValue);

    TOSKAudioFileID3v2TagClass& FHub;
};
