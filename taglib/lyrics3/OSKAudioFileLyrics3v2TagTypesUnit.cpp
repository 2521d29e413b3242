/*
 * Reads and writes Lyrics3v2 fields. Each field is written as a three-byte ID, a five-digit
 * decimal length and that many bytes of UTF-8, and reading starts at the length digits.
 * ReadLyrics3v2FieldValue and WriteLyrics3v2Field do the framing for both field types. The text
 * field keeps its value as one string. The image field parses its value into filename, description
 * and timestamp items and rebuilds its text from that list, so the list decides its existence and
 * output.
 */
#include "taglib/lyrics3/OSKAudioFileLyrics3v2TagTypesUnit.h"

#include "taglib/model/OSKAudioFileHelperUnit.h"
#include "util/OSKXMLHelperUnit.h"

#include <QStringList>

#include <algorithm>

namespace {

// The longest prefix of AText whose UTF-8 form fits AMaxBytes, so that no character is split.
QByteArray Utf8Within(const QString& AText, int AMaxBytes)
{
    // Example: with room for 5 bytes, "abcdé" needs 6. The cut at 5 lands on the second byte of é,
    // steps back to 4 and gives "abcd".
    QByteArray bytes = AText.toUtf8();
    if (bytes.size() <= AMaxBytes)
        return bytes;
    qsizetype end = AMaxBytes;
    // Step back over continuation bytes (10xxxxxx) to the start of the cut character.
    while (end > 0 && (static_cast<quint8>(bytes.at(end)) & 0xC0) == 0x80)
        --end;
    bytes.truncate(end);
    return bytes;
}

} // namespace

bool ReadLyrics3v2FieldValue(TOSKByteStream& AStream, QByteArray& AValue)
{
    // A short read or any non-digit, including a sign or a blank, rejects the field and leaves
    // AValue untouched; the stream has already moved past the bytes read.
    const QByteArray digits = AStream.ReadBytes(5);
    if (digits.size() != 5 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const int length = digits.toInt();
    // The stream holds only the tag, so a length beyond it yields what is there.
    AValue = AStream.ReadBytes(length);
    return true;
}

void WriteLyrics3v2Field(TOSKByteStream& AStream, const QByteArray& AID, const QString& AValue)
{
    // A value over Lyrics3v2MaxFieldBytes is cut at a character boundary, and the written length
    // is that of the cut bytes.
    const QByteArray value = Utf8Within(AValue, Lyrics3v2MaxFieldBytes);
    AStream.Write(AID.left(3));
    // The length is zero-padded to five digits, so a 42-byte value is written as "00042".
    AStream.Write(QByteArray::number(value.size()).rightJustified(5, '0'));
    AStream.Write(value);
}

// --- TOSKLyrics3v2TextField

TOSKLyrics3v2TextField::TOSKLyrics3v2TextField(const QByteArray& AKey, bool AExists)
    : TOSKAbstractTextField(AKey, AExists)
{
}

void TOSKLyrics3v2TextField::LoadFromStream(TOSKByteStream& AStream, bool)
{
    // The offset is taken before the length digits are read.
    FOffsetInStream = static_cast<qint64>(AStream.Position());
    QByteArray value;
    // A malformed length leaves the earlier content in place.
    if (ReadLyrics3v2FieldValue(AStream, value))
        FContent = QString::fromUtf8(value);
}

void TOSKLyrics3v2TextField::SaveToStream(TOSKByteStream& AStream)
{
    WriteLyrics3v2Field(AStream, FKey, FContent);
}

// --- TOSKLyrics3v2ImageField

TOSKLyrics3v2ImageField::TOSKLyrics3v2ImageField(const QByteArray& AKey, bool AExists)
    : TOSKAbstractTagField(AKey, AExists)
{
}

bool TOSKLyrics3v2ImageField::GetExists() const
{
    return !FLinkedImageList.empty();
}

void TOSKLyrics3v2ImageField::Clear()
{
    FLinkedImageList.clear();
    FContent.clear();
}

void TOSKLyrics3v2ImageField::LoadFromStream(TOSKByteStream& AStream, bool)
{
    FOffsetInStream = static_cast<qint64>(AStream.Position());
    QByteArray value;
    if (ReadLyrics3v2FieldValue(AStream, value))
        SetContent(QString::fromUtf8(value).trimmed());
}

void TOSKLyrics3v2ImageField::SaveToStream(TOSKByteStream& AStream)
{
    // Writes the text that Content() rebuilds from the list, passed through ValuesAsOneText,
    // rather than FContent as stored.
    WriteLyrics3v2Field(AStream, FKey, TOSKAudioFileHelper::ValuesAsOneText(Content()));
}

void TOSKLyrics3v2ImageField::SetContent(const QString& AContent)
{
    FContent = AContent;
    FLinkedImageList.clear();
    // Blank text leaves the list empty, so the field reads as absent.
    if (AContent.trimmed().isEmpty())
        return;
    QString text = AContent;
    // Line ends are unified so that CR LF, CR and LF all split the same way.
    text.replace("\r\n", "\n").replace('\r', '\n');
    for (const QString& line : text.split('\n')) {
        // Missing parts become empty strings through QStringList::value. For example,
        // "a.jpg||Cover" gives filename "a.jpg", description "Cover" and no timestamp.
        const QStringList parts = line.split("||");
        TInternalLyrics3ImageItem item;
        item.Filename = parts.value(0);
        item.Description = parts.value(1);
        item.TimeStamp = parts.value(2);
        FLinkedImageList.push_back(item);
    }
}

QString TOSKLyrics3v2ImageField::Content() const
{
    QStringList lines;
    for (const TInternalLyrics3ImageItem& item : FLinkedImageList) {
        // Items without a filename are left out of the rebuilt text.
        if (item.Filename.isEmpty())
            continue;
        QString line = item.Filename + "||";
        // An empty or "[00:00]" timestamp is omitted, so "a.jpg", "Cover" and "[00:00]" give
        // "a.jpg||Cover".
        if (!item.TimeStamp.isEmpty() && item.TimeStamp != "[00:00]")
            line += item.Description + "||" + item.TimeStamp;
        else
            line += item.Description;
        lines << line;
    }
    QString content = lines.join("\r\n");
    qsizetype end = content.size();
    // Trailing characters with codes up to 32, which are blanks and control characters, are
    // trimmed from the joined text.
    while (end > 0 && content.at(end - 1).unicode() <= 32)
        --end;
    content.truncate(end);
    return content;
}

QString TOSKLyrics3v2ImageField::ToString() const
{
    return QString("Key: %1, Content: %2, Class: %3, Exists: %4")
        .arg(QString::fromLatin1(FKey), Content(), ClassName(), BooleanText(GetExists()));
}

QString TOSKLyrics3v2ImageField::ToXML() const
{
    if (!GetExists())
        return QString();
    return QString("  <TagField name=\"%1\" content=\"%2\"/>")
        .arg(QString::fromLatin1(FKey).toUpper(), TOSKXMLHelper::PrepareXMLString(Content()));
}
