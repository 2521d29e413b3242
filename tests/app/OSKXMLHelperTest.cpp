/*
 * Tests TOSKXMLHelper's escaping. Markup characters and '@' become entities, tabs and control
 * characters are dropped, and other non-ASCII text becomes decimal character references. Line
 * breaks become an escaped br tag, and escaping followed by UnPrepareXMLString gives back the
 * original text.
 */
#include "util/OSKXMLHelperUnit.h"

#include <gtest/gtest.h>

namespace {

TEST(OSKXMLHelper, EscapesMarkupControlAndNonAscii)
{
    EXPECT_EQ(TOSKXMLHelper::PrepareXMLString("Tom & Jerry <live> 'x' \"y\" a@b"),
              "Tom &amp; Jerry &lt;live&gt; &apos;x&apos; &quot;y&quot; a&#64;b");
    EXPECT_EQ(TOSKXMLHelper::PrepareXMLString(QString("a\tb\x01" "c")), "abc");
    EXPECT_EQ(TOSKXMLHelper::PrepareXMLString(QString::fromUtf8("Café €")), "Caf&#233; &#8364;");
    // A character outside the basic plane becomes a single reference, not one for each surrogate
    // half.
    EXPECT_EQ(TOSKXMLHelper::PrepareXMLString(QString::fromUtf8("😀")), "&#128512;");
    // With these flags, the backslash is doubled and the space becomes &#32;.
    EXPECT_EQ(TOSKXMLHelper::PrepareXMLString("C:\\a b", true, false, true), "C:\\\\a&#32;b");
    // A text that holds UTF-8 bytes one per character is decoded first, and the result is ASCII.
    const QString utf8Bytes = QString::fromLatin1(QString::fromUtf8("é").toUtf8());
    EXPECT_EQ(TOSKXMLHelper::PrepareXMLString(utf8Bytes, false, true), "&#233;");
}

TEST(OSKXMLHelper, LineBreaksBecomeEscapedBr)
{
    // Only CR LF becomes the escaped br tag; a lone "\n" stays and the tab is dropped.
    EXPECT_EQ(TOSKXMLHelper::PrepareXMLStringWithBR("one\r\ntwo\nthree\tx"), "one&lt;br/&gt;two\nthreex");
}

TEST(OSKXMLHelper, RoundTrip)
{
    const QString titles[] = {
        "Rock & Roll <Live> at \"Joe's\" @ home",
        QString::fromUtf8("Ünïcødé – 日本語 😀"),
        "literal &amp; and &#64; stay literal",
        "C:\\path\\file",
    };
    for (const QString& title : titles) {
        EXPECT_EQ(TOSKXMLHelper::UnPrepareXMLString(TOSKXMLHelper::PrepareXMLString(title)), title) << title.toStdString();
        // The round trip also holds with the first flag set.
        EXPECT_EQ(TOSKXMLHelper::UnPrepareXMLString(TOSKXMLHelper::PrepareXMLString(title, true)), title) << title.toStdString();
    }
    EXPECT_EQ(TOSKXMLHelper::GetXMLProcessingInstruction(), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
}

} // namespace
