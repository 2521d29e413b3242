/*
 * Handles the standard text frames: reading the encoded body, cleaning the value, writing it and
 * exporting it. ReadBody calls ReadEncodedText, which dispatches on the encoding byte and can
 * re-read the body when the result looks like mis-stored UTF-16. List frames keep their
 * zero-separated entries, other frames have their values cleaned, and TBPM is normalised and
 * trimmed. SaveToStream may rename TDRC or extend TBPM before the base class writes the frame.
 * ToXML turns genres, lists and track numbers into readable text with the help of TranslateGenre.
 */
#include "taglib/id3v2/frames/OSKAudioFileID3v2TextFrameUnit.h"

#include "taglib/model/OSKAudioFileHelperUnit.h"
#include "taglib/id3v2/OSKAudioFileID3v2TextEncodingUnit.h"
#include "taglib/model/genre_class.h"
#include "util/OSKXMLHelperUnit.h"

#include <QSet>
#include <QStringList>

namespace {

using Enc = TID3v2TextEncoding;

// Reports whether the whole text parses as an int. AValue receives the parsed value even on
// failure, and QString::toInt sets that value to 0.
bool IsInteger(const QString& AText, int* AValue = nullptr)
{
    bool ok = false;
    const int value = AText.toInt(&ok);
    if (AValue)
        *AValue = value;
    return ok;
}

// Keeps, in their original order, the characters that the predicate does not reject.
QString WithoutCharacters(const QString& AText, bool (*ADrop)(char16_t))
{
    QString result;
    result.reserve(AText.size());
    for (const QChar character : AText)
        if (!ADrop(character.unicode()))
            result += character;
    return result;
}

// A list frame's entries are separated by zero characters.
bool IsListFrame(const QByteArray& AKey)
{
    return AKey == "TMCL" || AKey == "TIPL";
}

// Each value of a UTF-16 list may begin with a byte-order mark of its own; the pairs keep their
// empty members, so only the marks go.
QString WithoutValueMarks(const QString& AText)
{
    // Splitting on zero characters keeps empty entries, so the rejoined text has the same shape
    // with only the leading marks gone.
    QStringList values = AText.split(QChar(0));
    for (QString& value : values)
        if (value.startsWith(QChar(0xFEFF)))
            value.remove(0, 1);
    return values.join(QChar(0));
}

} // namespace

TOSKID3v2TextField::TOSKID3v2TextField(const QByteArray& AKey, const QString& AContent)
    : TOSKID3v2BaseTagField(AKey), FContent(AContent)
{
}

bool TOSKID3v2TextField::IsTextFrameID(const QByteArray& AKey)
{
    static const QSet<QByteArray> ids = {
        "TALB", "TBPM", "TCOM", "TCON", "TCOP", "TCMP", "TDEN", "TDLY", "TDOR", "TDRC", "TDRL", "TDTG",
        "TENC", "TEXT", "TFLT", "TIPL", "TIT1", "TIT2", "TIT3", "TKEY", "TLAN", "TLEN", "TMCL", "TMED",
        "TMOO", "TOAL", "TOFN", "TOLY", "TOPE", "TOWN", "TPE1", "TPE2", "TPE3", "TPE4", "TPOS", "TPRO",
        "TPUB", "TRCK", "TRSN", "TRSO", "TSOA", "TSOP", "TSOT", "TSRC", "TSSE", "TSST", "TSO2", "TSTU"};
    return ids.contains(AKey);
}

void TOSKID3v2TextField::ReadBody(TOSKByteStream& ABody)
{
    // A frame with no body is left untouched, so content set earlier stays.
    if (FFrameSize <= 0)
        return;
    // Several values stay apart (zero-separated) so that every destination can keep them so.
    FContent = IsListFrame(FKey) ? WithoutValueMarks(ReadEncodedText(ABody)) : Enc::CleanValues(ReadEncodedText(ABody));
    // Blanks and line breaks around a text are the writer's and are kept; around a tempo they
    // mean nothing.
    if (FKey == "TBPM")
        NormaliseBPM();
    // This runs after NormaliseBPM, so the trim applies to the normalised tempo; all other frames
    // only lose their terminators.
    FContent = FKey == "TBPM" ? Enc::TrimBlanksAndControls(FContent) : Enc::WithoutTerminators(FContent);
}

