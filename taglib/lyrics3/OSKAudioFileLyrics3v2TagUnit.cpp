/*
 * Reads and writes a Lyrics3v2 tag located by where it ends. LoadFromStream checks the 15-byte
 * end, takes the six size digits to find "LYRICSBEGIN", and hands the bytes in between to
 * ReadFields, which builds text fields and one image field in FTagList. SaveToBytes builds the tag
 * again in that order: the begin marker, a fresh "IND" field, every present field but any stored
 * "IND", then the size digits and "LYRICS200". The key accessors find fields through ItemByKey;
 * SetContentByKey and SetImages create a field when none matches.
 */
#include "taglib/lyrics3/OSKAudioFileLyrics3v2TagUnit.h"

#include "taglib/lyrics3/OSKAudioFileLyrics3v2PropertyGetterUnit.h"
#include "taglib/model/OSKTagLibraryErrorUnit.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace {

const QByteArray BeginMarker = "LYRICSBEGIN";
const QByteArray EndMarker = "LYRICS200";
const int EndSize = 15;  // six size digits and "LYRICS200"
const int SizeDigits = 6;
const int MaxTagSize = 999999;  // what six digits can say

const std::array<const char*, 8> KnownIDs = {"IND", "LYR", "INF", "AUT", "EAL", "EAR", "ETT", "IMG"};

bool IsKnownID(const QByteArray& AID)
{
    for (const char* id : KnownIDs)
        if (AID == id)
            return true;
    return false;
}

