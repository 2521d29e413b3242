/*
 * Reads and writes the fixed 128-byte ID3v1 record. LoadFromStream takes the stream's last 128
 * bytes and hands them to LoadFromBytes. LoadFromBytes decodes the fixed areas into the seven
 * owned fields and only then links them into FTagList. SaveToBytes builds a fresh record from
 * whichever fields exist. Text passes through the ANSI code page both ways. The key-based getters
 * and setters find a field by key and act only when its kind fits.
 */
#include "taglib/id3v1/OSKAudioFileID3v1TagUnit.h"

#include "taglib/model/OSKAnsiCodePageUnit.h"
#include "taglib/model/OSKAudioFileHelperUnit.h"

namespace {

// Offsets and lengths of the record's areas.
constexpr int TitleOffset = 3;
// Each area starts where the previous one ends: title 3 to 32, artist 33 to 62, album 63 to 92,
// year 93 to 96, comment from 97.
constexpr int ArtistOffset = 33;
constexpr int AlbumOffset = 63;
constexpr int YearOffset = 93;
constexpr int CommentOffset = 97;
constexpr int TextLength = 30;
// In version 1.1 the comment is cut to 28 bytes, leaving byte 125 as a zero marker and byte 126
// for the track.
constexpr int ShortCommentLength = 28;
constexpr int TrackOffset = 126;
constexpr int GenreOffset = 127;

// The area ends at its first zero byte; "Abc" followed by zeros gives "Abc".
QString TextUpToZero(const QByteArray& ARecord, int AOffset, int ALength)
{
    QByteArray area = ARecord.mid(AOffset, ALength);
    const qsizetype zero = area.indexOf('\0');
    if (zero >= 0)
        area.truncate(zero);
    return TOSKAnsiCodePage::ToUnicode(area);
}

void PutText(QByteArray& ARecord, int AOffset, int ALength, const QString& AText)
{
    // Text longer than the area is cut to ALength bytes; replacing exactly that many bytes keeps
    // the record 128 bytes long, and the unused bytes stay zero.
    const QByteArray bytes = TOSKAnsiCodePage::FromUnicode(TOSKAudioFileHelper::ValuesAsOneText(AText)).left(ALength);
    ARecord.replace(AOffset, bytes.size(), bytes);
}

} // namespace

TOSKID3v1Tag::TOSKID3v1Tag()
{
    FName = "ID3v1";
    // An offset of -1 marks a tag not read from any stream.
    FOffsetInStream = -1;
    SetTagIterator(std::make_unique<TAbstractTagIterator>(&FTagList));
    Clear();
}

QString TOSKID3v1Tag::GetVersion() const
{
    return QString("%1.%2").arg(FMajVersion).arg(FMinVersion);
}

int TOSKID3v1Tag::GetSize() const
{
    // An absent tag takes no room; a present one always takes the full record.
    return FExists ? TagSize : 0;
}

void TOSKID3v1Tag::LoadFromStream(QIODevice& AStream, const QString&, qint64, TOSKSeekOrigin)
{
    FTagList.Clear();
    FOffsetInStream = -1;
    FExists = false;
    // A stream shorter than 128 bytes has no record, and the tag stays absent after the reset
    // above.
    const qint64 recordOffset = AStream.size() - TagSize;
    if (recordOffset < 0 || !AStream.seek(recordOffset))
        return;
    LoadFromBytes(AStream.read(TagSize), recordOffset);
}

void TOSKID3v1Tag::LoadFromBytes(const QByteArray& ARecord, qint64 ARecordOffset)
{
    FTagList.Clear();
    FOffsetInStream = -1;
    FExists = false;
    // Anything not exactly 128 bytes, or not starting with "TAG", leaves the tag cleared and
    // absent.
    if (ARecord.size() != TagSize || !ARecord.startsWith("TAG"))
        return;
    FOffsetInStream = static_cast<qint64>(ARecordOffset);
    FTitleField.SetValue(TextUpToZero(ARecord, TitleOffset, TextLength));
    FArtistField.SetValue(TextUpToZero(ARecord, ArtistOffset, TextLength));
    FAlbumField.SetValue(TextUpToZero(ARecord, AlbumOffset, TextLength));
    FYearField.SetValueAsString(TextUpToZero(ARecord, YearOffset, 4).trimmed());
    // A zero 29th comment byte marks version 1.1, with the track number in the 30th.
    if (ARecord.at(CommentOffset + ShortCommentLength) != 0) {
        FMajVersion = 1;
        FMinVersion = 0;
        FCommentField.SetValue(TextUpToZero(ARecord, CommentOffset, TextLength));
        // Version 1.0 has no track, so -1 stands for none.
        FTrackField.SetValue(-1);
    } else {
        FMajVersion = 1;
        FMinVersion = 1;
        FCommentField.SetValue(TextUpToZero(ARecord, CommentOffset, ShortCommentLength));
        const quint8 track = static_cast<quint8>(ARecord.at(TrackOffset));
        // A track byte of 255 is read as no track.
        FTrackField.SetValue(track == 255 ? -1 : track);
    }
    FGenreField.SetGenreIndex(static_cast<quint8>(ARecord.at(GenreOffset)));
    // Fields join the list only after a valid record is read, so the list is empty for an absent
    // tag.
    for (TOSKAbstractTagField* field : std::initializer_list<TOSKAbstractTagField*>{
             &FTitleField, &FArtistField, &FAlbumField, &FYearField, &FCommentField, &FTrackField, &FGenreField})
        FTagList.AddReference(field);
    FExists = true;
}

