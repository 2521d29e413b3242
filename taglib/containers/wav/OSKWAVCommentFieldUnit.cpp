/*
 * Reads and writes single RIFF INFO sub-chunks. Loading decodes the text as UTF-8, falls back to
 * the ANSI code page and trims it. Writing, the size and the existence test all go through
 * WrittenText, which drops empty values and joins the rest into one text. Two id tables decide
 * which ids count as numeric and which ones a rewrite must carry over.
 */
#include "taglib/containers/wav/OSKWAVCommentFieldUnit.h"

#include "taglib/model/OSKAnsiCodePageUnit.h"
#include "taglib/model/OSKAudioFileHelperUnit.h"

#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <iterator>

namespace {

const char* const NumericIds[] = {"ICRD", "TRKN", "IRTD", "DISC", "RELT", "IBPM", "OBSC", "RECY", "QUAL"};

const char* const KnownIds[] = {
    "INAM", "IPRD", "TRKN", "IART", "ICMS", "ICMT", "IGNR", "ICRD", "ISTD", "ICOP", "ISRC", "CATN", "IMED", "ITCH",
    "ISFT", "IMUS", "IWRI", "COND", "BAOR", "PAOS", "IRTD", "SUBT", "ALSU", "FTAR", "DISC", "IBPM", "MOOD", "SITU",
    "PREF", "TMPO", "RELT", "ALBS", "ARTS", "TITS", "BIOG", "OWNE", "IAAR", "SBTR", "LYRI", "ORFN", "ORTI", "ORAR",
    "WART", "WAFL", "ILNG", "OLYR", "TDTG", "QUAL", "ORGY", "ALBI", "WCOM", "CGDE", "IPRO", "WPUB", "WRST", "TIPL",
    "TMCL"};

// Ids are matched ignoring case, so "icrd" counts as "ICRD".
bool IdIn(const QByteArray& AId, const char* const* ABegin, const char* const* AEnd)
{
    return std::any_of(ABegin, AEnd, [&AId](const char* AKnown) {
        return AId.compare(QByteArray(AKnown), Qt::CaseInsensitive) == 0;
    });
}

// Blanks and control characters around the text, the terminating zero byte among them.
QString TrimmedText(const QString& AText)
{
    // Every character up to 0x20 counts as blank, so "  Title\0" becomes "Title".
    qsizetype first = 0, last = AText.size();
    while (first < last && AText[first].unicode() <= 0x20)
        ++first;
    while (last > first && AText[last - 1].unicode() <= 0x20)
        --last;
    return AText.mid(first, last - first);
}

QString DecodeText(const QByteArray& ABytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(ABytes);
    // Any invalid UTF-8 sequence makes the whole text fall back to the ANSI code page.
    return utf8.hasError() ? TOSKAnsiCodePage::ToUnicode(ABytes) : text;
}

} // namespace

TOSKWAVCommentField::TOSKWAVCommentField(const QByteArray& AKey, const QString& AContent)
    : TOSKAbstractTextField(AKey, true)
{
    FContent = AContent;
}

bool TOSKWAVCommentField::GetExists() const
{
    const QString text = WrittenText();
    if (text.isEmpty())
        return false;
    return text != "0" || !IdIn(FKey, std::begin(NumericIds), std::end(NumericIds));
}

void TOSKWAVCommentField::LoadFromStream(TOSKByteStream& AStream, bool AUnsynchronization)
{
    Q_UNUSED(AUnsynchronization);
    FOffsetInStream = AStream.Position();
    FKey = AStream.ReadBytes(4);
    const quint32 size = AStream.ReadU32LE();
    FContent = TrimmedText(DecodeText(AStream.ReadBytes(size)));
    FExists = true;
}

QString TOSKWAVCommentField::WrittenText() const
{
    QStringList values;
    // Content "A\0 \0B " gives the values "A" and "B"; the blank middle value is dropped.
    for (const QString& value : FContent.split(QChar(0))) {
        const QString trimmed = TrimmedText(value);
        if (!trimmed.isEmpty())
            values << trimmed;
    }
    return TOSKAudioFileHelper::ValuesAsOneText(values.join(QChar(0)));
}

QByteArray TOSKWAVCommentField::TextBytes() const
{
    return WrittenText().toUtf8();
}

void TOSKWAVCommentField::SaveToStream(TOSKByteStream& AStream)
{
    const QByteArray text = TextBytes();
    AStream.Write(WrittenKey());
    // The size counts the text and its zero byte; when it is odd, a pad byte follows that the size
    // leaves out. Four text bytes give a size of 5 and 14 bytes in all.
    AStream.WriteLittleEndian32(static_cast<quint32>(text.size() + 1));
    AStream.Write(text);
    AStream.WriteByte(0);
    if ((text.size() + 1) & 1)
        AStream.WriteByte(0);
}

int TOSKWAVCommentField::Size() const
{
    const int textBytes = static_cast<int>(TextBytes().size());
    // Matches SaveToStream: an even text length makes text plus zero odd, so a pad byte is added;
    // 4 or 5 text bytes both take 14.
    return 8 + textBytes + 1 + ((textBytes & 1) == 0 ? 1 : 0);
}

bool TOSKWAVCommentField::IsCopyNeeded() const
{
    // SBTR is in the known ids but is still carried over.
    if (FKey.compare("SBTR", Qt::CaseInsensitive) == 0)
        return true;
    return !IdIn(FKey, std::begin(KnownIds), std::end(KnownIds));
}
