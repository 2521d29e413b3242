#pragma once

#include <QByteArray>
#include <QString>

// The single-byte ANSI code page of tag text (ID3v1, 8-bit ID3v2 text): Windows-1252, converted
// through our own table so that the result does not depend on the system's locale.
class TOSKAnsiCodePage
{
public:
    TOSKAnsiCodePage() = delete;

    // One character a byte; zero bytes are kept.
    static QString ToUnicode(const QByteArray& ABytes);
    static QChar ByteToChar(quint8 AByte);
    // One byte a character; a character the code page cannot hold becomes "?".
    static QByteArray FromUnicode(const QString& AText);
};