QByteArray TOSKID3v1Tag::SaveToBytes() const
{
    QByteArray record(TagSize, '\0');
    record.replace(0, 3, "TAG");
    if (FTitleField.GetExists())
        PutText(record, TitleOffset, TextLength, FTitleField.Content());
    if (FArtistField.GetExists())
        PutText(record, ArtistOffset, TextLength, FArtistField.Content());
    if (FAlbumField.GetExists())
        PutText(record, AlbumOffset, TextLength, FAlbumField.Content());
    if (FYearField.GetExists())
        PutText(record, YearOffset, 4, QString::number(FYearField.Content()));
    // An existing track selects the 1.1 layout: a 28-byte comment, byte 125 left zero and the
    // track in byte 126.
    if (FTrackField.GetExists()) {
        if (FCommentField.GetExists())
            PutText(record, CommentOffset, ShortCommentLength, FCommentField.Content());
        record[TrackOffset] = static_cast<char>(FTrackField.Content() & 0xFF);
    } else if (FCommentField.GetExists()) {
        PutText(record, CommentOffset, TextLength, FCommentField.Content());
    }
    // The genre byte is always written; with no genre it is 255.
    record[GenreOffset] = static_cast<char>(FGenreField.GenreIndex());
    return record;
}

void TOSKID3v1Tag::SaveToStream(QIODevice& AStream)
{
    // Writes the record at the stream's current position, without seeking to the end.
    AStream.write(SaveToBytes());
}

// The const_cast lets const getters and non-const setters share one lookup; the first field whose
// key matches wins.
TOSKAbstractTagField* TOSKID3v1Tag::FieldByKey(const QString& AKey) const
{
    for (const TOSKAbstractTagField* field : std::initializer_list<const TOSKAbstractTagField*>{
             &FTitleField, &FArtistField, &FAlbumField, &FYearField, &FCommentField, &FTrackField, &FGenreField})
        if (field->HasKey(AKey))
            return const_cast<TOSKAbstractTagField*>(field);
    return nullptr;
}

// The genre field is a text field, so its name is returned, not its index; an unknown key gives an
// empty string.
QString TOSKID3v1Tag::GetContentByKey(const QString& AKey) const
{
    const TOSKAbstractTagField* field = FieldByKey(AKey);
    if (auto text = dynamic_cast<const TOSKAbstractTextField*>(field))
        return text->Content();
    if (auto value = dynamic_cast<const TOSKAbstractValueField*>(field))
        return QString::number(value->Content());
    return QString();
}

// Only the year and track give a number; other keys, the genre included, give -1.
int TOSKID3v1Tag::GetContentByKeyAsInteger(const QString& AKey) const
{
    if (auto value = dynamic_cast<const TOSKAbstractValueField*>(FieldByKey(AKey)))
        return value->Content();
    return -1;
}

bool TOSKID3v1Tag::TagIsEmpty() const
{
    return !FTitleField.GetExists() && !FArtistField.GetExists() && !FAlbumField.GetExists()
        && !FYearField.GetExists() && !FCommentField.GetExists() && !FTrackField.GetExists()
        && !FGenreField.GetExists();
}

// Only text fields accept a text value; setting the genre by name also updates its index, while
// year and track keys are ignored here.
void TOSKID3v1Tag::SetContentByKey(const QString& AKey, const QString& AValue)
{
    if (auto text = dynamic_cast<TOSKAbstractTextField*>(FieldByKey(AKey)))
        text->SetValue(AValue);
}

void TOSKID3v1Tag::SetContentByKeyAsInteger(const QString& AKey, int AValue)
{
    if (auto value = dynamic_cast<TOSKAbstractValueField*>(FieldByKey(AKey)))
        value->SetValue(AValue);
}

// Leaves every field absent: 255 for the genre and -1 for year and track mark no value.
void TOSKID3v1Tag::Clear()
{
    for (TOSKID3v1TextField* text : {&FTitleField, &FArtistField, &FAlbumField, &FCommentField})
        text->SetValue(QString());
    FGenreField.SetGenreIndex(255);
    FYearField.SetValue(-1);
    FTrackField.SetValue(-1);
    FTagList.Clear();
    FExists = false;
    FOffsetInStream = -1;
}
