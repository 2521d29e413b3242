/*
 * Reads and writes the two APEv2 item kinds, text and image, on a byte stream. It also holds the
 * key tables that decide how items are treated. Both LoadFromStream methods start with
 * ReadAPEItemHeader and then read the counted value, while both SaveToStream methods write that
 * same layout back. Picture types map to key names and back through one table whose order gives
 * the type number. IsCopyNeeded decides which text items survive when a tag is rebuilt from
 * another.
 */
#include "taglib/ape/OSKAudioFileAPE2TypesUnit.h"

#include "util/OSKClassHelperUnit.h"
#include "taglib/id3v2/frames/OSKAudioFileID3v2AttachedPictureFrameUnit.h"
#include "taglib/model/OSKSafeFileWriterUnit.h"
#include "taglib/model/OSKTagLibraryErrorUnit.h"

#include <QDir>
#include <QFile>

#include <array>

namespace {

// Position is the picture type, so APEPictureTypeFromKey and APEPictureTypeName both depend on
// this order and on the count of 21.
const std::array<const char*, 21> PictureTypeNames = {
    "Other",
    "32x32 pixels 'file icon'",
    "Other file icon",
    "Cover Art (Front)",
    "Cover Art (Back)",
    "Leaflet page",
    "Media (e.g. lable side of CD)",
    "Lead artist/lead performer/soloist",
    "Artist/performer",
    "Conductor",
    "Band/Orchestra",
    "Composer",
    "Lyricist/text writer",
    "Recording Location",
    "During recording",
    "During performance",
    "Movie/video screen capture",
    "A bright coloured fish",
    "Illustration",
    "Band/artist logotype",
    "Publisher/Studio logotype",
};

// Keys the system writes itself (compared exactly); a key outside this list is kept when a tag is
// rebuilt from another one.
const std::array<const char*, 73> KnownKeys = {
    "Title", "Subtitle", "Artist", "Album", "Debut Album", "Publisher", "Conductor", "Track",
    "Composer", "Comment", "Copyright", "Publicationright", "EAN/UPC", "ISBN", "Catalog", "Year",
    "Record Date", "Record Location", "Genre", "ISRC", "Language", "Bibliography",
    "MP3GAIN_ALBUM_MINMAX", "REPLAYGAIN_TRACK_GAIN", "REPLAYGAIN_TRACK_PEAK", "REPLAYGAIN_ALBUM_GAIN",
    "REPLAYGAIN_ALBUM_PEAK", "K2_Remix", "K2_Rating", "K2_ReleaseType", "K2_ReleaseYear",
    "K2_FeaturedArtist", "K2_BPM", "K2_Mood", "K2_Preference", "K2_Situation", "K2_Tempo", "K2_CD",
    "K2_SetSubtitle", "K2_AlbumGUID", "K2_ArtistSortOrder", "K2_AlbumSortOrder", "K2_TitleSortOrder",
    "K2_BandOrchestra", "K2_AlbumArtist", "K2_Subtracks", "K2_Lyrics", "K2_EncodedBy", "K2_Lyricist",
    "K2_OriginalFilename", "K2_OriginalTitle", "K2_OriginalArtist", "K2_ArtistURL", "K2_AudioFileURL",
    "K2_OriginalLyricist", "K2_PartOfSeries", "K2_TaggingTime", "K2_Quality",
    "K2_OriginalRecordingDate", "K2_Media", "K2_SoftwareSettings", "K2_CommercialURL",
    "K2_ContentGroupDescription", "K2_FileOwner", "K2_ProducedNotice", "K2_PublisherURL",
    "K2_RadioStationURL", "K2_TIPL", "K2_TMCL", "K2_CatalogNumber", "K2_ISRC",
    // Listed twice in the system's table; harmless.
    "Publicationright", "ISBN",
};

// Publishing keys that are always carried over, whatever else is rebuilt.
const std::array<const char*, 5> AlwaysCopiedKeys = {"Debut Album", "Publicationright", "EAN/UPC", "ISBN",
                                                     "K2_Subtracks"};

// Numeric items that are written unless they hold "0".
const std::array<const char*, 3> NumericKeys = {"K2_ReleaseType", "K2_Quality", "K2_Rating"};

// These are the flags SaveToStream writes for each item kind; flags read from a file are kept in
// FFlags but not written back.
const quint32 TextItemFlags = 0;
const quint32 ImageItemFlags = 2;

// Exact, case-sensitive comparison, so "k2_rating" is not treated as numeric.
bool IsNumericKey(const QByteArray& AKey)
{
    for (const char* key : NumericKeys)
        if (AKey == key)
            return true;
    return false;
}

} // namespace

