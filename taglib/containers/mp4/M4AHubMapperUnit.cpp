/*
 * Maps between the hub (the facade's ID3v2 tag and its properties) and MP4 tag items.
 * CopyID3v2ToM4ATag fills a TM4ATag from a hub file in a fixed order: single items, then the text
 * tables, then "----" items for fields iTunes has no item for, then the carried user texts and
 * pictures, and finally it refreshes the tag's field links. The three Remap methods go the other
 * way, moving a loaded MP4 tag's pictures, ratings and freeform items into the hub's ID3v2 tag.
 * The facade methods at the end only forward to the mapper.
 */
#include "taglib/containers/mp4/M4AHubMapperUnit.h"

#include "util/PrivateTempFolderUnit.h"

#include "taglib/OSKAudioFileUnit.h"
#include "taglib/model/MusicBrainzNamesUnit.h"
#include "taglib/containers/mp4/OSKM4ACustomFieldUnit.h"
#include "taglib/containers/mp4/OSKM4APictureDataAtomUnit.h"
#include "taglib/containers/mp4/OSKM4ATagUnit.h"

namespace {

using TGetter = TOSKAudioFileAbstractPropertyGetter;

// Pairs an MP4 item code with the facade text slot its value is read from.
struct TCodeAndText
{
    const char* Code;
    TOSKAudioFile::TTextSlot Slot;
};

// The plain text items after aART, in the order they are written.
const TCodeAndText TextsAfterAlbumArtistSort[] = {
    {"\xA9" "cmt", &TGetter::GetComment},       {"\xA9lyr", &TGetter::GetLyrics},
    {"orch", &TGetter::GetBandOrchestra},       {"\xA9wrt", &TGetter::GetComposer},
    {"cond", &TGetter::GetConductor},           {"cprt", &TGetter::GetCopyright},
    {"\xA9" "enc", &TGetter::GetEncodedBy},     {"lyrt", &TGetter::GetLyricist},
    {"mood", &TGetter::GetMood},
    {"\xA9ope", &TGetter::GetOriginalArtist},   {"aurl", &TGetter::GetArtistURL},
    {"surl", &TGetter::GetAudioFileURL},        {"olyr", &TGetter::GetOriginalLyricist},
    {"\xA9grp", &TGetter::GetContentGroupDescription}, {"rurl", &TGetter::GetRadioStationURL},
    {"temp", &TGetter::GetTempo},               {"tit3", &TGetter::GetSubtitle},
    {"aART", &TGetter::GetAlbumArtist},         {"remx", &TGetter::GetRemix},
};

// The plain text items written after the compilation flag, in that order.
const TCodeAndText TextsAfterCompilation[] = {
    {"also", &TGetter::GetAlbumSortOrder},   {"arso", &TGetter::GetArtistSortOrder},
    {"tiso", &TGetter::GetTitleSortOrder},   {"biog", &TGetter::GetBiography},
    {"orfn", &TGetter::GetOriginalFilename}, {"pref", &TGetter::GetPreference},
    {"situ", &TGetter::GetSituation},        {"stud", &TGetter::GetStudio},
    {"otit", &TGetter::GetOriginalTitle},    {"mlng", &TGetter::GetLanguage},
    {"pose", &TGetter::GetPartOfSeries},
};

// The plain text items written after the "qual" item, in that order.
const TCodeAndText TextsAfterQuality[] = {
    {"astt", &TGetter::GetAlbumSubtitle},  {"agui", &TGetter::GetAlbumID},      {"tmed", &TGetter::GetMedia},
    {"curl", &TGetter::GetCommercialURL},  {"owne", &TGetter::GetOwner},        {"pron", &TGetter::GetProducedNotice},
    {"purl", &TGetter::GetPublisherURL},   {"muar", &TGetter::GetMultipleArtists},
    {"tkey", &TGetter::GetInitialKey},     {"puid", &TGetter::GetPUID},
    // The reader answers this one; leaving it out would lose it in every conversion.
    {"cat#", &TGetter::GetCatalogNumber},
};

bool IsReplayGainName(const QString& AName)
{
    // The prefix is matched in any case, so "REPLAYGAIN_TRACK_GAIN" counts as well.
    return AName.startsWith("replaygain_", Qt::CaseInsensitive);
}

// The "----" name of a hub user text: the MusicBrainz identifiers as other programs name them in
// MP4 files (whatever form the source gave them), the rest as they stand.
QString FreeformNameOf(const QString& ADescription)
{
    const QString musicBrainz = TMusicBrainzNames::HubName(ADescription);
    // An empty answer from HubName leaves the description unchanged as the item name.
    return musicBrainz.isEmpty() ? ADescription : musicBrainz;
}

// The user texts of the hub that no item above holds: ReplayGain values, and what other taggers
// kept under names of their own, as "----" items of that name.
void CarryUserTexts(TM4ATag& ATag, const TOSKAudioFile& AHubFile)
{
    TID3v2TagIterator* iterator = AHubFile.ID3v2Iterator();
    for (int index = 0; index < iterator->TXXXCount(); ++index) {
        const TOSKID3v2TXXXWXXXField* user = iterator->TXXXItem(index);
        const QString& name = user->Description();
        // Missing frames, unnamed ones and empty values are skipped.
        if (!user->Exists() || name.isEmpty() || user->Content().isEmpty())
            continue;
        // ReplayGain names are stored lowercased, so "REPLAYGAIN_ALBUM_GAIN" becomes
        // "replaygain_album_gain".
        if (IsReplayGainName(name))
            ATag.SetCustomContentByKey(name.toLower(), user->Content());
        // A name the writer has filled from a property (LABEL, ISRC) keeps that value.
        else if (!TOSKAudioFileCanonicalProperties::IsOwnUserTextDescription(name) && !ATag.FindCustom(name))
            ATag.SetCustomContentByKey(FreeformNameOf(name), user->Content());
    }
}

} // namespace

