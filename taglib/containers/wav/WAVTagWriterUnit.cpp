/*
 * Builds a WAV INFO tag from the properties of a hub cache file and rewrites the WAV file with it.
 * WriteTagToWAVFileFromID3v2Tag seeds the tag from the file's own INFO list and loads the cache
 * into a facade. CopyID3v2ToWavTag then sets each INFO key from it. TWAVFileRewriter replaces the
 * INFO list and, when the cache holds an ID3v2 tag, the "id3 " chunk. The TOSKAudioFile methods at
 * the end only forward to these functions.
 */
#include "taglib/containers/wav/WAVTagWriterUnit.h"

#include "taglib/OSKAudioFileUnit.h"
#include "taglib/containers/wav/OSKWAVCommentFieldUnit.h"
#include "taglib/containers/wav/OSKWAVFileUnit.h"
#include "taglib/containers/wav/OSKWavTagUnit.h"
#include "taglib/containers/wav/WAVFileRewriterUnit.h"

#include <QFileInfo>

namespace {

using TGetter = TOSKAudioFileAbstractPropertyGetter;

// The text properties an INFO list holds, by sub-chunk id, in the order they are written.
struct TTextId
{
    // The four-character sub-chunk key set in the tag.
    const char* Id;
    // Passed to TOSKAudioFile::Text to fetch the value for that key.
    TOSKAudioFile::TTextSlot Slot;
};

// ADate is taken by value, so clearing its time parts leaves the caller's record alone.
QString DateText(TOSKAudioFileDateRecord ADate)
{
    ADate.Hours = ADate.Minutes = ADate.Seconds = -1; // the date only
    return TOSKAudioFileHelper::GetDateTimeStringForSave(ADate);
}

QString NumberText(int AValue)
{
    return QString::number(AValue);
}

// Later calls overwrite earlier ones by key, so a second pass over the same source only refreshes
// the fields it selects.
void SetFieldsInto(TOSKWavTag& ATarget, const TOSKWavTag& ASource, bool AOnlyCopyNeeded)
{
    for (int index = 0; index < ASource.FieldCount(); ++index) {
        const TOSKWAVCommentField* field = ASource.Field(index);
        if (field && (!AOnlyCopyNeeded || field->IsCopyNeeded()))
            ATarget.SetContentByKey(QString::fromLatin1(field->Key()), field->Content());
    }
}

// A field counts only when its key is the same bytes and GetExists holds; a present but empty
// field does not.
bool HoldsField(const TOSKWavTag& ATag, const QByteArray& AId)
{
    for (int index = 0; index < ATag.FieldCount(); ++index)
        if (const TOSKWAVCommentField* field = ATag.Field(index); field && field->Key() == AId && field->GetExists())
            return true;
    return false;
}

// The hub of the cache file as an ID3v2.4 tag; empty when the cache holds nothing.
QByteArray HubAsID3v24(const QString& AID3v2CacheName)
{
    // A separate facade is loaded, so building the tag bytes leaves the caller's hub as it is.
    TOSKAudioFile hub(false, false, true);
    hub.LoadFromFile(AID3v2CacheName);
    if (!hub.ID3v2Tag().Exists())
        return QByteArray();
    return hub.ID3v2Tag().SaveToBytes();
}

} // namespace

