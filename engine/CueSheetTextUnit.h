#pragma once

#include <QByteArray>
#include <QString>

// The text of a cue sheet file. Sheets come in UTF-8 (with or without a byte order mark) or in
// the code page of the program that wrote them: a sheet that is not valid UTF-8 is read in
// ACodePage (the setting "CueSheetCodePage", Windows-1252 when empty), converted by iconv.
class TCueSheetText
{
public:
    TCueSheetText() = delete;

    static constexpr const char* DefaultCodePage = "WINDOWS-1252";

    // Throws TCueSheetError when the bytes are neither UTF-8 nor text of the code page.
    static QString Decode(const QByteArray& ABytes, const QString& ACodePage);
    // Reads and decodes a sheet file; throws TCueSheetError when it cannot be read.
    static QString ReadFile(const QString& APath, const QString& ACodePage);
};