bool IsLengthDigits(const QByteArray& ADigits)
{
    return ADigits.size() == 5 && std::all_of(ADigits.begin(), ADigits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Gives an empty array for a negative position, a count of zero or less, or a refused seek; a read
// near the end may return fewer bytes, so callers compare the size they got.
QByteArray ReadAt(QIODevice& AStream, qint64 APosition, qint64 ACount)
{
    if (APosition < 0 || ACount <= 0 || !AStream.seek(APosition))
        return QByteArray();
    return AStream.read(ACount);
}

} // namespace

TOSKLyrics3v2Tag::TOSKLyrics3v2Tag()
{
    FName = "Lyrics3v2";
    // The raw pointer is taken before the move, since the unique_ptr is empty afterwards; the tag
    // then owns the iterator and the property getter reads through it.
    auto iterator = std::make_unique<TAbstractTagIterator>(&FTagList);
    TAbstractTagIterator* created = iterator.get();
    SetTagIterator(std::move(iterator));
    SetPropertyGetter(std::make_unique<TOSKAudioFileLyrics3v2PropertyGetter>(created));
}

void TOSKLyrics3v2Tag::Clear()
{
    // The iterator reads FTagList through a pointer, so it is sent back to the start once the list
    // is emptied.
    FTagList.Clear();
    TagIterator()->First();
}

void TOSKLyrics3v2Tag::LoadFromStream(QIODevice& AStream, const QString&, qint64 AOffset, TOSKSeekOrigin ASeekOrigin)
{
    Clear();
    // Every result is reset first, so a stream without a valid tag leaves the tag absent with size
    // 0.
    FExists = false;
    FTagSize = 0;
    FOffsetInStream = 0;
    const qint64 tagEnd = ResolveSeekPosition(AStream, AOffset, ASeekOrigin);
    const QByteArray end = ReadAt(AStream, tagEnd - EndSize, EndSize);
    if (end.size() != EndSize || !end.contains(EndMarker))
        return;
    bool ok = false;
    // Only the first six bytes are parsed. Example: "000100LYRICS200" gives 100, so the whole tag
    // is 115 bytes and starts 115 bytes before tagEnd.
    const int size = end.left(SizeDigits).toInt(&ok);
    // A size that is not a number, or that reaches before the file's start, is a damaged tag.
    if (!ok || size <= 0 || size + EndSize > tagEnd)
        return;
    FTagSize = static_cast<quint32>(size + EndSize);
    const qint64 tagStart = tagEnd - FTagSize;
    FOffsetInStream = static_cast<qint64>(tagStart);
    // The fields lie between "LYRICSBEGIN" and the size digits.
    const qint64 fieldsStart = tagStart + BeginMarker.size();
    // With size 100 the fields start 11 bytes after the tag's start and take 100 - 11 = 89 bytes,
    // because the six digits count "LYRICSBEGIN" as well.
    ReadFields(ReadAt(AStream, fieldsStart, tagEnd - EndSize - fieldsStart));
    FExists = true;
}

void TOSKLyrics3v2Tag::ReadFields(const QByteArray& AFields)
{
    TOSKByteStream stream(AFields);
    // Each round consumes at least three bytes, so the loop ends with the bytes. An unknown ID
    // moves on by three bytes, length digits that are not a number by eight.
    while (stream.Remaining() >= 3) {
        const QByteArray id = stream.ReadBytes(3);
        if (!IsKnownID(id))
            continue;
        // Peeking keeps the digits in the stream so the field's own LoadFromStream reads them.
        if (!IsLengthDigits(stream.PeekBytes(5))) {
            stream.Skip(5);
            continue;
        }
        if (id == "IMG") {
            auto images = std::make_unique<TOSKLyrics3v2ImageField>(id);
            images->LoadFromStream(stream, false);
            // An image field that names no image is dropped rather than kept empty.
            if (images->GetExists())
                FTagList.Add(std::move(images));
        } else {
            auto text = std::make_unique<TOSKLyrics3v2TextField>(id);
            text->LoadFromStream(stream, false);
            FTagList.Add(std::move(text));
        }
    }
}

QByteArray TOSKLyrics3v2Tag::Indications() const
{
    const QString lyrics = GetContentByKey("LYR");
    const bool hasLyrics = !lyrics.isEmpty();
    bool hasTimeStamps = false;
    // Any line holding both "[" and "]" counts as time-stamped, not only a line that starts with a
    // stamp.
    for (const QString& line : lyrics.split('\n'))
        if (line.contains('[') && line.contains(']'))
            hasTimeStamps = true;
    QByteArray flags;
    flags += hasLyrics ? '1' : '0';
    // Example: lyrics "[00:12]Hello" give "110", lyrics without brackets "100", no lyrics "000".
    flags += hasLyrics && hasTimeStamps ? '1' : '0';
    flags += '0';
    return flags;
}

QByteArray TOSKLyrics3v2Tag::SaveToBytes() const
{
    TOSKByteStream tag;
    tag.Write(BeginMarker);
    // "IND" is always written first with a length of three, and any stored "IND" field is skipped
    // below, so the flags always match the current lyrics.
    tag.Write("IND00003" + Indications());
    for (int index = 0; index < FTagList.Count(); ++index) {
        TOSKAbstractTagField* field = FTagList.Items(index);
        // Fields that are not present (an empty text or an image field without images) are not
        // written.
        if (field->Key() == "IND" || !field->GetExists())
            continue;
        TOSKByteStream bytes;
        field->SaveToStream(bytes);
        // Six digits cannot count more; a field that would not fit is left out.
        if (tag.Size() + bytes.Size() > MaxTagSize)
            continue;
        tag.Write(bytes.Data());
    }
    // The size digits count everything written so far, the begin marker included, and exclude the
    // digits and "LYRICS200"; LoadFromStream relies on this.
    tag.Write(QByteArray::number(tag.Size()).rightJustified(SizeDigits, '0'));
    tag.Write(EndMarker);
    return tag.Data();
}

void TOSKLyrics3v2Tag::SaveToStream(QIODevice& AStream)
{
    const QByteArray bytes = SaveToBytes();
    // A short write raises an error that carries the device's error text.
    if (AStream.write(bytes) != bytes.size())
        throw EOSKTagLibraryError(QString("Unable to write the Lyrics3v2 tag: %1").arg(AStream.errorString()));
}

QString TOSKLyrics3v2Tag::GetContentByKey(const QString& AKey) const
{
    TOSKAbstractTagField* field = ItemByKey(AKey);
    if (const auto* text = dynamic_cast<const TOSKAbstractTextField*>(field))
        return text->Content();
    if (const auto* images = dynamic_cast<const TOSKLyrics3v2ImageField*>(field))
        return images->Content();
    return QString();
}

void TOSKLyrics3v2Tag::SetContentByKey(const QString& AKey, const QString& AValue)
{
    for (int index = 0; index < FTagList.Count(); ++index) {
        auto* text = dynamic_cast<TOSKLyrics3v2TextField*>(FTagList.Items(index));
        // The key compares without regard to case, so "lyr" finds an "LYR" field; only Lyrics3v2
        // text fields are searched.
        if (text && text->HasKey(AKey)) {
            text->SetValue(AValue);
            return;
        }
    }
    // A new field's ID is the key converted to Latin-1 and upper case.
    auto added = std::make_unique<TOSKLyrics3v2TextField>(AKey.toLatin1().toUpper());
    added->SetValue(AValue);
    FTagList.Add(std::move(added));
}

QString TOSKLyrics3v2Tag::GetImages() const
{
    const auto* images = dynamic_cast<const TOSKLyrics3v2ImageField*>(ItemByKey("IMG"));
    return images ? images->Content() : QString();
}

void TOSKLyrics3v2Tag::SetImages(const QString& AContent)
{
    auto* images = dynamic_cast<TOSKLyrics3v2ImageField*>(ItemByKey("IMG"));
    if (!images)
        images = static_cast<TOSKLyrics3v2ImageField*>(FTagList.Add(std::make_unique<TOSKLyrics3v2ImageField>()));
    images->SetContent(AContent);
}

void TOSKLyrics3v2Tag::FillFromProperties(TOSKAudioFileAbstractPropertyGetter& AProperties)
{
    SetContentByKey("LYR", AProperties.GetLyrics());
    SetContentByKey("INF", AProperties.GetComment());
    SetContentByKey("AUT", AProperties.GetLyricist());
    SetContentByKey("EAL", AProperties.GetAlbum());
    SetContentByKey("EAR", AProperties.GetArtist());
    SetContentByKey("ETT", AProperties.GetTitle());
}
