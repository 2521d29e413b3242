/*
 * Moves tag data between a Vorbis comment tag and the ID3v2 hub of an audio-file facade, in both
 * directions. Writing reads the hub's canonical properties and ID3v2 frames through fixed name
 * tables into SetContentByKey calls. ComposeTagFromHub runs the steps in a set order: original
 * fields first, then the hub cache's values, size-checked pictures and finally named entries that
 * only fill names still empty. Reading walks the loaded comment fields, pictures and ratings and
 * adds TXXX, APIC and POPM frames to the hub, refreshing the ID3v2 iterator's links afterwards.
 */
#include "taglib/containers/vorbis/VorbisHubMapperUnit.h"

#include "util/PrivateTempFolderUnit.h"

#include "taglib/OSKAudioFileUnit.h"
#include "taglib/model/MusicBrainzNamesUnit.h"
#include "taglib/model/R128GainUnit.h"
#include "taglib/model/TrackTotalUnit.h"
#include "taglib/containers/flac/FLACPictureUnit.h"
#include "taglib/containers/vorbis/OSKAudioFileVorbisCommentTagUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using TGetter = TOSKAudioFileAbstractPropertyGetter;

// An empty result removes the name from what is written, so 0 or a negative value, such as an
// unset flag, writes no entry at all.
QString PositiveOrEmpty(int AValue)
{
    return AValue > 0 ? QString::number(AValue) : QString();
}

// Pairs a comment name with the getter slot that hub.Text reads it through.
struct TNameAndText
{
    const char* Name;
    TOSKAudioFile::TTextSlot Slot;
};

// The plain text properties after ALBUM ARTIST/ALBUMARTIST, in the order they are written.
const TNameAndText TextsAfterAlbumArtist[] = {
    {"VERSION", &TGetter::GetRemix},
    {"ARTISTSORT", &TGetter::GetArtistSortOrder},
};

// These follow ARTISTSORT and the empty ARTISTSORTORDER; the order of the calls follows the order
// of the tables.
const TNameAndText TextsAfterArtistSortOrder[] = {
    {"ALBUMSORTORDER", &TGetter::GetAlbumSortOrder},
    {"TITLESORTORDER", &TGetter::GetTitleSortOrder},
    {"ENSEMBLE", &TGetter::GetBandOrchestra},
    {"BIOGRAPHY", &TGetter::GetBiography},
    {"BPM", &TGetter::GetBPM},
    {"COMPOSER", &TGetter::GetComposer},
    {"CONDUCTOR", &TGetter::GetConductor},
    {"COPYRIGHT", &TGetter::GetCopyright},
    {"ENCODED-BY", &TGetter::GetEncodedBy},
    {"LYRICIST", &TGetter::GetLyricist},
    {"MOOD", &TGetter::GetMood},
    {"ORIGINALFILENAME", &TGetter::GetOriginalFilename},
    {"PREFERENCE", &TGetter::GetPreference},
    {"PUBLISHER", &TGetter::GetPublisher},
    {"SITUATION", &TGetter::GetSituation},
    {"LOCATION", &TGetter::GetStudio},
    {"TEMPO", &TGetter::GetTempo},
    {"ORIGINALTITLE", &TGetter::GetOriginalTitle},
    {"ORIGINALARTIST", &TGetter::GetOriginalArtist},
    {"AUTHORURL", &TGetter::GetArtistURL},
    {"AUDIOFILEURL", &TGetter::GetAudioFileURL},
    {"ORIGINALLYRICIST", &TGetter::GetOriginalLyricist},
    {"LANGUAGE", &TGetter::GetLanguage},
    {"ALBUMARTISTSORT", &TGetter::GetAlbumArtistSortOrder},
};

// These follow K2_SUBTRACKS, or K2_PART_OF_SERIES when subtracks are not written.
const TNameAndText TextsAfterSubtracks[] = {
    {"ALBUMSUBTITLE", &TGetter::GetAlbumSubtitle},
    {"K2_ALBUM_GUID", &TGetter::GetAlbumID},
    {"SOURCEMEDIA", &TGetter::GetMedia},
    {"ENCODING", &TGetter::GetSoftwareSettings},
    {"CONTENTGROUPDESCRIPTION", &TGetter::GetContentGroupDescription},
    {"COMMERCIALURL", &TGetter::GetCommercialURL},
    {"RADIOSTATIONURL", &TGetter::GetRadioStationURL},
    {"PUBLISHERURL", &TGetter::GetPublisherURL},
    {"INVOLVEDPEOPLES", &TGetter::GetTIPL},
    {"MUSICIANCREDITS", &TGetter::GetTMCL},
    {"FILEOWNER", &TGetter::GetOwner},
    {"PRODUCEDNOTICE", &TGetter::GetProducedNotice},
};