// Exact names are tried first, ignoring case, so "cover art (back)" gives 4 by its table position;
// only then does any "Cover Art (...)" key fall back to 0, e.g. "Cover Art (Other 2)"; anything
// else gives -1.
int APEPictureTypeFromKey(const QByteArray& AKey)
{
    for (int type = 0; type < static_cast<int>(PictureTypeNames.size()); ++type)
        if (QString::fromLatin1(AKey).compare(PictureTypeNames[type], Qt::CaseInsensitive) == 0)
            return type;
    // Other programs name every picture "Cover Art (...)", also the one of type "Other"; so do the
    // further pictures of one kind ("Cover Art (Other 2)").
    const QString key = QString::fromLatin1(AKey);
    if (key.startsWith("Cover Art (", Qt::CaseInsensitive) && key.endsWith(')'))
        return 0;
    return -1;
}

QByteArray APEPictureTypeName(int APictureType)
{
    // An out-of-range type maps to 0, so the first name in the table is returned.
    if (APictureType < 0 || APictureType >= static_cast<int>(PictureTypeNames.size()))
        APictureType = 0;
    return PictureTypeNames[APictureType];
}

TAPEItemHeader ReadAPEItemHeader(TOSKByteStream& AStream)
{
    TAPEItemHeader header;
    // Fewer than 8 bytes cannot hold the two counts; the header comes back with Valid false and
    // the position unchanged.
    if (AStream.Remaining() < 8)
        return header;
    header.ValueLength = AStream.ReadLittleEndian32();
    header.Flags = AStream.ReadLittleEndian32();
    // Searched in place: copying the rest of the tag for every item would make a tag of many
    // items slow to read.
    const qsizetype terminator = AStream.Data().indexOf('\0', AStream.Position());
    // With no zero byte after the key, Valid stays false and the position stays just after the two
    // counts.
    if (terminator < 0)
        return header;
    header.Key = AStream.ReadBytes(terminator - AStream.Position());
    AStream.Skip(1);
    // Compares the counted value with the bytes left after the key's zero byte: 20 bytes left and
    // ValueLength 25 gives false, which stops ReadItems.
    header.Valid = header.ValueLength <= static_cast<quint64>(AStream.Remaining());
    return header;
}

// --- TOSKAPE2TextField

TOSKAPE2TextField::TOSKAPE2TextField(const QByteArray& AKey, bool AExists) : TOSKAbstractTextField(AKey, AExists)
{
}

bool TOSKAPE2TextField::GetExists() const
{
    // Empty text is absent, and numeric keys also treat "0" as absent; so SaveToBytes drops
    // "K2_Rating" holding "0" but writes "Title" holding "0".
    if (FContent.isEmpty())
        return false;
    return !(IsNumericKey(FKey) && FContent == "0");
}

int TOSKAPE2TextField::GetFrameSize() const
{
    // Counts UTF-8 bytes, not characters: key "Title" with value "Abc" gives 8 + 5 + 1 + 3 = 17.
    return 8 + FKey.size() + 1 + FContent.toUtf8().size();
}

void TOSKAPE2TextField::LoadFromStream(TOSKByteStream& AStream, bool)
{
    // This is the position within the stream handed in; ReadItems replaces it with the file
    // position through SetOffsetInStream.
    FOffsetInStream = static_cast<qint64>(AStream.Position());
    const TAPEItemHeader header = ReadAPEItemHeader(AStream);
    FKey = header.Key;
    FTagLength = header.ValueLength;
    FFlags = header.Flags;
    // Reading the counted value leaves the stream at the start of the next item.
    const QByteArray value = AStream.ReadBytes(header.ValueLength);
    // An item named "IMAGE" holds binary data that is not kept as text.
    FContent = FKey == "IMAGE" ? QString() : QString::fromUtf8(value);
}

void TOSKAPE2TextField::SaveToStream(TOSKByteStream& AStream)
{
    // The written count is the UTF-8 byte count, so a two-byte character adds 2 to it.
    const QByteArray value = FContent.toUtf8();
    AStream.WriteLittleEndian32(static_cast<quint32>(value.size()));
    AStream.WriteLittleEndian32(TextItemFlags);
    AStream.Write(FKey);
    AStream.WriteByte(0);
    AStream.Write(value);
}

bool TOSKAPE2TextField::IsCopyNeeded() const
{
    // Checked first: a key containing "MP3GAIN_" or "REPLAYGAIN_" (case-sensitive) is copied even
    // though several such keys also stand in KnownKeys.
    if (FKey.contains("MP3GAIN_") || FKey.contains("REPLAYGAIN_"))
        return true;
    // Must come before the KnownKeys loop, because every key here also appears there and would
    // otherwise give false.
    for (const char* key : AlwaysCopiedKeys)
        if (QString::fromLatin1(FKey).compare(key, Qt::CaseInsensitive) == 0)
            return true;
    // Only an exact, case-sensitive match counts as known; "title" in lower case is not in the
    // table and so is copied.
    for (const char* key : KnownKeys)
        if (FKey == key)
            return false;
    return true;
}

// --- TOSKAPE2ImageField

