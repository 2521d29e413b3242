/*
 * Reads, writes and classifies single Vorbis comment entries. LoadFromStream parses one
 * length-prefixed NAME=value entry and normalises the name and the star rating. EntriesBytes
 * splits NUL-joined values back into separate entries, and both Size and SaveToStream use it so
 * the measured and written bytes agree. The name tables decide which entries count as known, which
 * hold ReplayGain values and which need copying. ToXML treats subtracks and lyrics apart.
 */
#include "taglib/containers/vorbis/OSKVorbisCommentFieldUnit.h"

#include "util/OSKXMLHelperUnit.h"
#include "taglib/model/OSKAnsiCodePageUnit.h"

#include <QSet>

namespace {

// Matched in upper case by IsReplayGainName. REPLAYGAIN_REFERENCE_LOUDNESS is not in KnownNames,
// but IsCopyNeeded still counts it through this table.
const char* const ReplayGainNames[] = {"REPLAYGAIN_TRACK_PEAK", "REPLAYGAIN_TRACK_GAIN", "REPLAYGAIN_ALBUM_PEAK",
                                       "REPLAYGAIN_ALBUM_GAIN", "REPLAYGAIN_REFERENCE_LOUDNESS"};

// Names outside this table are unknown, which makes IsCopyNeeded true for them.
const char* const KnownNames[] = {
    "TITLE", "MUSICIP_PUID", "ALBUM ARTIST", "ALBUMARTIST", "CATALOG NUMBER", "VERSION", "ALBUM", "TRACKNUMBER",
    "ARTIST", "ORGANIZATION", "COMMENT", "GENRE", "DATE", "LOCATION", "COPYRIGHT", "PUBLISHER", "ISRC", "LABELNO",
    "SOURCEMEDIA", "ENCODED-BY", "ENCODING", "COMPOSER", "LYRICIST", "CONDUCTOR", "ENSEMBLE", "PART", "RATING",
    "K2_SUBTITLE", "K2_ALBUM_SUBTITLE", "K2_BAND_ORCH", "K2_FEAT_ARTIST", "DISCNUMBER", "BPM", "K2_RATING",
    "ORIGYEAR", "MOOD", "ORIGINALLYRICIST", "ORIGINALTITLE", "PRODUCEDNOTICE", "PUBLISHERURL", "RELEASEYEAR",
    "PREFERENCE", "TEMPO", "BIOGRAPHY", "FILEOWNER", "INVOLVEDPEOPLES", "K2_MOOD", "MUSICIANCREDITS",
    "COMMERCIALURL", "CONTENCTGROUPDESCRIPTION", "CONTENTGROUPDESCRIPTION", "ORIGINALFILENAME", "ALBUMARTISTSORT",
    "ALBUMSORTORDER", "ARTISTSORT", "TITLESORTORDER", "SITUATION", "K2_SITUATION", "K2_PREFERENCE", "K2_TEMPO",
    "K2_RELEASE_TYPE", "K2_RELEASE_YEAR", "K2_ASO", "K2_ARSO", "K2_TSO", "K2_BIO", "K2_CONDUCTOR", "K2_COMP",
    "K2_ENCODEDBY", "K2_FILEOWNER", "K2_ALBUM_ARTIST", "K2_SUBTRACKS", "K2_LYRICS", "LYRICS", "K2_LYRICIST",
    "K2_ORIGINAL_FILENAME", "K2_ORIGINAL_TITLE", "K2_ORIGINAL_ARTIST", "ORIGINALARTIST", "K2_ARTIST_URL",
    "K2_AUDIO_FILE_URL", "K2_LANGUAGE", "LANGUAGE", "K2_ORIGINAL_LYRICIST", "K2_PART_OF_SERIES", "K2_TAGGING_TIME",
    "K2_QUALITY", "K2_ORIGINAL_DATE", "AUDIOFILEURL", "RADIOSTATIONURL", "AUTHORURL", "K2_ALBUM_GUID", "K2_MEDIA",
    "K2_SOFTWARE_SETTINGS", "K2_COMMERCIAL_URL", "K2_CONTENTGROUPDESCRIPTION", "K2_PRODUCEDNOTICE",
    "K2_PUBLISHERURL", "K2_RADIOSTATIONURL", "K2_TIPL", "K2_TMCL", "K2_CATALOG_NUMBER", "K2_ISRC",
    "REPLAYGAIN_TRACK_PEAK", "REPLAYGAIN_TRACK_GAIN", "REPLAYGAIN_ALBUM_PEAK", "REPLAYGAIN_ALBUM_GAIN",
    "TRACKTOTAL", "TOTALTRACKS", "DISCTOTAL", "TOTALDISCS", "ENCODEDBY"};

const QSet<QString>& KnownNameSet()
{
    // Built once, on first use.
    static const QSet<QString> names = [] {
        QSet<QString> set;
        for (const char* name : KnownNames)
            set.insert(QString::fromLatin1(name));
        return set;
    }();
    return names;
}

// Only the ASCII letters change case, as the key of an entry is compared.
QString AsciiUpper(const QString& AText)
{
    QString result = AText;
    for (QChar& character : result)
        if (character >= 'a' && character <= 'z')
            character = QChar(character.unicode() - 32);
    return result;
}

// A K2_RATING of one to five stars is turned into the 0-255 scale.
QString UpsizeStarRating(const QString& AContent)
{
    bool ok = false;
    const int value = AContent.trimmed().toInt(&ok);
    // The number wraps into 0-255 like a byte. 3 gives 153, 261 wraps to 5 and gives 255, and -1
    // wraps to 255 and stays as written. 0 or non-numeric text keeps the content.
    const int stars = ok ? ((value % 256) + 256) % 256 : 0;
    if (stars >= 1 && stars <= 5)
        return QString::number(stars * 51);
    return AContent;
}

} // namespace