QString TOSKID3v2TextField::ReadEncodedText(TOSKByteStream& ABody)
{
    const int encoding = ABody.ReadByte();
    const qint64 textStart = ABody.Position();
    // The text length is taken from the frame size minus the encoding byte, not from what remains
    // in the stream.
    const qint64 textLength = FFrameSize - 1;
    QString text;
    switch (encoding) {
    case Enc::teANSI:
        FTextEncoding = Enc::teANSI;
        text = Enc::ReadFixedAnsi(ABody, textLength);
        break;
    case Enc::teUTF16: {
        FTextEncoding = Enc::teUTF16;
        // The first two bytes are examined before reading. Text with either byte-order mark is
        // decoded as UTF-16; anything else is read as 8-bit text, and the characters the lambda
        // rejects are removed.
        const QByteArray bom = ABody.PeekBytes(2);
        if (textLength <= 0)
            return QString();
        if (bom == "\xFF\xFE" || bom == "\xFE\xFF")
            return Enc::ReadFixedUTF16(ABody, textLength);
        // Big-endian text without a byte-order mark: dropping the zero high bytes recovers it.
        return WithoutCharacters(Enc::ReadFixedAnsi(ABody, textLength),
                                 [](char16_t c) { return c == 0 || c >= 250; });
    }
    case Enc::teUTF16BE:
        FTextEncoding = Enc::teUTF16BE;
        return Enc::ReadFixedUTF16BE(ABody, textLength);
    case Enc::teUTF8:
        FTextEncoding = Enc::teUTF8;
        text = Enc::ReadFixedUTF8(ABody, textLength);
        break;
    default:
        // An unknown encoding byte skips the text and gives empty content, and the field records
        // its encoding as unsupported.
        FTextEncoding = Enc::teUnsupported;
        ABody.Skip(textLength);
        return QString();
    }
    // Only the ANSI and UTF-8 reads reach this check, because the UTF-16 branches return early.
    if (LooksLikeMisreadUTF16(text)) {
        // The re-read starts four bytes into the text. It undoes unsynchronisation on the
        // remaining FFrameSize - 5 bytes and decodes them as UTF-16, replacing the first reading.
        ABody.Seek(textStart + 4);
        TOSKByteStream restored(RemoveUnsynchronisation(ABody.ReadBytes(FFrameSize - 5)));
        text = Enc::ReadFixedUTF16(restored, restored.Size());
    }
    return text;
}

bool TOSKID3v2TextField::LooksLikeMisreadUTF16(const QString& AText)
{
    return AText.size() > 6 && AText.at(0) == QChar(0) && AText.at(1) == QChar(0) && AText.at(3) == QChar(1)
        && AText.at(4) == QChar(0xFF) && AText.at(5) == QChar(0) && AText.at(6) == QChar(0xFE);
}

void TOSKID3v2TextField::NormaliseBPM()
{
    // Traces: "120.5" keeps "120", and "12000" (no dot, more than three characters) loses its last
    // two characters to become "120". " 95 " is left as it is here and trimmed later by ReadBody,
    // while "fast" becomes empty.
    const qsizetype dot = FContent.indexOf('.');
    if (dot < 0) {
        const QString trimmed = Enc::TrimBlanksAndControls(FContent);
        if (!IsInteger(trimmed))
            FContent = QString(); // no tempo rather than an invented one of 0
        else if (trimmed.size() > 3)
            FContent = trimmed.left(trimmed.size() - 2);
        return;
    }
    int beats = 0;
    const QString whole = FContent.left(dot);
    // A zero or non-numeric whole part leaves the dotted text unchanged; GetExists then reports
    // the tempo as absent, as with "0.5".
    if (IsInteger(whole, &beats) && beats > 0)
        FContent = whole;
}

bool TOSKID3v2TextField::GetExists() const
{
    if (FKey == "TBPM") {
        int beats = 0;
        return IsInteger(FContent, &beats) && beats > 0;
    }
    return !FContent.isEmpty();
}

void TOSKID3v2TextField::UpdateFrameSize(TID3v2TagModes ATagModes)
{
    FFrameSize = static_cast<int>(BodyBytes(ATagModes).size());
}

