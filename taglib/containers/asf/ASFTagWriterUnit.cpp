#include "taglib/containers/asf/ASFTagWriterUnit.h"

#include "taglib/OSKAudioFileUnit.h"
#include "taglib/containers/asf/BriselUnit.h"
#include "taglib/model/TrackTotalUnit.h"
#include "util/PrivateTempFolderUnit.h"

#include <QFileInfo>

namespace {

using TGetter = TOSKAudioFileAbstractPropertyGetter;

// The attributes that carry one text property each, in the order they are written.
struct TTextAttribute
{
    const char* Name;
    TOSKAudioFile::TTextSlot Slot;
    // Written only when the file already has the attribute (names other programs read less).
    bool OnlyWhenPresent = false;
};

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

const TTextAttribute HubOwnTexts[] = {
    {"Acoustid/Fingerprint", &TGetter::GetAcoustIDFingerprint},
    {"MusicBrainz/Artist Id", &TGetter::GetMusicBrainzArtistID},
    {"MusicBrainz/Album Id", &TGetter::GetMusicBrainzAlbumID},
    {"MusicBrainz/Track Id", &TGetter::GetMusicBrainzRecordingID},
};

void UpdateWhere(TBrisel& AStore, const char* AName, const QString& AValue, bool AOnlyWhenPresent = false)
{
    if (!AOnlyWhenPresent || AStore.AttributeExists(AName))
        AStore.UpdateItem(AName, AValue);
}

// A number that 0 means "none" for: written in decimal, or the attribute removed.
void UpdateNumber(TBrisel& AStore, const char* AName, int AValue)
{
    if (AValue != 0)
        AStore.UpdateItem(AName, QString::number(AValue));
    else
        AStore.RemoveAttribute(AName);
}

QString DateText(TOSKAudioFileDateRecord ADate)
{
    ADate.Hours = ADate.Minutes = ADate.Seconds = -1;
    return TOSKAudioFileHelper::GetDateTimeStringForSave(ADate);
}

QString PairText(int ACurrent, int ATotal)
{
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
    UpdateWhere(AStore, "WM/TrackNumber", PairText(AHub.CurrentTrack(), AHub.TotalTrack()));
    UpdateWhere(AStore, "WM/PartOfSet", PairText(AHub.CurrentCD(), AHub.TotalCD()));
    // A total without a number, under the names other programs give it.
    UpdateWhere(AStore, "TRACKTOTAL", TTrackTotal::TotalOnlyText({AHub.CurrentTrack(), AHub.TotalTrack()}));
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
    AStore.ClearAPIC();
    TID3v2TagIterator* pictures = AHub.ID3v2Iterator();
    for (int index = 0; index < pictures->APICCount(); ++index)
        AStore.AddPictureFromAPIC(*pictures->APICItem(index));
}

void TASFTagWriter::WriteASFTagToWMAFileFromID3v2Tag(const QString& AFilename, const QString& AID3v2CacheName)
{
    TOSKAudioFile hub;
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
    ID3v2Iterator()->UpdateFieldLinks();
}

void TOSKAudioFile::RemapWMAPicturesToID3v2()
{
    const QString folder = TPrivateTempFolder::Path();
    const TWMATagIterator* pictures = FASFTag->WMAIterator();
    for (int index = 0; index < pictures->APICCount(); ++index) {
        const TOSKID3v2AttachedPictureField* picture = pictures->APICFrame(index);
        AddRemappedPicture(picture->PictureType(), picture->Description(),
                           picture->SavePictureToFilename(folder, index, false, true, "te_"));
    }
}
