/*
 * Answers the canonical tag properties from a WMA file's attributes, walking FIterator by index.
 * Each lookup scans the whole list and keeps attributes whose key matches the asked name without
 * regard to case. String attributes feed the text lookups (First, Texts, Text), and number
 * attributes feed ValueField. Pair, Number and Total prefer a number attribute and fall back to
 * parsing the first string of that name, while GetBPM, GetRating and the dates try one name after
 * another. IsKnownName is a fixed list of every name read here, plus the names that describe the
 * file and its encoding.
 */
#include "taglib/containers/asf/OSKAudioFileWMAPropertyGetterUnit.h"

#include "taglib/containers/asf/OSKASFTextFieldUnit.h"
#include "taglib/containers/asf/OSKASFValueFieldUnit.h"

namespace {

// Keys are held as bytes and decoded as UTF-8 before comparing, so "wm/year" matches "WM/Year".
bool NameIs(const TOSKAbstractTagField* AField, const QString& AName)
{
    return QString::fromUtf8(AField->Key()).compare(AName, Qt::CaseInsensitive) == 0;
}

// Five stars of Windows Media Player's shared rating on the 0-255 scale.
int SharedUserRatingOnScale(int AValue)
{
    // Only the five values below map to a scale value, e.g. 50 gives 153; any other value, 0
    // included, gives 0.
    switch (AValue) {
    case 1: return 51;
    case 25: return 102;
    case 50: return 153;
    case 75: return 204;
    case 99: return 255;
    default: return 0;
    }
}

} // namespace

QString TOSKAudioFileWMAPropertyGetter::First(const QString& AName) const
{
    // Returns the first matching string attribute even when its text is empty, so a later
    // non-empty one of the same name is never reached.
    for (int index = 0; index < FIterator->Count(); ++index) {
        const auto* field = dynamic_cast<const TOSKASFTextField*>(FIterator->GetItem(index));
        if (field && NameIs(field, AName))
            return field->Content();
    }
    return QString();
}

QStringList TOSKAudioFileWMAPropertyGetter::Texts(const QString& AName) const
{
    QStringList texts;
    for (int index = 0; index < FIterator->Count(); ++index) {
        const auto* field = dynamic_cast<const TOSKASFTextField*>(FIterator->GetItem(index));
        // Unlike First, empty texts are skipped, so they add no empty entries between the zero
        // characters that Text puts between values.
        if (field && NameIs(field, AName) && !field->Content().isEmpty())
            texts << field->Content();
    }
    return texts;
}

