#pragma once

#include <QString>

// Escaping of text written into the program's XML files, which are kept pure ASCII.
class TOSKXMLHelper
{
public:
    TOSKXMLHelper() = delete;

    static QString GetXMLProcessingInstruction();
    static QString PrepareXMLString(const QString& AString, bool AConvertSlash = false,
                                    bool ADecodeUTF8 = false, bool AConvertSpace = false);
    // As PrepareXMLString, but line breaks survive: CR LF pairs become an escaped <br/>.
    static QString PrepareXMLStringWithBR(const QString& AString);
    static QString UnPrepareXMLString(const QString& AString);
};
