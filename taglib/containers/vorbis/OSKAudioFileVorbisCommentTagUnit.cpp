/*
 * Reads and writes a Vorbis comment list and the FLAC pictures held beside it. LoadList resets the
 * tag and checks the vendor length and entry count. It then loads each entry, renames it through
 * the legacy table and merges duplicates, before ImportStandardRating and ParseRatings derive the
 * ratings. SaveToBytes writes the existing entries back and splits merged values into separate
 * entries. Pictures are owned by the field list and also registered with the iterator, which the
 * picture save walks. SetContentByKey keeps RATING in step whenever K2_RATING changes.
 */
#include "taglib/containers/vorbis/OSKAudioFileVorbisCommentTagUnit.h"

#include "taglib/id3v2/frames/OSKAudioFileID3v2AttachedPictureFrameUnit.h"
#include "taglib/containers/vorbis/OSKAudioFileVorbisCommentPropertyGetterUnit.h"

#include <QBuffer>

#include <algorithm>

namespace {

// A comment list never needs more than this: a FLAC metadata block holds at most 16 MiB - 1.
constexpr qint64 LargestCommentList = 16 * 1024 * 1024;
// A count above this is an error, and it also bounds what FCommentCount reports.
constexpr quint32 LargestCommentCount = 10000;

// One legacy rename: an entry loaded under Read is stored under Becomes.
struct TLegacyName
{
    const char* Read;
    const char* Becomes;
};

// Searched in order and applied once, so a Becomes that is itself a Read is not followed further.
// For example, K2_CONTENTGROUPDESCRIPTION ends as CONTENCTGROUPDESCRIPTION.
const TLegacyName LegacyNames[] = {
    {"ORGANIZATION", "PUBLISHER"},
    {"K2_BAND_ORCH", "ENSEMBLE"},
    {"K2_ISRC", "ISRC"},
    {"K2_ORIGINAL_TITLE", "ORIGINALTITLE"},
    {"K2_ORIGINAL_ARTIST", "ORIGINALARTIST"},
    {"K2_LANGUAGE", "LANGUAGE"},
    {"K2_TSO", "TITLESORTORDER"},
    {"K2_ARSO", "ARTISTSORT"},
    {"K2_ASO", "ALBUMSORTORDER"},
    {"K2_ALBUM_ARTIST_SORT_ORDER", "ALBUMARTISTSORT"},
    {"K2_ORIGINAL_FILENAME", "ORIGINALFILENAME"},
    {"K2_CONTENTGROUPDESCRIPTION", "CONTENCTGROUPDESCRIPTION"},
    {"CONTENCTGROUPDESCRIPTION", "CONTENTGROUPDESCRIPTION"},
    {"K2_COMMERCIAL_URL", "COMMERCIALURL"},
    {"K2_ORIGINAL_DATE", "ORIGYEAR"},
    {"K2_MOOD", "MOOD"},
    {"K2_ORIGINAL_LYRICIST", "ORIGINALLYRICIST"},
    {"K2_PRODUCEDNOTICE", "PRODUCEDNOTICE"},
    {"K2_TMCL", "MUSICIANCREDITS"},
    {"K2_TIPL", "INVOLVEDPEOPLES"},
    {"K2_BIO", "BIOGRAPHY"},
    {"K2_FILEOWNER", "FILEOWNER"},
    {"K2_RELEASE_YEAR", "RELEASEYEAR"},
    {"K2_TEMPO", "TEMPO"},
    {"K2_PREFERENCE", "PREFERENCE"},
    {"K2_SITUATION", "SITUATION"},
    {"K2_PUBLISHERURL", "PUBLISHERURL"},
    {"K2_CATALOG_NUMBER", "LABELNO"},
    {"K2_MEDIA", "SOURCEMEDIA"},
    {"K2_ENCODEDBY", "ENCODED-BY"},
    {"K2_SOFTWARE_SETTINGS", "ENCODING"},
    {"K2_COMP", "COMPOSER"},
    {"K2_LYRICIST", "LYRICIST"},
    {"K2_SUBTITLE", "PART"},
    {"K2_CONDUCTOR", "CONDUCTOR"},
    {"K2_CD", "DISCNUMBER"},
    {"K2_BPM", "BPM"},
    {"K2_ALBUM_SUBTITLE", "ALBUMSUBTITLE"},
    {"K2_ARTIST_URL", "AUTHORURL"},
    {"K2_AUDIO_FILE_URL", "AUDIOFILEURL"},
    {"K2_RADIOSTATIONURL", "RADIOSTATIONURL"},
    {"K2_LYRICS", "LYRICS"},
};

// The current name of a legacy one (at most one replacement), or the name itself.
QByteArray CurrentName(const QByteArray& AName)
{
    // An exact, case-sensitive match; loaded keys are already ASCII-uppercased by the field.
    for (const TLegacyName& legacy : LegacyNames)
        if (AName == legacy.Read)
            return legacy.Becomes;
    return AName;
}

// " 4 " gives 4; empty or non-numeric text gives 0.
int DecimalOrZero(const QString& AText)
{
    bool ok = false;
    const int value = AText.trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

TOSKAudioFileVorbisCommentTag::TOSKAudioFileVorbisCommentTag()
{
    FName = "Vorbis Comments";
    auto iterator = std::make_unique<TVorbisCommentTagIterator>(&FTagList);
    // The getter takes the raw iterator pointer before ownership moves to the tag. The object
    // stays the same, so the pointer remains valid.
    auto getter = std::make_unique<TOSKAudioFileVorbisCommentPropertyGetter>(iterator.get());
    SetTagIterator(std::move(iterator));
    SetPropertyGetter(std::move(getter));
}

QList<TOSKVorbisCommentField*> TOSKAudioFileVorbisCommentTag::VorbisFields() const
{
    QList<TOSKVorbisCommentField*> fields;
    for (int index = 0; index < FTagList.Count(); ++index)
        if (auto* field = dynamic_cast<TOSKVorbisCommentField*>(FTagList.Items(index)))
            fields.append(field);
    return fields;
}

int TOSKAudioFileVorbisCommentTag::GetSize() const
{
    // The 8 covers 4 bytes of vendor length and 4 of entry count. Example: the 32-byte FLAC vendor
    // and one TITLE=Abc entry (4 + 9 bytes) give 32 + 8 + 13 = 53.
    int size = static_cast<int>(FVendorName.size()) + 8;
    for (const TOSKVorbisCommentField* field : VorbisFields())
        if (field->Exists())
            size += field->Size();
    return size;
}

void TOSKAudioFileVorbisCommentTag::LoadFromStream(QIODevice& AStream, const QString&, qint64 AOffset,
                                                   TOSKSeekOrigin ASeekOrigin)
{
    // A list read from an arbitrary stream position is capped at 16 MiB.
    LoadList(AStream, ResolveSeekPosition(AStream, AOffset, ASeekOrigin), LargestCommentList);
}

void TOSKAudioFileVorbisCommentTag::LoadFromBlock(QIODevice& AStream, qint64 AOffset, qint64 ALength)
{
    // A negative length reads nothing, and a longer one is cut to the cap.
    LoadList(AStream, AOffset, std::clamp<qint64>(ALength, 0, LargestCommentList));
}

void TOSKAudioFileVorbisCommentTag::LoadList(QIODevice& AStream, qint64 AStart, qint64 AMaxLength)
{
    // Everything is emptied first, so a failed read leaves an empty tag rather than stale entries.
    VorbisIterator()->ClearAll();
    FTagList.Clear();
    FIsErrorFile = false;
    FOffsetInStream = static_cast<qint64>(AStart);
    // A failed seek leaves the tag empty without marking it an error file.
    if (!AStream.seek(AStart))
        return;
    // Only the bytes up to the cap or the stream end are read, and every later length is checked
    // against this buffer.
    TOSKByteStream list(AStream.read(std::min(AMaxLength, AStream.size() - AStart)));

    const quint32 vendorLength = list.ReadLittleEndian32();
    // A vendor longer than what follows cannot be a comment list.
    if (vendorLength > static_cast<quint64>(list.Remaining())) {
        FIsErrorFile = true;
        return;
    }
    FVendorLength = static_cast<int>(vendorLength);
    FVendorName = list.ReadBytes(vendorLength);
    const quint32 count = list.ReadLittleEndian32();
    // Stored before the check so an oversized count still reads as more than the limit; for
    // example, 4,000,000,000 reports as 10001.
    FCommentCount = static_cast<int>(std::min<quint32>(count, LargestCommentCount + 1));
    // The vendor is kept even when the list is rejected here.
    if (FVendorName.contains('\0') || count > LargestCommentCount) {
        FIsErrorFile = true;
        return;
    }
    // The loop stops early when the data runs out, so CommentCount can exceed the number of
    // entries read.
    for (quint32 index = 0; index < count && !list.AtEnd(); ++index) {
        auto field = std::make_unique<TOSKVorbisCommentField>();
        field->LoadFromStream(list, false);
        // An entry without '=', or with a length past the data, has no key and is dropped.
        if (!field->Key().isEmpty())
            AddLoadedField(std::move(field));
    }
    // The import runs first so that a K2_RATING it creates also reaches ParseRatings. Example:
    // RATING 4 sets K2_RATING to 204, and that in turn sets RATING back to "4".
    ImportStandardRating();
    ParseRatings();
    // The list position counts only the bytes consumed, so this is the stream offset just after
    // the last entry read.
    FEndPosition = AStart + list.Position();
}

void TOSKAudioFileVorbisCommentTag::AddLoadedField(std::unique_ptr<TOSKVorbisCommentField> AField)
{
    // Renaming comes before the lookup so that a legacy entry merges with one already stored under
    // the current name.
    AField->SetKey(CurrentName(AField->Key()));
    if (auto* existing = dynamic_cast<TOSKVorbisCommentField*>(ItemByKey(AField->KeyText()))) {
        // Ratings are one ";"-separated list; any other name keeps its values apart.
        const bool ratings = AField->KeyText() == "K2_RATING";
        // Example: ARTIST=A then ARTIST=B give the content A, NUL, B, which EntriesBytes writes
        // back as two entries. K2_RATING a=255 then b=153 give "a=255;b=153".
        existing->SetContent(existing->Content() + (ratings ? QChar(';') : QChar(0)) + AField->Content());
        return;
    }
    FTagList.Add(std::move(AField));
}

void TOSKAudioFileVorbisCommentTag::ImportStandardRating()
{
    // Runs only when a RATING exists and no K2_RATING does, so an existing K2_RATING always wins.
    if (!ItemByKey("RATING") || ItemByKey("K2_RATING"))
        return;
    // A RATING that gives no stars (0, or no number) stays as the file has it: setting an empty
    // K2_RATING would remove it, and with it what a reader could still report.
    const int scaled = DecimalOrZero(GetContentByKey("RATING")) * 51;
    // Stars scale by 51: 5 gives 255 and 1 gives 51.
    if (scaled >= 1)
        SetContentByKey("K2_RATING", QString::number(scaled));
}

void TOSKAudioFileVorbisCommentTag::ParseRatings()
{
    for (const TOSKVorbisCommentField* field : VorbisFields()) {
        // The match ignores case, so every K2_RATING spelling is parsed, not only the merged one.
        if (field->KeyText().compare("K2_RATING", Qt::CaseInsensitive) != 0)
            continue;
        const QString content = field->Content();
        const QStringList entries = content.contains(';') ? content.split(';') : QStringList{content};
        for (const QString& entry : entries) {
            TVorbisRating rating;
            // "mail=204" yields EMail "mail" and rating 204; a bare "204" leaves EMail empty.
            const qsizetype equals = entry.indexOf('=');
            if (equals < 0) {
                rating.Rating = DecimalOrZero(entry);
            } else {
                rating.EMail = entry.left(equals);
                rating.Rating = DecimalOrZero(entry.mid(equals + 1));
            }
            VorbisIterator()->AddRating(rating);
        }
    }
}

QByteArray TOSKAudioFileVorbisCommentTag::SaveToBytes()
{
    TOSKByteStream out;
    QList<TOSKVorbisCommentField*> written;
    quint32 entries = 0;
    for (TOSKVorbisCommentField* field : VorbisFields())
        if (field->Exists()) {
            written.append(field);
            // A field counts as many entries as it writes, so merged values are counted one by
            // one.
            entries += static_cast<quint32>(field->EntryCount());
        }
    if (!FIsFLAC) {
        // The Ogg comment packet starts with type byte 3 followed by "vorbis".
        out.Write(QByteArray("\x03vorbis", 7));
        // Every Ogg save replaces the loaded vendor with the Ogg vendor.
        SetVendorName(OggVendor);
    }
    // Written after the vendor is settled, so the length always matches the bytes that follow.
    out.WriteLittleEndian32(static_cast<quint32>(FVendorName.size()));
    out.Write(FVendorName);
    out.WriteLittleEndian32(entries);
    for (TOSKVorbisCommentField* field : written)
        field->SaveToStream(out);
    return out.Data();
}

void TOSKAudioFileVorbisCommentTag::SaveToStream(QIODevice& AStream)
{
    AStream.write(SaveToBytes());
}

QString TOSKAudioFileVorbisCommentTag::GetContentByKey(const QString& AKey) const
{
    QString content;
    // Every match is visited, so the last entry with the key wins.
    for (const TOSKVorbisCommentField* field : VorbisFields())
        if (field->HasKey(AKey))
            content = field->Content();
    return content;
}

void TOSKAudioFileVorbisCommentTag::SetContentByKey(const QString& AKey, const QString& AValue)
{
    TOSKAbstractTagField* existing = ItemByKey(AKey);
    // A new entry keeps AKey as given, with no legacy renaming or uppercasing. An existing item
    // that is not a comment entry is left as it is.
    if (!existing)
        FTagList.Add(std::make_unique<TOSKVorbisCommentField>(AKey, AValue));
    else if (auto* field = dynamic_cast<TOSKVorbisCommentField*>(existing))
        field->SetContent(AValue);
    // Only a K2_RATING change spreads. Setting RATING below takes this early return, so the
    // recursion stops after one step.
    if (AKey != "K2_RATING")
        return;
    // The plain RATING follows in stars; a K2_RATING of "mail=value" entries is no number.
    if (ItemByKey("K2_RATING")) {
        // "204" gives 4 stars. "mail=204", or any value under 51, gives 0, so RATING is emptied.
        const int stars = DecimalOrZero(GetContentByKey("K2_RATING")) / 51;
        SetContentByKey("RATING", stars >= 1 ? QString::number(stars) : QString());
    }
}

void TOSKAudioFileVorbisCommentTag::ClearVorbisTag(bool APreserveReplayGain)
{
    if (!APreserveReplayGain) {
        FTagList.Clear();
    } else {
        // Walks backwards so a deletion does not shift the items still to be visited. Pictures,
        // unknown names and ReplayGain entries stay.
        for (int index = FTagList.Count() - 1; index >= 0; --index) {
            const auto* field = dynamic_cast<const TOSKVorbisCommentField*>(FTagList.Items(index));
            if (field && field->KnowField() && !field->IsReplayGainField())
                FTagList.Delete(index);
        }
    }
    // The iterator's lists are emptied and then relinked to what is left in the field list.
    VorbisIterator()->ClearAll();
    VorbisIterator()->UpdateFieldLinks();
}

void TOSKAudioFileVorbisCommentTag::Clear()
{
    for (TOSKVorbisCommentField* field : VorbisFields())
        field->SetContent(QString());
}

void TOSKAudioFileVorbisCommentTag::LoadPictures(QIODevice& AStream, const QList<qint64>& AOffsets)
{
    for (const qint64 offset : AOffsets) {
        auto picture = std::make_unique<TFLACPicture>();
        // The list owns each picture. The iterator gets the raw pointer first, and it stays valid
        // after the move.
        picture->LoadFromStream(AStream, offset);
        VorbisIterator()->AddAPICFrame(picture.get());
        FTagList.Add(std::move(picture));
    }
}

void TOSKAudioFileVorbisCommentTag::AddPictureFromAPIC(const TOSKID3v2AttachedPictureField& APIC)
{
    auto picture = std::make_unique<TFLACPicture>();
    picture->AssignFromAPIC(APIC);
    VorbisIterator()->AddAPICFrame(picture.get());
    FTagList.Add(std::move(picture));
}

void TOSKAudioFileVorbisCommentTag::AddPicture(std::unique_ptr<TFLACPicture> APicture)
{
    VorbisIterator()->AddAPICFrame(APicture.get());
    FTagList.Add(std::move(APicture));
}

QByteArray TOSKAudioFileVorbisCommentTag::PicturesToBytes()
{
    TOSKByteStream out;
    // Pictures are written in the order the iterator holds them.
    for (int index = 0; index < VorbisIterator()->APICCount(); ++index)
        VorbisIterator()->APICFrame(index)->SaveToStream(out);
    return out.Data();
}

void TOSKAudioFileVorbisCommentTag::SavePicturesToStream(QIODevice& AStream)
{
    AStream.write(PicturesToBytes());
}

void TOSKAudioFileVorbisCommentTag::SetVendorName(const QByteArray& AVendor)
{
    FVendorName = AVendor;
    // The stored length is kept equal to the vendor's byte count.
    FVendorLength = static_cast<int>(AVendor.size());
}

void TOSKAudioFileVorbisCommentTag::SetIsFLAC(bool AValue)
{
    FIsFLAC = AValue;
    // Clearing the flag keeps the FLAC vendor until the next save sets the Ogg one.
    if (AValue)
        SetVendorName(FLACVendor);
}