QString TOSKAudioFileWMAPropertyGetter::FirstOf(const QStringList& ANames) const
{
    for (const QString& name : ANames) {
        // Text joins every attribute of that name, so the first name with any non-empty text wins
        // whole, and later names are not merged in.
        const QString text = Text(name);
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

const TOSKAbstractValueField* TOSKAudioFileWMAPropertyGetter::ValueField(const QString& AName) const
{
    for (int index = 0; index < FIterator->Count(); ++index) {
        const auto* field = dynamic_cast<const TOSKASFValueField*>(FIterator->GetItem(index));
        if (field && NameIs(field, AName))
            return field;
    }
    return nullptr;
}

TOSKAudioFileTrackRecord TOSKAudioFileWMAPropertyGetter::Pair(const QString& AName) const
{
    // A number attribute carries no total, so -1 fills the total slot and Total then turns to the
    // separate total attribute.
    if (const TOSKAbstractValueField* value = ValueField(AName))
        return {value->Content(), -1};
    return TOSKAudioFileHelper::SplitTrackIntoParts(First(AName).trimmed());
}

int TOSKAudioFileWMAPropertyGetter::Total(const QString& APairName, const QString& ATotalName) const
{
    const int total = Pair(APairName).Total;
    // The pair's own total wins when above 0; otherwise it also serves as the default of the
    // separate lookup. So a number attribute (total -1) with no usable TRACKTOTAL or DISCTOTAL
    // gives -1.
    return total > 0 ? total : Number(ATotalName, total);
}

QStringList TOSKAudioFileWMAPropertyGetter::Artists() const
{
    QStringList artists = Texts("Author");
    // Author comes first, and a WM/Author text is appended only when not already present (compared
    // with case); repeats within Author itself stay.
    for (const QString& artist : Texts("WM/Author"))
        if (!artists.contains(artist))
            artists << artist;
    return artists;
}

int TOSKAudioFileWMAPropertyGetter::Number(const QString& AName, int ADefault) const
{
    if (const TOSKAbstractValueField* value = ValueField(AName))
        return value->Content();
    // No attribute at all, or a text that is not a whole number after trimming, gives ADefault.
    bool ok = false;
    const int number = First(AName).trimmed().toInt(&ok);
    return ok ? number : ADefault;
}

QString TOSKAudioFileWMAPropertyGetter::GetBPM()
{
    // Only WM/BeatsPerMinute is passed through GetBPMString; the two fallback names are taken as
    // stored.
    QString bpm = TOSKAudioFileHelper::GetBPMString(First("WM/BeatsPerMinute"));
    if (bpm.isEmpty())
        bpm = First("MM/BPM");
    if (bpm.isEmpty())
        bpm = First("WM/BPM");
    // Everything from the first dot on is dropped, so "120.5" becomes "120".
    const qsizetype dot = bpm.indexOf('.');
    return dot >= 0 ? bpm.left(dot) : bpm;
}

int TOSKAudioFileWMAPropertyGetter::GetRating()
{
    // A K2/Rating of 1 or more wins; otherwise only a number WM/SharedUserRating counts, and a
    // string one is never looked at.
    if (Number("K2/Rating", 0) >= 1)
        return Number("K2/Rating", 0);
    const TOSKAbstractValueField* shared = ValueField("WM/SharedUserRating");
    return shared ? SharedUserRatingOnScale(shared->Content()) : 0;
}

QString TOSKAudioFileWMAPropertyGetter::GetMultipleArtists()
{
    const QString multiple = First("K2/MultipleArtists");
    const QStringList authors = Artists();
    // An explicit K2/MultipleArtists is returned as stored; with fewer than two artists the empty
    // text comes back.
    if (!multiple.isEmpty() || authors.size() < 2)
        return multiple;
    // Two artists A and B become "|A|&|B|".
    return "|" + authors.join("|&|") + "|";
}

QString TOSKAudioFileWMAPropertyGetter::YearText() const
{
    // A string WM/Year wins over a number one.
    const QString text = First("WM/Year").trimmed();
    if (!text.isEmpty())
        return text;
    const TOSKAbstractValueField* value = ValueField("WM/Year");
    // A number 0 counts as no year, so it gives the empty text rather than "0".
    return value && value->Content() != 0 ? QString::number(value->Content()) : QString();
}

TOSKAudioFileDateRecord TOSKAudioFileWMAPropertyGetter::GetRecordingDate()
{
    const QString recorded = First("K2/RecordingYear").trimmed();
    // An empty K2/RecordingYear falls back to WM/Year; GetReleaseDate does the same with
    // K2/ReleaseYear.
    return Date(recorded.isEmpty() ? YearText() : recorded);
}

TOSKAudioFileDateRecord TOSKAudioFileWMAPropertyGetter::GetReleaseDate()
{
    const QString released = First("K2/ReleaseYear").trimmed();
    return Date(released.isEmpty() ? YearText() : released);
}

bool TOSKAudioFileWMAPropertyGetter::IsKnownName(const QString& AName)
{
    static const QStringList read = {
        "Acoustid/Fingerprint", "Acoustid/Id", "Author", "Copyright", "CopyrightURL", "DISCTOTAL",
        "Description", "K2/AlbumArtist", "K2/AlbumArtistSo", "K2/AlbumGUID", "K2/BandOrchestra",
        "K2/Biography", "K2/Catalog", "K2/Custom1", "K2/Custom2", "K2/Custom3", "K2/Custom4", "K2/Custom5",
        "K2/FeaturedArtist", "K2/FileOwner", "K2/IPL", "K2/MCL", "K2/MultipleArtists", "K2/Obscure",
        "K2/PartOfSeries", "K2/Preference", "K2/ProducedNotice", "K2/PublisherURL", "K2/Quality",
        "K2/RadioStationURL", "K2/Rating", "K2/RecordingYear", "K2/ReleaseType", "K2/ReleaseYear",
        "K2/Situation", "K2/Studio", "K2/Subtracks", "K2/TaggingTime", "K2/Tempo", "MM/BPM",
        "MusicBrainz/Album Id", "MusicBrainz/Artist Id", "MusicBrainz/Track Id", "MusicIP/PUID", "TRACKTOTAL",
        "Title", "WM/AlbumArtist", "WM/AlbumSortOrder", "WM/AlbumTitle", "WM/ArtistSortOrder",
        "WM/AudioFileURL", "WM/Author", "WM/AuthorURL", "WM/BPM", "WM/BeatsPerMinute", "WM/Composer",
        "WM/Conductor", "WM/ContentGroupDescription", "WM/EncodedBy", "WM/EncodingSettings", "WM/Genre",
        "WM/ISRC", "WM/InitialKey", "WM/Language", "WM/Lyrics", "WM/Media", "WM/ModifiedBy", "WM/Mood",
        "WM/OriginalAlbumTitle", "WM/OriginalArtist", "WM/OriginalFilename", "WM/OriginalLyricist",
        "WM/OriginalReleaseYear", "WM/PartOfSet", "WM/Publisher", "WM/SetSubTitle", "WM/SharedUserRating",
        "WM/SubTitle", "WM/TitleSortOrder", "WM/TrackNumber", "WM/Writer", "WM/Year",
        // What the encoder and the container say about the file.
        "WMFSDKVersion", "WMFSDKNeeded", "IsVBR", "DeviceConformanceTemplate", "Duration", "Bitrate", "Is_Protected",
        "WM/Codec", "WM/ToolName", "WM/ToolVersion", "WM/EncodingTime", "WM/MediaPrimaryClassID", "WM/Track",
        "WM/Picture", "WM/Text"};
    // The name is trimmed and compared without regard to case, so " wm/genre" counts as known.
    return read.contains(AName.trimmed(), Qt::CaseInsensitive);
}