void TM4AHubMapper::CopyID3v2ToM4ATag(TM4ATag& ATag, TOSKAudioFile& AHubFile, bool AWriteSubtracks)
{
    TOSKAudioFile& hub = AHubFile;
    auto text = [&ATag](const char* ACode, const QString& AValue) { ATag.SetContentByKey(ACode, AValue); };
    // Writes each entry of a table in the table's order, reading its value through the entry's
    // slot.
    auto texts = [&](const auto& ATable) {
        for (const TCodeAndText& entry : ATable)
            text(entry.Code, hub.Text(entry.Slot));
    };
    ATag.PrepareForSave();
    // Existing subtracks are cleared only when new ones are written, so that a write without
    // subtracks leaves them alone.
    if (AWriteSubtracks)
        ATag.ClearSubtracks();
    text("\xA9nam", hub.Title());
    text("\xA9" "ART", hub.Artist());
    text("\xA9too", hub.Text(&TGetter::GetSoftwareSettings));
    text("\xA9" "alb", hub.Album());
    text("\xA9" "day", TOSKAudioFileHelper::GetDateTimeStringForSave(hub.RecordingDate()));
    text("\xA9gen", hub.Genre());
    ATag.SetTrackContentByKey("trkn", {hub.CurrentTrack(), hub.TotalTrack()});
    // A tempo of 0 is no tempo: it is not written.
    ATag.SetIntegerContentByKey("tmpo", hub.Text(&TGetter::GetBPM).trimmed().toInt());
    ATag.SetTrackContentByKey("disk", {hub.CurrentCD(), hub.TotalCD()});
    text("k2ra", hub.HubRatingsText());
    ATag.SetIntegerContentByKey("rati", hub.Rating());
    ATag.SetIntegerContentByKey("obsc", hub.Obscure());
    text("soaa", hub.Text(&TGetter::GetAlbumArtistSortOrder));
    texts(TextsAfterAlbumArtistSort);
    text("feat", TOSKAudioFileHelper::CompactFeaturedArtistString(hub.FeaturedArtist()));
    // Only the low byte of the release type counts. Types 5, 6 and 8, or a TCMP frame of "1", set
    // "cpil"; other cases leave "cpil" untouched here.
    const int releaseType = hub.ReleaseType() & 0xFF;
    ATag.SetIntegerContentByKey("rtyp", releaseType);
    if (releaseType == 5 || releaseType == 6 || releaseType == 8 || hub.ID3v2Tag().GetContentByKey("TCMP") == "1")
        ATag.SetBooleanByKey("cpil", true);
    texts(TextsAfterCompilation);
    if (AWriteSubtracks)
        text("sutr", hub.Text(&TGetter::GetSubtracks));
    text("rely", TOSKAudioFileHelper::GetDateStringForSave(hub.ReleaseDate()));
    ATag.SetIntegerContentByKey("qual", hub.Quality() & 0xFF);
    text("oyer", TOSKAudioFileHelper::GetDateStringForSave(hub.OriginalRecordingDate()));
    text("tipl", TOSKAudioFileHelper::JoinNullSeparatedList(hub.Text(&TGetter::GetTIPL)));
    text("tmcl", TOSKAudioFileHelper::JoinNullSeparatedList(hub.Text(&TGetter::GetTMCL)));
    texts(TextsAfterQuality);
    // Writes "kcf1" to "kcf5" from custom fields 1 to 5.
    for (int number = 1; number <= 5; ++number)
        text(QString("kcf%1").arg(number).toLatin1().constData(), hub.CustomTagField(number));
    // These come from the hub's own frames.
    TGetter& id3v2 = *hub.ID3v2Tag().PropertyGetter();
    // These are written before CarryUserTexts runs. Its FindCustom check then keeps a user text of
    // the same name from overwriting them.
    const std::pair<const char*, QString> customs[] = {
        // The fields iTunes has no item for, under the names other programs read.
        {"LABEL", hub.Text(&TGetter::GetPublisher)}, {"ISRC", hub.Text(&TGetter::GetISRC)},
        {"Acoustid Fingerprint", id3v2.GetAcoustIDFingerprint()}, {"Acoustid Id", id3v2.GetAcoustID()},
        {"MusicBrainz Artist Id", id3v2.GetMusicBrainzArtistID()}, {"MusicBrainz Album Id", id3v2.GetMusicBrainzAlbumID()},
        {"MusicBrainz Track Id", id3v2.GetMusicBrainzRecordingID()}};
    // Empty values are not written.
    for (const auto& [description, value] : customs)
        if (!value.isEmpty())
            ATag.SetCustomContentByKey(description, value);
    CarryUserTexts(ATag, hub);
    TID3v2TagIterator* pictures = hub.ID3v2Iterator();
    // Pictures of size zero are not carried over.
    for (int index = 0; index < pictures->APICCount(); ++index)
        if (pictures->APICItem(index)->PictureSize() > 0)
            ATag.SetPictureContentByKey("covr", *pictures->APICItem(index));
    // The links are refreshed once, after every item has been set.
    ATag.M4AIterator()->UpdateFieldLinks();
}