// Every key except RECY, ITRK and SBTR is set unconditionally, so a value the hub lacks still
// overwrites what the seed tag held for that key.
void TWAVTagWriter::CopyID3v2ToWavTag(TOSKWavTag& ATag, TOSKAudioFile& AHub, bool AWriteSubtracks)
{
    auto set = [&ATag](const char* AId, const QString& AValue) { ATag.SetContentByKey(QString::fromLatin1(AId), AValue); };
    auto text = [&AHub](TOSKAudioFile::TTextSlot ASlot) { return AHub.Text(ASlot); };
    const TOSKAudioFileTrackRecord track{AHub.CurrentTrack(), AHub.TotalTrack()};
    const TOSKAudioFileTrackRecord disc{AHub.CurrentCD(), AHub.TotalCD()};

    set("INAM", AHub.Title());
    set("IART", AHub.Artist());
    set("ISFT", text(&TGetter::GetSoftwareSettings));
    set("IPRD", AHub.Album());
    // The date is ICRD, where every other program looks; a RECY the file already holds is kept in
    // step with it, and no other file gets one.
    if (HoldsField(ATag, "RECY"))
        set("RECY", DateText(AHub.RecordingDate()));
    set("IGNR", AHub.Genre());
    set("TRKN", TOSKAudioFileHelper::TrackItemToString(track));
    // TRKN always carries the track pair, but ITRK gets the bare number only for a track above
    // zero.
    if (track.Current > 0)
        set("ITRK", NumberText(track.Current));
    set("IBPM", text(&TGetter::GetBPM));
    set("DISC", TOSKAudioFileHelper::TrackItemToString(disc));
    set("CATN", text(&TGetter::GetCatalogNumber));
    set("ISRC", text(&TGetter::GetISRC));
    set("IRTD", NumberText(AHub.Rating()));
    set("OBSC", NumberText(AHub.Obscure()));
    set("AARS", text(&TGetter::GetAlbumArtistSortOrder));
    set("ICMT", AHub.Comment());
    set("LYRI", AHub.Lyrics());
    // Key and getter pairs set in table order; the three tables, with the single set calls between
    // them, fix the order in which keys are first set.
    static const TTextId middle[] = {
        {"BAOR", &TGetter::GetBandOrchestra},    {"IMUS", &TGetter::GetComposer},
        {"COND", &TGetter::GetConductor},        {"ICOP", &TGetter::GetCopyright},
        {"ITCH", &TGetter::GetEncodedBy},        {"IWRI", &TGetter::GetLyricist},
        {"MOOD", &TGetter::GetMood},             {"ICMS", &TGetter::GetPublisher},
        {"ORAR", &TGetter::GetOriginalArtist},   {"WART", &TGetter::GetArtistURL},
        {"WAFL", &TGetter::GetAudioFileURL},     {"OLYR", &TGetter::GetOriginalLyricist},
        {"CGDE", &TGetter::GetContentGroupDescription}, {"WRST", &TGetter::GetRadioStationURL},
        {"TMPO", &TGetter::GetTempo},            {"SUBT", &TGetter::GetSubtitle},
        {"IAAR", &TGetter::GetAlbumArtist},      {"REMX", &TGetter::GetRemix}};
    for (const TTextId& entry : middle)
        set(entry.Id, text(entry.Slot));
    set("FTAR", TOSKAudioFileHelper::CompactFeaturedArtistString(AHub.FeaturedArtist()));
    set("RELT", NumberText(AHub.ReleaseType()));
    static const TTextId late[] = {
        {"ALBS", &TGetter::GetAlbumSortOrder},   {"ARTS", &TGetter::GetArtistSortOrder},
        {"TITS", &TGetter::GetTitleSortOrder},   {"BIOG", &TGetter::GetBiography},
        {"ORFN", &TGetter::GetOriginalFilename}, {"PREF", &TGetter::GetPreference},
        {"SITU", &TGetter::GetSituation},        {"ISTD", &TGetter::GetStudio},
        {"ORTI", &TGetter::GetOriginalTitle},    {"ILNG", &TGetter::GetLanguage},
        {"PAOS", &TGetter::GetPartOfSeries}};
    for (const TTextId& entry : late)
        set(entry.Id, text(entry.Slot));
    // The caller passes ACopyOriginalFields here, so subtracks are written only when the file's
    // original fields are the starting point.
    if (AWriteSubtracks)
        set("SBTR", text(&TGetter::GetSubtracks));
    set("ICRD", DateText(AHub.RecordingDate()));
    set("QUAL", NumberText(AHub.Quality()));
    set("ALSU", text(&TGetter::GetAlbumSubtitle));
    set("ORGY", DateText(AHub.OriginalRecordingDate()));
    static const TTextId last[] = {
        {"ALBI", &TGetter::GetAlbumID},          {"IMED", &TGetter::GetMedia},
        {"WCOM", &TGetter::GetCommercialURL},    {"OWNE", &TGetter::GetOwner},
        {"IPRO", &TGetter::GetProducedNotice},   {"WPUB", &TGetter::GetPublisherURL},
        {"TIPL", &TGetter::GetTIPL},             {"TMCL", &TGetter::GetTMCL},
        {"MART", &TGetter::GetMultipleArtists}};
    for (const TTextId& entry : last)
        set(entry.Id, text(entry.Slot));
    // Builds the keys KCF1 to KCF5 and fills each from the custom field of the same number.
    for (int number = 1; number <= 5; ++number)
        set(QString("KCF%1").arg(number).toLatin1().constData(), AHub.CustomTagField(number));
    set("TKEY", text(&TGetter::GetInitialKey));
    set("PUID", text(&TGetter::GetPUID));
}