void TOSKVorbisCommentField::Clear()
{
    FContent.clear();
}

void TOSKVorbisCommentField::LoadFromStream(TOSKByteStream& AStream, bool)
{
    FContent.clear();
    FKey.clear();
    FTagLength = static_cast<int>(AStream.ReadLittleEndian32());
    // A length that went negative in the cast, or runs past the data, leaves key and content
    // empty, so LoadList drops the entry.
    if (FTagLength < 0 || FTagLength > AStream.Remaining())
        return;
    const QString text = QString::fromUtf8(AStream.ReadBytes(FTagLength));
    const qsizetype equals = text.indexOf('=');
    // Without '=' the text is kept as content only, and the empty key makes LoadList drop it.
    if (equals < 0) {
        FContent = text;
        return;
    }
    // Set only for entries that have a name.
    FContainsOggS = text.contains("OggS");
    // Spaces around the name are trimmed and its ASCII letters are raised before it becomes
    // code-page bytes; the value keeps its spaces.
    FKey = TOSKAnsiCodePage::FromUnicode(AsciiUpper(text.left(equals).trimmed()));
    FContent = text.mid(equals + 1);
    // Only loading upsizes star ratings; SetData stores the content unchanged.
    if (FKey == "K2_RATING")
        FContent = UpsizeStarRating(FContent);
}

QByteArray TOSKVorbisCommentField::EntryBytes() const
{
    // The name goes out as its stored code-page bytes and the value as UTF-8.
    return FKey + '=' + FContent.toUtf8();
}

QList<QByteArray> TOSKVorbisCommentField::EntriesBytes() const
{
    QList<QByteArray> entries;
    // Example: content A, NUL, B gives two entries. Empty parts are skipped, so empty content, or
    // content of only NULs, falls back to one "KEY=" entry.
    for (const QString& value : FContent.split(QChar(0), Qt::SkipEmptyParts))
        entries << FKey + '=' + value.toUtf8();
    if (entries.isEmpty())
        entries << EntryBytes();
    return entries;
}

int TOSKVorbisCommentField::Size() const
{
    int size = 0;
    for (const QByteArray& entry : EntriesBytes())
        size += 4 + static_cast<int>(entry.size());
    return size;
}

void TOSKVorbisCommentField::SaveToStream(TOSKByteStream& AStream)
{
    for (const QByteArray& entry : EntriesBytes()) {
        AStream.WriteLittleEndian32(static_cast<quint32>(entry.size()));
        AStream.Write(entry);
    }
}

void TOSKVorbisCommentField::SetData(const QString& AKey, const QString& AContent)
{
    // No uppercasing or trimming is done here, unlike on loading.
    FKey = TOSKAnsiCodePage::FromUnicode(AKey);
    FContent = AContent;
}

QString TOSKVorbisCommentField::KeyText() const
{
    return TOSKAnsiCodePage::ToUnicode(FKey);
}

bool TOSKVorbisCommentField::IsKnownName(const QString& AName)
{
    // Uses full Unicode upper case, unlike the ASCII-only case change on loading.
    return KnownNameSet().contains(AName.toUpper());
}

bool TOSKVorbisCommentField::IsReplayGainName(const QString& AName)
{
    const QString name = AName.toUpper();
    for (const char* replayGain : ReplayGainNames)
        if (name == QLatin1String(replayGain))
            return true;
    return false;
}

bool TOSKVorbisCommentField::IsCopyNeeded() const
{
    const QString name = KeyText().toUpper();
    // ReplayGain values, subtracks and unknown names are the entries copied; any other known name
    // is not.
    return IsReplayGainName(name) || name == "K2_SUBTRACKS" || !IsKnownName(name);
}

QString TOSKVorbisCommentField::ToXML() const
{
    const QString name = KeyText().toUpper();
    if (name == "K2_SUBTRACKS") {
        QString content = FContent;
        // Removes this exact declaration so the subtracks XML can be embedded in the field
        // element.
        content.remove("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
        return QString("  <TagField name=\"%1\" description=\"%2\">%3</TagField>").arg(name, QString(), content);
    }
    if (name == "LYRICS") {
        // Lyrics produce no XML when GetExists is false.
        if (!GetExists())
            return QString();
        return QString("  <TagField name=\"%1\" language=\"%2\" description=\"%3\" content=\"%4\"/>")
            .arg(name, QString(), QString(), TOSKXMLHelper::PrepareXMLStringWithBR(FContent));
    }
    return TOSKAbstractTextField::ToXML();
}