// A name as the loader leaves the entries that no canonical property reads: printable ASCII
// without "=" and without lower-case letters.
bool IsLoadedEntryName(const QString& AName)
{
    // For example, "MY TAG" passes (a space is 0x20), while "My tag", "A=B" and any name holding
    // "~" (0x7E) fail.
    if (AName.isEmpty())
        return false;
    for (const QChar character : AName)
        if (character.unicode() < 0x20 || character.unicode() > 0x7D || character == '='
            || (character >= 'a' && character <= 'z'))
            return false;
    return true;
}

} // namespace

void TVorbisHubMapper::CopyID3v2ToVorbisTag(TOSKAudioFileVorbisCommentTag& AVorbisTag, TOSKAudioFile& AHubFile,
                                            bool AWritePictures, bool AWriteSubtracks)
{
    TOSKAudioFile& hub = AHubFile;
    // Every value goes through SetContentByKey, so an empty value clears a name that copied
    // original fields may have set earlier.
    auto set = [&AVorbisTag](const QString& AName, const QString& AValue) { AVorbisTag.SetContentByKey(AName, AValue); };
    // Generic so that one loop serves tables of different lengths.
    auto setTexts = [&](const auto& ATable) {
        for (const TNameAndText& entry : ATable)
            set(entry.Name, hub.Text(entry.Slot));
    };

    set("K2_OBSCURE", PositiveOrEmpty(hub.Obscure()));
    set("K2_RELEASE_TYPE", PositiveOrEmpty(hub.ReleaseType() & 0xFF));
    set("K2_QUALITY", PositiveOrEmpty(hub.Quality() & 0xFF));
    set("TITLE", hub.Title());
    set("K2_MULTIPLE_ARTISTS", hub.Text(&TGetter::GetMultipleArtists));
    set("ARTIST", hub.Artist());
    set("ALBUM", hub.Album());
    set("COMMENT", hub.Comment());
    set("GENRE", hub.Genre());
    set("LYRICS", hub.Lyrics());
    set("K2_FEAT_ARTIST", TOSKAudioFileHelper::CompactFeaturedArtistString(hub.FeaturedArtist()));
    set("PART", hub.Text(&TGetter::GetSubtitle));
    // The album artist is written under both names, read once.
    const QString albumArtist = hub.Text(&TGetter::GetAlbumArtist);
    set("ALBUM ARTIST", albumArtist);
    set("ALBUMARTIST", albumArtist);
    setTexts(TextsAfterAlbumArtist);
    set("ARTISTSORTORDER", QString());
    setTexts(TextsAfterArtistSortOrder);
    set("ALBUMARTISTSORTORDER", QString());
    set("K2_PART_OF_SERIES", hub.Text(&TGetter::GetPartOfSeries));
    // When false, K2_SUBTRACKS is not touched, so any value already in the tag stays;
    // ComposeTagFromHub passes true only when it copies the original fields.
    if (AWriteSubtracks)
        set("K2_SUBTRACKS", hub.Text(&TGetter::GetSubtracks));
    setTexts(TextsAfterSubtracks);
    // Each record pairs the current number with the total; the number entry and the total-only
    // entry are derived from the same record.
    const TOSKAudioFileTrackRecord track{hub.CurrentTrack(), hub.TotalTrack()};
    const TOSKAudioFileTrackRecord disc{hub.CurrentCD(), hub.TotalCD()};
    set("TRACKNUMBER", TOSKAudioFileHelper::TrackItemToString(track));
    set("TRACKTOTAL", TTrackTotal::TotalOnlyText(track));
    set("DISCNUMBER", TOSKAudioFileHelper::TrackItemToString(disc));
    set("DISCTOTAL", TTrackTotal::TotalOnlyText(disc));
    set("K2_RATING", hub.HubRatingsText());
    // A comment holds any date text: the dates go as precise as the source gave them.
    set("DATE", TOSKAudioFileHelper::GetDateTimeStringForSave(hub.RecordingDate()));
    set("RELEASEYEAR", TOSKAudioFileHelper::GetDateTimeStringForSave(hub.ReleaseDate()));
    set("ORIGYEAR", TOSKAudioFileHelper::GetDateTimeStringForSave(hub.OriginalRecordingDate()));
    set("LABELNO", hub.Text(&TGetter::GetCatalogNumber));
    set("ISRC", hub.Text(&TGetter::GetISRC));
    // Writes K2_CUSTOM_1 through K2_CUSTOM_5 from the hub's custom fields 1 to 5.
    for (int number = 1; number <= 5; ++number)
        set(QString("K2_CUSTOM_%1").arg(number), hub.CustomTagField(number));
    set("INITIALKEY", hub.Text(&TGetter::GetInitialKey));
    // These come from the hub's own frames, whatever the other formats of the facade hold.
    TGetter& id3v2 = *hub.ID3v2Tag().PropertyGetter();
    set("musicip_puid", id3v2.GetPUID());
    set("ACOUSTID_FINGERPRINT", id3v2.GetAcoustIDFingerprint());
    set("MUSICBRAINZ_ALBUMID", id3v2.GetMusicBrainzAlbumID());
    set("MUSICBRAINZ_ARTISTID", id3v2.GetMusicBrainzArtistID());
    set("MUSICBRAINZ_TRACKID", id3v2.GetMusicBrainzRecordingID());
    set("COMPILATION", hub.ID3v2Tag().GetContentByKey("TCMP"));

    // ComposeTagFromHub passes false here and adds pictures through its own size check instead.
    if (!AWritePictures)
        return;
    TID3v2TagIterator* pictures = hub.ID3v2Iterator();
    for (int index = 0; index < pictures->APICCount(); ++index)
        AVorbisTag.AddPictureFromAPIC(*pictures->APICItem(index));
}

