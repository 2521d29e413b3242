/*
 * Carries tags between the hub (TOSKAudioFile) and an ASF file's attributes, both ways.
 * WriteASFTagToWMAFileFromID3v2Tag loads the hub from an ID3v2 cache file, reads the ASF file into
 * a TBrisel store, lets FillFromHub set each attribute from a hub property, and writes the store
 * back with ApplyChanges. RemapWMAItemsToID3v2 goes the other way, copying identifiers and
 * unclaimed string attributes of the file's ASF tag into the hub as ID3v2 user texts.
 * RemapWMAPicturesToID3v2 saves the ASF tag's pictures into the private temp folder and adds each
 * to the hub as a remapped picture.
 */
#include "taglib/containers/asf/ASFTagWriterUnit.h"

#include "taglib/OSKAudioFileUnit.h"
#include "taglib/containers/asf/BriselUnit.h"
#include "taglib/containers/asf/OSKASFTextFieldUnit.h"
#include "taglib/containers/asf/OSKAudioFileWMAPropertyGetterUnit.h"
#include "taglib/model/MusicBrainzNamesUnit.h"
#include "taglib/model/TrackTotalUnit.h"
#include "util/PrivateTempFolderUnit.h"

#include <QFileInfo>

namespace {

using TGetter = TOSKAudioFileAbstractPropertyGetter;

// The attributes that carry one text property each, in the order they are written.
struct TTextAttribute
{
    const char* Name;
    // A getter of the property getter, called through AHub.Text or directly on a getter object.
    TOSKAudioFile::TTextSlot Slot;
    // Written only when the file already has the attribute (names other programs read less).
    bool OnlyWhenPresent = false;
};

// BPM is listed three times: WM/BeatsPerMinute is always written, while MM/BPM and WM/BPM are
// refreshed only when the file already has them.
const TTextAttribute LeadingTexts[] = {
    {"WM/SubTitle", &TGetter::GetSubtitle},
    {"WM/AlbumArtist", &TGetter::GetAlbumArtist},
    {"WM/ModifiedBy", &TGetter::GetRemix},
    {"WM/ArtistSortOrder", &TGetter::GetArtistSortOrder},
    {"WM/AlbumSortOrder", &TGetter::GetAlbumSortOrder},
    {"WM/TitleSortOrder", &TGetter::GetTitleSortOrder},
    {"K2/BandOrchestra", &TGetter::GetBandOrchestra},
    {"K2/Biography", &TGetter::GetBiography},
    {"WM/BeatsPerMinute", &TGetter::GetBPM},
    {"MM/BPM", &TGetter::GetBPM, true},
    {"WM/BPM", &TGetter::GetBPM, true},
    {"WM/Composer", &TGetter::GetComposer},
    {"WM/Conductor", &TGetter::GetConductor},
    {"Copyright", &TGetter::GetCopyright},
    {"WM/EncodedBy", &TGetter::GetEncodedBy},
    {"WM/Writer", &TGetter::GetLyricist},
    {"WM/Mood", &TGetter::GetMood},
    {"WM/OriginalFilename", &TGetter::GetOriginalFilename},
    {"K2/Preference", &TGetter::GetPreference},
    {"WM/Publisher", &TGetter::GetPublisher},
    {"K2/Situation", &TGetter::GetSituation},
    {"K2/Studio", &TGetter::GetStudio},
    {"K2/Tempo", &TGetter::GetTempo},
    {"WM/OriginalAlbumTitle", &TGetter::GetOriginalTitle},
    {"WM/OriginalArtist", &TGetter::GetOriginalArtist},
    {"WM/AuthorURL", &TGetter::GetArtistURL},
    {"WM/AudioFileURL", &TGetter::GetAudioFileURL},
    {"WM/OriginalLyricist", &TGetter::GetOriginalLyricist},
    {"WM/Language", &TGetter::GetLanguage},
    {"K2/PartOfSeries", &TGetter::GetPartOfSeries},
    {"K2/Subtracks", &TGetter::GetSubtracks},
    {"WM/SetSubTitle", &TGetter::GetAlbumSubtitle},
    {"K2/AlbumGUID", &TGetter::GetAlbumID},
    {"WM/Media", &TGetter::GetMedia},
    {"WM/EncodingSettings", &TGetter::GetSoftwareSettings},
    {"WM/ContentGroupDescription", &TGetter::GetContentGroupDescription},
    {"CopyrightURL", &TGetter::GetCommercialURL},
    {"K2/RadioStationURL", &TGetter::GetRadioStationURL},
    {"K2/PublisherURL", &TGetter::GetPublisherURL},
    {"K2/IPL", &TGetter::GetTIPL},
    {"K2/MCL", &TGetter::GetTMCL},
    {"WM/ISRC", &TGetter::GetISRC},
    {"K2/Catalog", &TGetter::GetCatalogNumber},
    {"K2/FileOwner", &TGetter::GetOwner},
    {"K2/ProducedNotice", &TGetter::GetProducedNotice},
};

// These are read from the getter of the hub's ID3v2 tag itself, not through AHub.Text.
const TTextAttribute HubOwnTexts[] = {
    {"Acoustid/Fingerprint", &TGetter::GetAcoustIDFingerprint},
    {"MusicBrainz/Artist Id", &TGetter::GetMusicBrainzArtistID},
    {"MusicBrainz/Album Id", &TGetter::GetMusicBrainzAlbumID},
    {"MusicBrainz/Track Id", &TGetter::GetMusicBrainzRecordingID},
};

void UpdateWhere(TBrisel& AStore, const char* AName, const QString& AValue, bool AOnlyWhenPresent = false)
{
    // Without AOnlyWhenPresent the attribute is always updated; with it, only if the store already
    // holds that name.
    if (!AOnlyWhenPresent || AStore.AttributeExists(AName))
        AStore.UpdateItem(AName, AValue);
}

// A number that 0 means "none" for: written in decimal, or the attribute removed.
void UpdateNumber(TBrisel& AStore, const char* AName, int AValue)
{
    // A rating of 3 is written as "3"; a rating of 0 removes K2/Rating from the file.
    if (AValue != 0)
        AStore.UpdateItem(AName, QString::number(AValue));
    else
        AStore.RemoveAttribute(AName);
}

QString DateText(TOSKAudioFileDateRecord ADate)
{
    // The time fields are set to -1 so only the date part is written; the record is a by-value
    // copy, so the caller's date keeps its time.
    ADate.Hours = ADate.Minutes = ADate.Seconds = -1;
    return TOSKAudioFileHelper::GetDateTimeStringForSave(ADate);
}

// The attribute name of a hub user text: ReplayGain values under the upper-case names other
// programs read, MusicBrainz identifiers in their WMA form, the rest as they stand.
QString AttributeNameOf(const QString& ADescription)
{
    // "replaygain_track_gain" becomes "REPLAYGAIN_TRACK_GAIN", whatever its case.
    if (ADescription.startsWith("REPLAYGAIN_", Qt::CaseInsensitive))
        return ADescription.toUpper();
    const QString musicBrainz = TMusicBrainzNames::WMAName(ADescription);
    // WMAName gives an empty text for names it does not map, and the description then stands as
    // the attribute name.
    return musicBrainz.isEmpty() ? ADescription : musicBrainz;
}

// The user texts of the hub that no attribute above holds: ReplayGain values, and what other
// taggers kept under names of their own, as string attributes of that name (several values as
// several attributes).
void CarryUserTexts(TBrisel& AStore, const TOSKAudioFile& AHub)
{
    TID3v2TagIterator* iterator = AHub.ID3v2Iterator();
    for (int index = 0; index < iterator->TXXXCount(); ++index) {
        const TOSKID3v2TXXXWXXXField* user = iterator->TXXXItem(index);
        const QString& name = user->Description();
        // Texts that are absent, have a blank name or an empty content are never carried.
        if (!user->Exists() || name.trimmed().isEmpty() || user->Content().isEmpty())
            continue;
        const bool replayGain = name.startsWith("REPLAYGAIN_", Qt::CaseInsensitive);
        // ReplayGain names are carried even where IsOwnUserTextDescription claims them; other
        // names only when it does not.
        if (replayGain || !TOSKAudioFileCanonicalProperties::IsOwnUserTextDescription(name))
            AStore.UpdateItem(AttributeNameOf(name), user->Content());
    }
}

QString PairText(int ACurrent, int ATotal)
{
    // TrackItemToString formats the pair; a total of -1, as the track number passes, leaves out
    // the total.
    return TOSKAudioFileHelper::TrackItemToString({ACurrent, ATotal});
}

} // namespace