void TWAVTagWriter::WriteTagToWAVFileFromID3v2Tag(TOSKAudioFile& AFile, const QString& AFilename,
                                                  const QString& AID3v2CacheName, bool ACopyOriginalFields)
{
    // The tag starts empty, so without an INFO list in the file only hub values reach it.
    TOSKWavTag tag;
    TOSKAudioFile hub;
    hub.LoadFromFile(AFilename);
    // A LIST position of zero means the file has no INFO list to seed from.
    const bool hasInfo = hub.WAVFile().LISTPosition() != 0;
    // With ACopyOriginalFields every field is copied first; the pass below then copies only the
    // fields marked as needed, which always survive.
    if (ACopyOriginalFields && hasInfo)
        SetFieldsInto(tag, hub.WAVTag(), false);
    if (hasInfo)
        SetFieldsInto(tag, hub.WAVTag(), true);
    QByteArray id3;
    if (!AID3v2CacheName.isEmpty() && QFileInfo::exists(AID3v2CacheName)) {
        // The facade is reloaded from the cache, so CopyID3v2ToWavTag reads the cache's properties
        // rather than the WAV file's.
        hub.LoadFromFile(AID3v2CacheName);
        id3 = HubAsID3v24(AID3v2CacheName);
    } else {
        // No cache: the source had no tags. The file's own ID3v2 chunk is not a source either.
        AFile.ClearWavTag();
        // Clearing and invalidating the hub's tags keeps the WAV file's own tags from being read
        // back as values.
        hub.ClearWavTag();
        hub.InvalidateTags(false, false, false, false, true);
    }
    CopyID3v2ToWavTag(tag, hub, ACopyOriginalFields);
    TWAVFileRewriter rewriter(AFilename);
    rewriter.ReplaceInfoList(tag);
    // An empty result means the cache held no ID3v2 tag, so any existing "id3 " chunk is kept as
    // it is.
    if (!id3.isEmpty())
        rewriter.ReplaceID3Chunk(id3);
    rewriter.Write(true);
}

// --- The facade's operations of this writer ---
// They live with the writer so that the facade, which the writer uses, does not depend on it.

void TOSKAudioFile::WriteTagToWAVFileFromID3v2Tag(const QString& AFilename, const QString& AID3v2CacheName,
                                                  bool ACopyOriginalFields)
{
    // The facade passes itself as AFile, so its WAV tag can be cleared when no cache exists.
    TWAVTagWriter::WriteTagToWAVFileFromID3v2Tag(*this, AFilename, AID3v2CacheName, ACopyOriginalFields);
}

void TOSKAudioFile::CopyID3v2ToWavTag(TOSKWavTag& AWAVTag, TOSKAudioFile& AHubFile, bool AWriteSubtracks)
{
    TWAVTagWriter::CopyID3v2ToWavTag(AWAVTag, AHubFile, AWriteSubtracks);
}

void TOSKAudioFile::DeleteWAVTagFromFile(const QString& AFilename, bool ADropID3Chunks)
{
    // A fresh WAV file object does the deletion; ADropID3Chunks also decides whether "id3 " chunks
    // go.
    TOSKWAVFile().DeleteTag(AFilename, true, ADropID3Chunks);
}