void TVorbisHubMapper::RemapVorbisCommentsToID3v2(TOSKAudioFile& AFile)
{
    TOSKAudioFileCanonicalProperties hub = AFile.Hub();
    for (const TOSKVorbisCommentField* field : AFile.VorbisCommentTag().VorbisFields()) {
        // Names with a canonical property are skipped, since the hub already takes them through
        // that property; empty fields are skipped as well.
        if (field->KnowField() || !field->Exists())
            continue;
        // Upper case only for matching; the plain TXXX fallback below keeps the entry's name as
        // given.
        const QString name = field->KeyText().toUpper();
        const QString& value = field->Content();
        if (name == "MUSICBRAINZ_TRACKID")
            hub.SetMusicBrainzRecordingID(value);
        else if (name == "MUSICBRAINZ_ARTISTID")
            hub.SetMusicBrainzArtistID(value);
        else if (name == "MUSICBRAINZ_ALBUMID")
            hub.SetMusicBrainzAlbumID(value);
        else if (name == "ACOUSTID_ID")
            hub.SetAcoustID_ID(value);
        else if (name == "ACOUSTID_FINGERPRINT")
            hub.SetAcoustID_Fingerprint(value);
        else if (name == "INITIALKEY")
            hub.SetInitialKey(value);
        else if (name == "COMPILATION")
            hub.SetCompilation(value);
        else if (name == "ENCODER")
            continue; // the source's encoder did not make the result
        else if (AFile.ActiveFileType() == aftOpus && TR128Gain::IsR128Name(name))
            continue; // an Opus stream's gains reach the hub as ReplayGain values
        else if (const QString musicBrainz = TMusicBrainzNames::HubName(name); !musicBrainz.isEmpty())
            hub.AddTXXXItemToID3v2List(musicBrainz, value);
        else // as other taggers keep such entries in ID3v2
            hub.AddTXXXItemToID3v2List(field->KeyText(), value);
    }
    // Refreshes the iterator's typed lists so that they include the TXXX items just added.
    AFile.ID3v2Iterator()->UpdateFieldLinks();
}