void TASFTagWriter::FillFromHub(TBrisel& AStore, TOSKAudioFile& AHub)
{
    UpdateWhere(AStore, "Author", AHub.Artist());
    UpdateWhere(AStore, "Title", AHub.Title());
    UpdateWhere(AStore, "WM/AlbumTitle", AHub.Album());
    UpdateWhere(AStore, "Description", AHub.Comment());
    UpdateWhere(AStore, "WM/Genre", AHub.Genre());
    UpdateWhere(AStore, "WM/Lyrics", AHub.Lyrics());
    UpdateWhere(AStore, "K2/FeaturedArtist", TOSKAudioFileHelper::CompactFeaturedArtistString(AHub.FeaturedArtist()));
    for (const TTextAttribute& attribute : LeadingTexts)
        UpdateWhere(AStore, attribute.Name, AHub.Text(attribute.Slot), attribute.OnlyWhenPresent);
    // WM/TrackNumber holds the number alone, as other programs read it; the total is kept apart.
    UpdateWhere(AStore, "WM/TrackNumber", PairText(AHub.CurrentTrack(), -1));
    // A total of zero or less passes an empty text.
    UpdateWhere(AStore, "TRACKTOTAL", AHub.TotalTrack() > 0 ? QString::number(AHub.TotalTrack()) : QString());
    UpdateWhere(AStore, "WM/PartOfSet", PairText(AHub.CurrentCD(), AHub.TotalCD()));
    // A disc total without a number, under the name other programs give it.
    UpdateWhere(AStore, "DISCTOTAL", TTrackTotal::TotalOnlyText({AHub.CurrentCD(), AHub.TotalCD()}));
    UpdateWhere(AStore, "K2/AlbumArtistSo", AHub.Text(&TGetter::GetAlbumArtistSortOrder));
    UpdateNumber(AStore, "K2/Rating", AHub.Rating());
    UpdateNumber(AStore, "K2/Obscure", AHub.Obscure());
    UpdateNumber(AStore, "K2/ReleaseType", AHub.ReleaseType());
    UpdateNumber(AStore, "K2/Quality", AHub.Quality());
    const QString recorded = DateText(AHub.RecordingDate());
    const QString released = DateText(AHub.ReleaseDate());
    UpdateWhere(AStore, "K2/RecordingYear", recorded);
    // WM/Year is the year other programs show: without a release date it takes the recording's.
    UpdateWhere(AStore, "WM/Year", released.isEmpty() ? recorded : released);
    // K2/ReleaseYear is refreshed only where the file has it, while WM/Year carries the release
    // date for everyone.
    UpdateWhere(AStore, "K2/ReleaseYear", released, true);
    UpdateWhere(AStore, "WM/OriginalReleaseYear", DateText(AHub.OriginalRecordingDate()));
    UpdateWhere(AStore, "K2/MultipleArtists", AHub.Text(&TGetter::GetMultipleArtists));
    for (int number = 1; number <= 5; ++number)
        UpdateWhere(AStore, QString("K2/Custom%1").arg(number).toLatin1().constData(), AHub.CustomTagField(number));
    UpdateWhere(AStore, "WM/InitialKey", AHub.Text(&TGetter::GetInitialKey));
    UpdateWhere(AStore, "MusicIP/PUID", AHub.Text(&TGetter::GetPUID));
    TGetter& hubOwn = *AHub.ID3v2Tag().PropertyGetter();
    for (const TTextAttribute& attribute : HubOwnTexts)
        UpdateWhere(AStore, attribute.Name, (hubOwn.*attribute.Slot)());
    CarryUserTexts(AStore, AHub);
    // The store's pictures are cleared first, so the hub's APIC frames replace the file's pictures
    // rather than add to them.
    AStore.ClearAPIC();
    TID3v2TagIterator* pictures = AHub.ID3v2Iterator();
    for (int index = 0; index < pictures->APICCount(); ++index)
        AStore.AddPictureFromAPIC(*pictures->APICItem(index));
}

