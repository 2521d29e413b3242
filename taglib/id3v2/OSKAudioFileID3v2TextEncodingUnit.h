#pragma once

#include "taglib/model/OSKByteStreamUnit.h"

#include <QByteArray>
#include <QString>

// The text encodings of ID3v2 frame bodies: 0 the ANSI code page (Windows-1252), 1 UTF-16 with
// a byte-order mark, 2 UTF-16 big-endian (not supported: such text is left empty), 3 UTF-8.
// The readers take their bytes from the frame body only.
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

    // The text in encoding 0 (ANSI), 1 (FF FE and UTF-16 little-endian) or 3 (UTF-8); a
    // terminated string adds one zero byte (two for UTF-16).
    static QByteArray Encode(const QString& AText, quint8 AEncoding, bool ATerminated);

    static QString TrimRight(const QString& AText);
    // Removes leading and trailing blanks and control characters.
    static QString TrimBlanksAndControls(const QString& AText);
};