void TVorbisHubMapper::RemapVorbisPicturesToID3v2(TOSKAudioFile& AFile)
{
    TVorbisCommentTagIterator* iterator = AFile.VorbisCommentTag().VorbisIterator();
    // Each key is "type:description", e.g. "3:" for two front covers without a description; the
    // second one gets true as the last argument, so it is not merged into the first.
    QStringList added; // several pictures of one type and description stay apart
    for (int index = 0; index < iterator->APICCount(); ++index) {
        const TFLACPicture* picture = iterator->APICFrame(index);
        if (!picture->Exists())
            continue;
        // The picture goes through a file in the private temp folder, named with its index and the
        // "te_" prefix, because the hub takes pictures by filename.
        const QString filename = picture->SavePictureToFilename(TPrivateTempFolder::Path(), index, false, true, "te_");
        // Only the low byte of the picture type is passed on.
        const int type = static_cast<int>(picture->PictureType() & 0xFF);
        const QString key = QString("%1:%2").arg(type).arg(picture->Description());
        AFile.AddAPICItemToID3v2List(type, picture->Description(), filename, added.contains(key));
        added << key;
        // The hub holds the data now; the file was only the way there.
        QFile::remove(filename);
    }
}

void TVorbisHubMapper::RemapVorbisRatingsToID3v2(TOSKAudioFile& AFile)
{
    TVorbisCommentTagIterator* ratings = AFile.VorbisCommentTag().VorbisIterator();
    TID3v2TagIterator* hub = AFile.ID3v2Iterator();
    for (int index = 0; index < ratings->RatingCount(); ++index) {
        const TVorbisRating* rating = ratings->RatingItem(index);
        // An empty e-mail becomes "Default", so a second rating without an e-mail finds the first
        // one's frame and is skipped.
        const QString name = rating->EMail.isEmpty() ? QString("Default") : rating->EMail;
        // A popularimeter that the hub already has for that name wins over the comment's rating.
        if (hub->FindPOPMFrame(name))
            continue;
        AFile.ID3v2Tag().AddTagItem(
            std::make_unique<TOSKID3v2POPMField>(name, static_cast<quint8>(rating->Rating & 0xFF)));
        // Refreshing after each addition lets the next FindPOPMFrame check see the frame just
        // added, so duplicate names in K2_RATING add only one frame.
        hub->UpdateFieldLinks();
    }
}

// --- The facade's operations of this writer ---
// They live with the writer so that the facade, which the writer uses, does not depend on it.

void TOSKAudioFile::RemapVorbisCommentsToID3v2()
{
    TVorbisHubMapper::RemapVorbisCommentsToID3v2(*this);
}

void TOSKAudioFile::RemapVorbisPicturesToID3v2()
{
    TVorbisHubMapper::RemapVorbisPicturesToID3v2(*this);
}

void TOSKAudioFile::RemapVorbisRatingsToID3v2()
{
    TVorbisHubMapper::RemapVorbisRatingsToID3v2(*this);
}

void TOSKAudioFile::CopyID3v2ToVorbisTag(TOSKAudioFileVorbisCommentTag& AVorbisTag, TOSKAudioFile& AHubFile,
                                         bool AWritePictures, bool AWriteSubtracks)
{
    TVorbisHubMapper::CopyID3v2ToVorbisTag(AVorbisTag, AHubFile, AWritePictures, AWriteSubtracks);
}

// What a source carried beyond the canonical properties goes back under its own name: the
// ReplayGain values (TXXX frames of the hub), the user texts of other taggers and the entries of
// unknown names, which reach the hub as user texts (older caches: comments) named after the entry.
void TVorbisHubMapper::CarryNamedHubEntries(TOSKAudioFileVorbisCommentTag& ATag, const TOSKAudioFile& AHub)
{
    TID3v2TagIterator* iterator = AHub.ID3v2Iterator();
    // The ReplayGain values are taken only where the tag has no value yet, so values that are
    // already in ATag win.
    for (const char* name : {"REPLAYGAIN_TRACK_GAIN", "REPLAYGAIN_TRACK_PEAK", "REPLAYGAIN_ALBUM_GAIN",
                             "REPLAYGAIN_ALBUM_PEAK", "REPLAYGAIN_REFERENCE_LOUDNESS"}) {
        const TOSKID3v2TXXXWXXXField* frame = iterator->FindTXXXFrame(name);
        if (frame && ATag.GetContentByKey(name).isEmpty())
            ATag.SetContentByKey(name, frame->Content());
    }
    for (int index = 0; index < iterator->TXXXCount(); ++index) {
        const TOSKID3v2TXXXWXXXField* user = iterator->TXXXItem(index);
        // A MusicBrainz description is turned into its comment name; any other description is
        // upper-cased, so "my tag" becomes "MY TAG".
        const QString musicBrainz = TMusicBrainzNames::VorbisName(user->Description());
        const QString name = musicBrainz.isEmpty() ? user->Description().toUpper() : musicBrainz;
        // Known names are skipped because CopyID3v2ToVorbisTag has written them, and the hub's own
        // user texts are skipped because they back canonical properties; an existing value in ATag
        // is never overwritten.
        if (user->Exists() && IsLoadedEntryName(name) && !TOSKVorbisCommentField::IsKnownName(name)
            && !TOSKAudioFileCanonicalProperties::IsOwnUserTextDescription(user->Description())
            && ATag.GetContentByKey(name).isEmpty())
            ATag.SetContentByKey(name, user->Content());
    }
    for (int index = 0; index < iterator->COMMCount(); ++index) {
        const TOSKID3v2CommentField* comment = iterator->COMMItem(index);
        // The description is used as it stands, so a comment described as "Foo" fails
        // IsLoadedEntryName and is not carried.
        const QString& name = comment->Description();
        if (IsLoadedEntryName(name) && !TOSKVorbisCommentField::IsKnownName(name)
            && ATag.GetContentByKey(name).isEmpty())
            ATag.SetContentByKey(name, comment->Content());
    }
}

