/*
 * Turns text into a pure-ASCII escaped form for the program's XML files and turns it back. Both
 * Prepare methods escape markup first and then pass the result through ToAscii, so the '&' of each
 * numeric reference that ToAscii adds is never escaped again. UnPrepareXMLString undoes the named
 * references, then the numeric ones, and replaces &amp; last, so the literal text "&lt;" comes
 * back as "&lt;" and not as "<". Pure ASCII output also fits the ISO-8859-1 declaration.
 */
#include "util/OSKXMLHelperUnit.h"

#include <QRegularExpression>

namespace {

enum class LineBreaks { Drop, Keep };

QString EscapeMarkup(QString AText)
{
    // '&' goes first so that the '&' of the references added after it is not escaped again.
    AText.replace('&', "&amp;");
    AText.replace('<', "&lt;");
    AText.replace('>', "&gt;");
    AText.replace('\'', "&apos;");
    AText.replace('"', "&quot;");
    AText.replace('@', "&#64;");
    return AText;
}

// Drops control characters (CR and LF survive with LineBreaks::Keep) and turns every
// character above 127 into a numeric reference of its code point.
QString ToAscii(const QString& AText, LineBreaks ALineBreaks)
{
    QString result;
    result.reserve(AText.size());
    // Working on code points gives one reference per character, even outside the BMP: "é" becomes
    // "&#233;" and U+1F600 becomes "&#128512;".
    for (const char32_t codePoint : AText.toUcs4()) {
        const bool lineBreak = codePoint == '\r' || codePoint == '\n';
        // Tab and the other control characters are always dropped; CR and LF are dropped unless
        // kept.
        if (codePoint < 32 && !(lineBreak && ALineBreaks == LineBreaks::Keep))
            continue;
        if (codePoint > 127)
            result += QString("&#%1;").arg(static_cast<quint32>(codePoint));
        else
            result += QChar(static_cast<char16_t>(codePoint));
    }
    return result;
}

QString UnescapeNumericReferences(const QString& AText)
{
    static const QRegularExpression reference(QStringLiteral("&#(\\d{1,7});"));
    QString result;
    qsizetype last = 0;
    for (const QRegularExpressionMatch& match : reference.globalMatch(AText)) {
        const uint code = match.capturedView(1).toUInt();
        const bool control = code < 32 && code != 10 && code != 13;
        // Only controls other than LF and CR, and code points above 127 that are neither
        // surrogates nor beyond 0x10FFFF, are decoded; any other reference (such as "&#55296;")
        // stays as text.
        const bool upper = code > 127 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        if (!control && !upper)
            continue;
        result += AText.mid(last, match.capturedStart() - last);
        const char32_t codePoint = code;
        result += QString::fromUcs4(&codePoint, 1);
        last = match.capturedEnd();
    }
    result += AText.mid(last);
    return result;
}

} // namespace

QString TOSKXMLHelper::GetXMLProcessingInstruction()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
}

QString TOSKXMLHelper::PrepareXMLString(const QString& AString, bool AConvertSlash, bool ADecodeUTF8,
                                        bool AConvertSpace)
{
    // A text handed in as UTF-8 bytes (one byte per character) is decoded first.
    const QString text = ADecodeUTF8 ? QString::fromUtf8(AString.toLatin1()) : AString;
    QString result = ToAscii(EscapeMarkup(text), LineBreaks::Drop);
    if (AConvertSlash)
        result.replace("\\", "\\\\");
    if (AConvertSpace)
        result.replace(' ', "&#32;");
    return result;
}

QString TOSKXMLHelper::PrepareXMLStringWithBR(const QString& AString)
{
    QString result = ToAscii(EscapeMarkup(AString), LineBreaks::Keep);
    // Only CR LF pairs become the break; a lone CR or LF stays as a raw character. The break is
    // written pre-escaped because the markup was escaped before this step.
    result.replace("\r\n", "&lt;br/&gt;");
    return result;
}

QString TOSKXMLHelper::UnPrepareXMLString(const QString& AString)
{
    QString result = AString;
    result.replace("&lt;", "<");
    result.replace("&gt;", ">");
    result.replace("&apos;", "'");
    result.replace("&quot;", "\"");
    result.replace("&#64;", "@");
    result = UnescapeNumericReferences(result);
    result.replace("&amp;", "&");
    result.replace("\\\\", "\\");
    return result;
}
