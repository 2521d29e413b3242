/*
 * Turns the bytes of a cue sheet file into text. Decode first tries strict UTF-8 and drops a
 * leading byte order mark. Only when that fails does it convert the bytes from a code page through
 * iconv. ReadFile opens the file, refuses anything over the size limit, and passes the whole
 * content to Decode. Every failure comes out as a TCueSheetError.
 */
#include "engine/CueSheetTextUnit.h"

#include "engine/CueSheetUnit.h"

#include <QFile>
#include <QStringDecoder>

#include <cerrno>
#include <iconv.h>
#include <memory>

namespace {

// A sheet is a few kilobytes; anything far larger is no sheet.
constexpr qint64 LargestSheet = 4 * 1024 * 1024;

bool DecodeUTF8(const QByteArray& ABytes, QString& AText)
{
    // Stateless decoding of the whole buffer at once, so hasError reports any invalid sequence
    // anywhere in the bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    AText = decoder.decode(ABytes);
    return !decoder.hasError();
}

// The line of the byte at AOffset, for the refusal.
int LineOf(const QByteArray& ABytes, qsizetype AOffset)
{
    return static_cast<int>(ABytes.left(AOffset).count('\n')) + 1;
}

QString DecodeCodePage(const QByteArray& ABytes, const QString& ACodePage)
{
    const QByteArray codePage = ACodePage.toLatin1();
    iconv_t converter = iconv_open("UTF-8", codePage.constData());
    if (converter == reinterpret_cast<iconv_t>(-1))
        throw TCueSheetError(0, QString("the code page %1 is not known").arg(ACodePage));
    // The unique_ptr only closes the converter on every exit path, including the throws below.
    const std::unique_ptr<void, int (*)(iconv_t)> closer(converter, iconv_close);
    QByteArray input = ABytes;
    // Output room is four bytes per input byte plus slack for the UTF-8 result.
    QByteArray output(ABytes.size() * 4 + 16, '\0');
    char* in = input.data();
    size_t inLeft = static_cast<size_t>(input.size());
    char* out = output.data();
    size_t outLeft = static_cast<size_t>(output.size());
    if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) {
        // in has moved past the bytes converted so far, so offset is the first byte iconv refused;
        // its line and hex value go into the message.
        const qsizetype offset = in - input.data();
        throw TCueSheetError(LineOf(ABytes, offset), QString("the sheet is neither UTF-8 nor %1 text (byte 0x%2)")
                                                         .arg(ACodePage)
                                                         .arg(static_cast<quint8>(ABytes[offset]), 2, 16, QChar('0')));
    }
    // outLeft is the unused tail of the buffer; cutting it leaves exactly the converted UTF-8.
    output.truncate(output.size() - static_cast<qsizetype>(outLeft));
    return QString::fromUtf8(output);
}

} // namespace

QString TCueSheetText::Decode(const QByteArray& ABytes, const QString& ACodePage)
{
    QString text;
    if (DecodeUTF8(ABytes, text))
        return text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
    // The code page is trimmed, and a blank one falls back to DefaultCodePage. The byte order mark
    // check applies only to the UTF-8 path.
    return DecodeCodePage(ABytes, ACodePage.trimmed().isEmpty() ? QString(DefaultCodePage) : ACodePage.trimmed());
}

QString TCueSheetText::ReadFile(const QString& APath, const QString& ACodePage)
{
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly))
        throw TCueSheetError(0, QString("cannot read %1: %2").arg(APath, file.errorString()));
    // The size is checked before readAll, so an oversized file is never loaded.
    if (file.size() > LargestSheet)
        throw TCueSheetError(0, QString("%1 is too large for a cue sheet").arg(APath));
    return Decode(file.readAll(), ACodePage);
}