void TASFTagWriter::WriteASFTagToWMAFileFromID3v2Tag(const QString& AFilename, const QString& AID3v2CacheName)
{
    TOSKAudioFile hub;
    // Without a cache name or file the hub stays as constructed, and FillFromHub still writes the
    // store from it.
    if (!AID3v2CacheName.isEmpty() && QFileInfo::exists(AID3v2CacheName))
        hub.LoadFromFile(AID3v2CacheName);
    TBrisel store;
    store.ReadFile(AFilename);
    FillFromHub(store, hub);
    store.ApplyChanges(AFilename);
}

// --- The facade's operations of the ASF container ---
// They live here so that the facade, which the writer uses, does not depend on it.

void TOSKAudioFile::WriteASFTagToWMAFileFromID3v2Tag(const QString& AFilename, const QString& AID3v2CacheName,
                                                     const QString& ATempPath)
{
    // The temp path is not used on this path; the store writes the file itself.
    Q_UNUSED(ATempPath);
    TASFTagWriter::WriteASFTagToWMAFileFromID3v2Tag(AFilename, AID3v2CacheName);
}

void TOSKAudioFile::RemoveWMATagFromFile(const QString& AFilename)
{
    TBrisel().ClearAllTags(AFilename);
}

void TOSKAudioFile::RemapWMAItemsToID3v2()
{
    using TSetter = void (TOSKAudioFileCanonicalProperties::*)(const QString&);
    struct TItem
    {
        TOSKAudioFile::TTextSlot Slot;
        TSetter Setter;
    };
    // Pairs of hub getter and setter: each trimmed, non-empty value of the ASF tag overwrites the
    // hub's; an empty one leaves the hub unchanged.
    static const TItem items[] = {
        {&TGetter::GetMusicBrainzRecordingID, &TOSKAudioFileCanonicalProperties::SetMusicBrainzRecordingID},
        {&TGetter::GetMusicBrainzAlbumID, &TOSKAudioFileCanonicalProperties::SetMusicBrainzAlbumID},
        {&TGetter::GetMusicBrainzArtistID, &TOSKAudioFileCanonicalProperties::SetMusicBrainzArtistID},
        {&TGetter::GetAcoustID, &TOSKAudioFileCanonicalProperties::SetAcoustID_ID},
        {&TGetter::GetAcoustIDFingerprint, &TOSKAudioFileCanonicalProperties::SetAcoustID_Fingerprint},
        {&TGetter::GetInitialKey, &TOSKAudioFileCanonicalProperties::SetInitialKey},
    };
    TOSKAudioFileCanonicalProperties hub = Hub();
    for (const TItem& item : items) {
        const QString value = (FASFTag->PropertyGetter()->*item.Slot)().trimmed();
        if (!value.isEmpty())
            (hub.*item.Setter)(value);
    }
    // The string attributes no property reads, as the user texts other taggers keep them in
    // ID3v2 (several values of a name as one text of several values). ReplayGain values reach
    // the hub through ConvertReplayGainToID3v2.
    QStringList names;
    QList<QStringList> values;
    const TOSKTagFieldList& fields = FASFTag->TagList();
    for (int index = 0; index < fields.Count(); ++index) {
        // Fields that are not text fields cast to null and get an empty name, which skips them
        // before Content is read.
        const auto* field = dynamic_cast<const TOSKASFTextField*>(fields.Items(index));
        const QString name = field ? QString::fromUtf8(field->Key()).trimmed() : QString();
        // Names a property already reads and ReplayGain names are left out; ReplayGain takes its
        // own way into the hub.
        if (name.isEmpty() || field->Content().isEmpty() || TOSKAudioFileWMAPropertyGetter::IsKnownName(name)
            || name.startsWith("REPLAYGAIN_", Qt::CaseInsensitive))
            continue;
        // HubName turns a MusicBrainz attribute name into its hub description; other names come
        // back empty and stand as they are.
        const QString musicBrainz = TMusicBrainzNames::HubName(name);
        const QString description = musicBrainz.isEmpty() ? name : musicBrainz;
        // Values are grouped by description in first-seen order: "Foo" = "a" followed by "Foo" =
        // "b" become one text of "a" and "b".
        const qsizetype at = names.indexOf(description, 0);
        if (at < 0) {
            names << description;
            values << QStringList{field->Content()};
        } else {
            values[at] << field->Content();
        }
    }
    for (qsizetype index = 0; index < names.size(); ++index)
        hub.AddTXXXItemToID3v2List(names[index], values[index].join(QChar(0)));
    // Runs after every user text has been added, so the iterator's links take them all in.
    ID3v2Iterator()->UpdateFieldLinks();
}

void TOSKAudioFile::RemapWMAPicturesToID3v2()
{
    const QString folder = TPrivateTempFolder::Path();
    const TWMATagIterator* pictures = FASFTag->WMAIterator();
    for (int index = 0; index < pictures->APICCount(); ++index) {
        const TOSKID3v2AttachedPictureField* picture = pictures->APICFrame(index);
        // The index keeps each picture's file name apart within the folder.
        AddRemappedPicture(picture->PictureType(), picture->Description(),
                           picture->SavePictureToFilename(folder, index, false, true, "te_"));
    }
}