TOSKAPE2ImageField::TOSKAPE2ImageField(const QByteArray& AKey, bool AExists)
    : TOSKAbstractTextField(AKey, AExists)
{
    // A key that names no picture type gives -1, which qMax turns into 0.
    FPictureType = qMax(0, APEPictureTypeFromKey(AKey));
}

bool TOSKAPE2ImageField::GetExists() const
{
    // An item whose value had no zero byte loads with empty picture data, so it counts as absent
    // and SaveToBytes leaves it out.
    return !FPictureData.isEmpty();
}

int TOSKAPE2ImageField::GetFrameSize() const
{
    // Mirrors SaveToStream: key "Cover Art (Front)" (17 bytes), description "Front" and 1000
    // picture bytes give 8 + 17 + 1 + 5 + 1 + 1000 = 1032.
    return 8 + FKey.size() + 1 + FImageDescription.toUtf8().size() + 1 + FPictureData.size();
}

void TOSKAPE2ImageField::LoadFromStream(TOSKByteStream& AStream, bool)
{
    FOffsetInStream = static_cast<qint64>(AStream.Position());
    const TAPEItemHeader header = ReadAPEItemHeader(AStream);
    FKey = header.Key;
    FTagLength = header.ValueLength;
    FFlags = header.Flags;
    FPictureType = qMax(0, APEPictureTypeFromKey(FKey));
    // The description ends at the first zero byte of the value; the picture is the rest.
    const QByteArray value = AStream.ReadBytes(header.ValueLength);
    const qsizetype terminator = value.indexOf('\0');
    FImageDescription = QString::fromUtf8(terminator < 0 ? value : value.left(terminator));
    // Without a zero byte, the whole value becomes the description and the picture is empty.
    FPictureData = terminator < 0 ? QByteArray() : value.mid(terminator + 1);
    FPictureSize = static_cast<quint32>(FPictureData.size());
}

void TOSKAPE2ImageField::SaveToStream(TOSKByteStream& AStream)
{
    const QByteArray description = FImageDescription.toUtf8();
    // The count covers the description, its zero byte and the picture, which is exactly what
    // LoadFromStream splits apart.
    AStream.WriteLittleEndian32(static_cast<quint32>(description.size() + 1 + FPictureData.size()));
    AStream.WriteLittleEndian32(ImageItemFlags);
    AStream.Write(FKey);
    AStream.WriteByte(0);
    AStream.Write(description);
    AStream.WriteByte(0);
    AStream.Write(FPictureData);
}

void TOSKAPE2ImageField::SetPicture(int APictureType, const QString& ADescription, const QByteArray& APictureData)
{
    // Types outside 0 to 20 become 0 before the key is derived, so FKey and FPictureType agree
    // after this call.
    FPictureType = (APictureType >= 0 && APictureType <= 20) ? APictureType : 0;
    FKey = APEPictureTypeName(FPictureType);
    FImageDescription = ADescription;
    FPictureData = APictureData;
    FPictureSize = static_cast<quint32>(APictureData.size());
    // Flags() then reports the same image flags that SaveToStream writes.
    FFlags = ImageItemFlags;
}

QString TOSKAPE2ImageField::MIME() const
{
    // Only the leading bytes are compared; data matching neither signature is "Unknown", and
    // SavePictureToFilename then gives up.
    if (FPictureData.startsWith(QByteArray::fromHex("FFD8FFE0")))
        return "Image/jpg";
    if (FPictureData.startsWith(QByteArray::fromHex("89504E47")))
        return "Image/png";
    return "Unknown";
}

QString TOSKAPE2ImageField::SavePictureToFilename(const QString& APath, int AIndex, bool ARename, bool AGUIDName,
                                                  const QString& APrefix) const
{
    const QString mime = MIME();
    if (mime == "Unknown")
        return QString();
    // Strips the "Image/" prefix: "Image/png" gives "png".
    const QString extension = mime.mid(QString("Image/").size());
    // The description becomes a plain file name inside APath, as for ID3v2 pictures.
    QString name = TOSKID3v2AttachedPictureField::PlainFileName(FImageDescription);
    // With no usable description, AIndex is shown one-based: AIndex 2 gives "No Description.
    // (Index 3)".
    if (name.isEmpty())
        name = AGUIDName ? TOSKClassHelper::GetNewGUID() : QString("No Description. (Index %1)").arg(AIndex + 1);
    // With ARename an existing file keeps its name and the picture gets a free one.
    const QString filename = ARename
        ? TOSKClassHelper::GetUniqueFilename(APath, name + "." + extension, APrefix, "." + extension)
        : QDir(APath).filePath(APrefix + name + "." + extension);
    // Replacing a file removes the name first: a link found there is removed, never followed.
    if (!ARename)
        QFile::remove(filename);
    // A failed write gives an empty name, the same result as an unknown image type.
    try {
        TOSKSafeFileWriter::WriteNewFile(filename, FPictureData);
    } catch (const EOSKTagLibraryError&) {
        return QString();
    }
    return filename;
}