namespace {

void SetFieldsInto(TOSKAudioFileVorbisCommentTag& ATarget, const TOSKAudioFileVorbisCommentTag& ASource,
                   bool AOnlyCopyNeeded)
{
    // With AOnlyCopyNeeded, only the fields the hub does not write (IsCopyNeeded) are copied;
    // every copied field overwrites the same name in the target.
    for (const TOSKVorbisCommentField* field : ASource.VorbisFields())
        if (field->Exists() && (!AOnlyCopyNeeded || field->IsCopyNeeded()))
            ATarget.SetContentByKey(field->KeyText(), field->Content());
}

void CarryPictures(TOSKAudioFileVorbisCommentTag& ATag, TOSKAudioFile& AHub, TOSKAudioFile& AWriter,
                   qint64 ALargestPicture, const QString& AHolder)
{
    TID3v2TagIterator* pictures = AHub.ID3v2Iterator();
    for (int index = 0; index < pictures->APICCount(); ++index) {
        const TOSKID3v2AttachedPictureField& picture = *pictures->APICItem(index);
        TFLACPicture block;
        // A temporary FLAC block is built only to measure the picture as it would be stored.
        block.AssignFromAPIC(picture);
        // A picture exactly at the limit is still kept.
        if (block.GetFrameSize() <= ALargestPicture) {
            ATag.AddPictureFromAPIC(picture);
            continue;
        }
        // The number is 1-based and the byte count is the raw image data, not the block size that
        // was compared.
        AWriter.AddTagWriteOmission(QString("picture %1 (type %2, %3 bytes) is larger than %4 can hold")
                                        .arg(index + 1)
                                        .arg(picture.PictureType())
                                        .arg(picture.Data().size())
                                        .arg(AHolder));
    }
}

} // namespace

void TVorbisHubMapper::ComposeTagFromHub(TOSKAudioFileVorbisCommentTag& ATag, TOSKAudioFile& AHub,
                                         TOSKAudioFile& AWriter, const QString& AID3v2CacheName,
                                         bool ACopyOriginalFields, qint64 ALargestPicture, const QString& AHolder)
{
    const bool hasComments = AHub.GetTags().VorbisComments;
    // With ACopyOriginalFields, every existing field of the loaded result goes in first; the next
    // pass then writes the copy-needed ones again, and without ACopyOriginalFields it is the only
    // pass from the result.
    if (ACopyOriginalFields && hasComments)
        SetFieldsInto(ATag, AHub.VorbisCommentTag(), false);
    if (hasComments)
        SetFieldsInto(ATag, AHub.VorbisCommentTag(), true);
    if (!ACopyOriginalFields)
        AHub.InvalidateTags(false, false, false, true, false);
    // A missing or unnamed cache leaves AHub as it is after the step above, and the following
    // steps read from it.
    if (!AID3v2CacheName.isEmpty() && QFileInfo::exists(AID3v2CacheName))
        AHub.LoadFromFile(AID3v2CacheName);
    // Pictures are left to CarryPictures so that the size limit applies; subtracks are written
    // only when the original fields were copied.
    CopyID3v2ToVorbisTag(ATag, AHub, false, ACopyOriginalFields);
    CarryPictures(ATag, AHub, AWriter, ALargestPicture, AHolder);
    // Runs last because it fills only names that are still empty after every step above.
    CarryNamedHubEntries(ATag, AHub);
}