void TOSKID3v2TextField::SaveToStream(TOSKByteStream& AStream, TID3v2TagModes ATagModes)
{
    // Both changes alter the field itself, so the new key and the extra digits remain after the
    // save. For example, "120" is saved as "12000", which NormaliseBPM turns back into "120" on
    // the next read.
    if (FKey == "TDRC" && !ATagModes.testFlag(tmSaveID3v24))
        FKey = "TYER";
    if (FKey == "TBPM" && ATagModes.testFlag(tmSavePCDJBPM))
        FContent = Enc::TrimBlanksAndControls(FContent) + "00";
    TOSKID3v2BaseTagField::SaveToStream(AStream, ATagModes);
}

QByteArray TOSKID3v2TextField::BodyBytes(TID3v2TagModes ATagModes) const
{
    // The encoding is chosen from the content for these modes, and the value is written without a
    // terminator.
    const quint8 encoding = WrittenEncoding(ATagModes, {FContent});
    return QByteArray(1, static_cast<char>(encoding)) + Enc::Encode(FContent, encoding, false);
}

QString TOSKID3v2TextField::ToString() const
{
    return QString("Key: %1, Content: %2, Class: %3, Exists: %4")
        .arg(QString::fromLatin1(FKey), FContent, ClassName(), BooleanText(GetExists()));
}

QString TOSKID3v2TextField::ToXML() const
{
    if (!GetExists())
        return QString();
    QString content;
    // TCON is exported as translated genre text and list frames as one entry per line. TRCK
    // becomes current/total, with a negative part shown as 0, and every other frame is escaped as
    // it is.
    if (FKey == "TCON") {
        content = TOSKXMLHelper::PrepareXMLString(TranslateGenre(FContent));
    } else if (IsListFrame(FKey)) {
        QString lines = FContent;
        // Zero separators become CR LF, so PrepareXMLStringWithBR receives one line per entry.
        lines.replace(QChar(0), "\r\n");
        content = TOSKXMLHelper::PrepareXMLStringWithBR(lines);
    } else if (FKey == "TRCK") {
        const TOSKAudioFileTrackRecord track = TOSKAudioFileHelper::SplitTrackIntoParts(FContent);
        content = QString("%1/%2").arg(std::max(track.Current, 0)).arg(std::max(track.Total, 0));
    } else {
        content = TOSKXMLHelper::PrepareXMLString(FContent);
    }
    return QString("  <TagField name=\"%1\" content=\"%2\"/>").arg(QString::fromLatin1(FKey), content);
}

QString TranslateGenre(const QString& AGenre)
{
    const TGenreObject genres;
    // Text that does not start with "(" is translated when it is a number within the genre list's
    // range; otherwise it is returned trimmed.
    if (!AGenre.startsWith('(')) {
        // Version 2.4 writers store a genre of the ID3v1 list as its bare number ("35").
        const QString trimmed = Enc::TrimBlanksAndControls(AGenre);
        int number = -1;
        if (IsInteger(trimmed, &number) && number >= 0 && number <= genres.GetMax())
            return genres.GetGenre(number);
        return trimmed;
    }
    QStringList parts;
    qsizetype position = 0;
    QString rest;
    // This loop consumes each leading parenthesised group. Integers become names through GetGenre,
    // and other inner text such as "Fun" is kept as it is.
    while (position < AGenre.size() && AGenre.at(position) == '(') {
        const qsizetype close = AGenre.indexOf(')', position);
        // An unclosed "(" stops the parsing, and everything from it onward is appended verbatim
        // after the names.
        if (close < 0) {
            rest = AGenre.mid(position);
            position = AGenre.size();
            break;
        }
        const QString inner = AGenre.mid(position + 1, close - position - 1);
        int number = 0;
        parts << (IsInteger(inner, &number) ? genres.GetGenre(number) : inner);
        position = close + 1;
    }
    QString result = parts.join(", ");
    if (!rest.isEmpty()) {
        result += rest;
    } else {
        const QString after = AGenre.mid(position);
        const auto comparable = [](QString AText) { return AText.remove(',').trimmed(); };
        // Trailing text that repeats the joined names, ignoring commas and surrounding blanks,
        // replaces them instead of doubling them. For example, "(Fun)Fun" gives "Fun", not
        // "FunFun".
        if (comparable(after).compare(comparable(result), Qt::CaseSensitive) == 0 && !comparable(after).isEmpty())
            result = after;
        else
            result += after;
    }
    result = Enc::TrimBlanksAndControls(result);
    // A comma left dangling at the end by the join or the appended text is dropped.
    if (result.endsWith(','))
        result.chop(1);
    return result;
}

QString TranslateMedia(const QString& AMedia)
{
    return AMedia;
}
