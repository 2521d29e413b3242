#pragma once

#include "taglib/model/OSKByteStreamUnit.h"

#include <QByteArray>
#include <QString>

// The text encodings of ID3v2 frame bodies: 0 ISO-8859-1 (read tolerantly as Windows-1252, as
// older Windows taggers wrote it), 1 UTF-16 with a byte-order mark, 2 UTF-16 big-endian without
// one, 3 UTF-8. The readers take their bytes from the frame body only.
class TID3v2TextEncoding
{
public:
    static constexpr quint8 teANSI = 0;
    static constexpr quint8 teUTF16 = 1;
    static constexpr quint8 teUTF16BE = 2;
    static constexpr quint8 teUTF8 = 3;
    static constexpr quint8 teUnsupported = 255;

    TID3v2TextEncoding() = delete;

    // ACount bytes, one character a byte; zero bytes are kept.
    static QString ReadFixedAnsi(TOSKByteStream& AStream, qint64 ACount);
    // Bytes up to and including the first zero byte; trailing blanks and controls removed.
    static QString ReadTerminatedAnsi(TOSKByteStream& AStream);
    static QString ReadTerminatedUTF8(TOSKByteStream& AStream);
    // A byte-order mark, then 16-bit units up to and including a zero unit; trailing blanks removed.
    static QString ReadTerminatedUTF16(TOSKByteStream& AStream);
    // ACount bytes: a byte-order mark, then whole 16-bit units in the order it gives; any other
    // first pair gives the empty text.
    static QString ReadFixedUTF16(TOSKByteStream& AStream, qint64 ACount);
    static QString ReadFixedUTF8(TOSKByteStream& AStream, qint64 ACount);
    // Encoding 2: big-endian 16-bit units without a byte-order mark.
    static QString ReadTerminatedUTF16BE(TOSKByteStream& AStream);
    static QString ReadFixedUTF16BE(TOSKByteStream& AStream, qint64 ACount);

    // Whether the text needs encoding 1: a character outside ISO-8859-1, or one of the C1 range
    // (U+0080 to U+009F), which readers show as control characters under encoding 0.
    static bool NeedsUnicode(const QString& AText);

    // The text in encoding 0 (ISO-8859-1), 1 (FF FE and UTF-16 little-endian) or 3 (UTF-8); a
    // terminated string adds one zero byte (two for UTF-16). Under encoding 1 every value of a
    // zero-separated list gets its own byte-order mark, as readers decode each value alone.
    static QByteArray Encode(const QString& AText, quint8 AEncoding, bool ATerminated);

    // A zero-separated list of values as readers keep it: each value's own byte-order mark
    // removed (a swapped one swaps the value), empty values (terminators) dropped. Blanks and
    // line breaks stay as the writer gave them: they are part of the value.
    static QString CleanValues(const QString& AText);

    static QString TrimRight(const QString& AText);
    // Removes the zero characters that end a text (its terminators), nothing else.
    static QString WithoutTerminators(const QString& AText);
    // Removes leading and trailing blanks and control characters.
    static QString TrimBlanksAndControls(const QString& AText);
};