void TM4AHubMapper::RemapM4APicturesToID3v2(TOSKAudioFile& AFile)
{
    const QString folder = TPrivateTempFolder::Path();
    TM4ATagIterator* iterator = AFile.M4AIterator();
    for (int index = 0; index < iterator->APICCount(); ++index) {
        const TPictureDataAtom* picture = iterator->APICFrame(index);
        // Each picture keeps a place of its own: the descriptions differ.
        AFile.AddRemappedPicture(3, QString("Attached picture %1").arg(index + 1),
                                 picture->SavePictureToFilename(folder, false, "te_"));
    }
}

void TM4AHubMapper::RemapM4ARatingsToID3v2(TOSKAudioFile& AFile)
{
    TM4ATagIterator* ratings = AFile.M4AIterator();
    TID3v2TagIterator* hub = AFile.ID3v2Iterator();
    for (int index = 0; index < ratings->RatingCount(); ++index) {
        const TM4ARating* rating = ratings->RatingItem(index);
        // A rating without an e-mail is filed under "Default". A POPM frame that already has that
        // name wins over the MP4 rating.
        const QString name = rating->EMail.isEmpty() ? QString("Default") : rating->EMail;
        if (hub->FindPOPMFrame(name))
            continue;
        AFile.ID3v2Tag().AddTagItem(std::make_unique<TOSKID3v2POPMField>(name, static_cast<quint8>(rating->Rating & 0xFF)));
        // The links are refreshed after each added frame, so FindPOPMFrame sees it. A later rating
        // with the same name is then skipped instead of doubled.
        hub->UpdateFieldLinks();
    }
}

void TM4AHubMapper::RemapM4AItemsToID3v2(TOSKAudioFile& AFile)
{
    TOSKAudioFileCanonicalProperties hub = AFile.Hub();
    for (const TOSKM4ACustomField* item : AFile.M4ATag().CustomItems()) {
        const QString& name = item->Description();
        const QString& value = item->Content();
        if (!item->Exists() || name.isEmpty())
            continue;
        // Names are compared without regard to case, so "musicbrainz track id" matches too.
        auto is = [&name](const char* AName) { return name.compare(QLatin1String(AName), Qt::CaseInsensitive) == 0; };
        if (is("MusicBrainz Track Id"))
            hub.SetMusicBrainzRecordingID(value);
        else if (is("MusicBrainz Artist Id"))
            hub.SetMusicBrainzArtistID(value);
        else if (is("MusicBrainz Album Id"))
            hub.SetMusicBrainzAlbumID(value);
        else if (is("Acoustid Id"))
            hub.SetAcoustID_ID(value);
        else if (is("Acoustid Fingerprint"))
            hub.SetAcoustID_Fingerprint(value);
        else if (is("LABEL") || is("ISRC"))
            continue; // the publisher and ISRC properties read them
        // ReplayGain reaches the hub through ConvertReplayGainToID3v2; iTunes' own items
        // (gapless playback, normalisation) describe the source's encoding only.
        else if (!IsReplayGainName(name) && !name.startsWith("iTun"))
            hub.AddTXXXItemToID3v2List(name, value);
    }
    // The new TXXX frames become visible to the iterator only after this refresh.
    AFile.ID3v2Iterator()->UpdateFieldLinks();
}

// --- The facade's operations of this mapper ---

void TOSKAudioFile::CopyID3v2ToM4ATag(TM4ATag& ATag, TOSKAudioFile& AHubFile, bool AWriteSubtracks)
{
    // Each facade operation here only forwards to the mapper, passing the facade itself where the
    // mapper takes a file.
    TM4AHubMapper::CopyID3v2ToM4ATag(ATag, AHubFile, AWriteSubtracks);
}

void TOSKAudioFile::RemapM4APicturesToID3v2()
{
    TM4AHubMapper::RemapM4APicturesToID3v2(*this);
}

void TOSKAudioFile::RemapM4ARatingsToID3v2()
{
    TM4AHubMapper::RemapM4ARatingsToID3v2(*this);
}

void TOSKAudioFile::RemapM4AItemsToID3v2()
{
    TM4AHubMapper::RemapM4AItemsToID3v2(*this);
}
