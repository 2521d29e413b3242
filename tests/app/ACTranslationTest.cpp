/*
 * Tests the translation engine from outside. It loads a native language file and an optional
 * second language file, looks up numbered strings by category with fallback to the native text,
 * and applies a form's captions, hints, items, columns and named Qt properties to a window's
 * children by object name. It also runs handlers when a language is loaded. The fixture writes
 * both XML files into the test's private home before each test, so every engine below reads the
 * same pair. The language manager's display-name read and the XML parser's tree and error
 * reporting are checked here too.
 */
#include "AppTestEnvironment.h"

#include "util/ACTranslationUnit.h"
#include "util/LanguageManagerUnit.h"
#include "util/xmlParserMSUnit.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace TestSupport;

namespace {

// The native file has two forms and three categories. MiscStrings has indexes 1, 12 and 13 only,
// so index 50 finds nothing and 12 exists only here.
const QByteArray NativeXML = R"(<?xml version="1.0" encoding="UTF-8"?>
<language>
  <metadata><name>English</name><author>Test</author><language>English</language><modified>x</modified></metadata>
  <forms>
    <form name="TOptionsForm" caption="Options" hint="Program options">
      <objects>
        <object name="OKButton"><attributes><Caption>OK</Caption></attributes></object>
        <object name="InfoLabel"><attributes><Caption>Native info</Caption></attributes></object>
      </objects>
    </form>
    <form name="TOtherForm" caption="Other window">
      <objects>
        <object name="OKButton"><attributes><Caption>Fine</Caption></attributes></object>
      </objects>
    </form>
  </forms>
  <categories>
    <category name="MiscStrings">
      <string index="1">one</string>
      <string index="12">twelve</string>
      <string index="13">thirteen</string>
    </category>
    <category name="Formats"><string index="1">MPEG Audio</string></category>
    <category name="MP3AXSL"><string index="0">Report</string><string index="1">Overview &amp; more</string></category>
  </categories>
</language>
)";

// The German file addresses TOptionsForm alone. NotInTheWindow names no widget and NoSuchProperty
// names no Qt property, so both must be passed over without failing the rest. FileList gives three
// column captions for a five-column header.
const QByteArray GermanXML = R"(<?xml version="1.0" encoding="UTF-8"?>
<language>
  <metadata><name>Deutsch</name><author>Test</author><language>Deutsch</language><modified>x</modified></metadata>
  <forms>
    <form name="TOptionsForm" caption="Optionen" hint="Programmoptionen">
      <objects>
        <object name="SaveAction" action="true"><attributes><Caption>Speichern</Caption><Hint>Speichert alles</Hint></attributes></object>
        <object name="OKButton"><attributes><Caption>Übernehmen</Caption><Hint>Schließt das Fenster</Hint><NoSuchProperty>x</NoSuchProperty></attributes></object>
        <object name="NotInTheWindow"><attributes><Caption>ignoriert</Caption></attributes></object>
        <object name="ModeBox"><attributes><items><item>Eins</item><item>Zwei</item></items></attributes></object>
        <object name="Pages"><attributes><items><item>Erste Seite</item><item>Zweite Seite</item></items></attributes></object>
        <object name="FileList"><attributes><columns><column>Datei</column><column>Künstler</column><column>Titel</column></columns></attributes></object>
        <object name="Enabled"><attributes><Enabled>false</Enabled></attributes></object>
      </objects>
    </form>
  </forms>
  <categories>
    <category name="MiscStrings">
      <string index="1">eins</string>
      <string index="13">dreizehn</string>
      <string index="99">neunundneunzig</string>
    </category>
  </categories>
</language>
)";

// Adds the two language files to the private home of AppTestEnvironment.
class ACTranslation : public AppTestEnvironment
{
protected:
    void SetUp() override
    {
        AppTestEnvironment::SetUp();
        // ASSERT inside SetUp ends the test before its body when a file cannot be written.
        ASSERT_TRUE(WriteFile(Native(), NativeXML));
        ASSERT_TRUE(WriteFile(German(), GermanXML));
    }
    // Both files sit in the same Languages folder, which the missing-file tests below also use.
    QString Native() const { return Home() + "/Languages/native.xml"; }
    QString German() const { return Home() + "/Languages/german.xml"; }
};

// A window with the named parts the language files above address.
struct TOptionsWindow
{
    // Window is declared first, so it is built before the widgets that take it as parent. Qt then
    // deletes those children with it.
    QDialog Window;
    QPushButton* OK = new QPushButton("OK-original", &Window);
    QLabel* Info = new QLabel("Info-original", &Window);
    QComboBox* Mode = new QComboBox(&Window);
    QTabWidget* Pages = new QTabWidget(&Window);
    QTreeWidget* Files = new QTreeWidget(&Window);
    QAction* Save = new QAction("Save-original", &Window);
    QLabel* Enabled = new QLabel(&Window);

    // Translation matches objectName, not the member name: the member Info answers to "InfoLabel"
    // and Files to "FileList".
    TOptionsWindow()
    {
        Window.setObjectName("TOptionsForm");
        Window.setWindowTitle("Title-original");
        OK->setObjectName("OKButton");
        Info->setObjectName("InfoLabel");
        Mode->setObjectName("ModeBox");
        Mode->addItems({"One", "Two"});
        Pages->setObjectName("Pages");
        Pages->addTab(new QWidget, "First");
        Pages->addTab(new QWidget, "Second");
        Files->setObjectName("FileList");
        // Five header columns against the German file's three show that only as many columns as
        // there are captions are changed.
        Files->setHeaderLabels({"File", "Artist", "Title", "Album", "Size"});
        Save->setObjectName("SaveAction");
        Enabled->setObjectName("Enabled");
    }
};

// Each case is looked up with GetString: the second file wins, the native file fills gaps, "<not
// found>" marks a missing index in a known category, and an unknown category gives an empty
// string.
TEST_F(ACTranslation, StringLookupsPreferTheLanguageFileAndFallBackToNative)
{
    TACTranslationEngine engine;
    engine.LoadTranslation(Native(), German());
    const struct
    {
        const char* Category;
        int Index;
        QString Expected;
    } cases[] = {
        {"MiscStrings", 1, "eins"},               // the language file's text
        {"MiscStrings", 12, "twelve"},            // missing there: the native text
        {"MiscStrings", 99, "neunundneunzig"},    // only in the language file
        {"MiscStrings", 50, "<not found>"},       // in neither file
        {"Formats", 1, "MPEG Audio"},             // category only in the native file
        {"Formats", 2, "<not found>"},
        {"Properties", 1, ""},                    // category in neither file
    };
    for (const auto& entry : cases)
        EXPECT_EQ(engine.GetString(entry.Category, entry.Index), entry.Expected) << entry.Category << ' ' << entry.Index;
    // The named helpers are checked against the same data: MiscString(13) takes the German text,
    // FormatString(1) falls back to native.
    EXPECT_EQ(engine.MiscString(13), "dreizehn");
    EXPECT_EQ(engine.FormatString(1), "MPEG Audio");
    EXPECT_EQ(engine.PropString(1), "");
    EXPECT_EQ(engine.MPEGAString(2), "");
    // StringCount gives -1 for a category neither file has.
    EXPECT_EQ(engine.StringCount("MiscStrings"), 3);
    EXPECT_EQ(engine.StringCount("MP3AXSL"), 2);
    EXPECT_EQ(engine.StringCount("Nothing"), -1);
    // GetStringByIndex returns the decoded text, with &amp; read as "&"; position 2 past the two
    // MP3AXSL strings gives "".
    EXPECT_EQ(engine.GetStringByIndex("MP3AXSL", 1), "Overview & more");
    EXPECT_EQ(engine.GetStringByIndex("MP3AXSL", 2), "");
}

// Only the native file is required. Its absence throws std::runtime_error naming the path, while a
// missing second file leaves the native strings in use.
TEST_F(ACTranslation, MissingNativeFileIsAnErrorAndMissingLanguageFileIsNot)
{
    TACTranslationEngine engine;
    try {
        engine.LoadTranslation(Home() + "/missing.xml", German());
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(QString(error.what()), "File not found: " + Home() + "/missing.xml");
    }
    engine.LoadTranslation(Native(), Home() + "/Languages/missing.xml");
    EXPECT_EQ(engine.MiscString(1), "one");
}

TEST_F(ACTranslation, AMalformedLanguageFileLeavesTheNativeTexts)
{
    // Cutting the German file in half makes it malformed. The expected native text and empty Forms
    // list show the bad file is dropped and the native texts remain.
    ASSERT_TRUE(WriteFile(German(), GermanXML.left(GermanXML.size() / 2)));
    TACTranslationEngine engine;
    engine.LoadTranslation(Native(), German());
    EXPECT_EQ(engine.MiscString(1), "one");
    EXPECT_TRUE(engine.LanguageManager().Forms().empty());
}

// The German file's TOptionsForm entry is used on its own, so window title, tooltip, buttons,
// actions, combo items and tab texts all take the German values.
TEST_F(ACTranslation, AWindowIsTranslatedWhollyFromTheLanguageFile)
{
    TACTranslationEngine engine;
    engine.LoadTranslation(Native(), German());
    TOptionsWindow options;
    engine.Translate(&options.Window);

    EXPECT_EQ(options.Window.windowTitle(), "Optionen");
    EXPECT_EQ(options.Window.toolTip(), "Programmoptionen");
    EXPECT_EQ(options.OK->text(), QString::fromUtf8("Übernehmen"));
    EXPECT_EQ(options.OK->toolTip(), QString::fromUtf8("Schließt das Fenster"));
    EXPECT_EQ(options.Save->text(), "Speichern");
    EXPECT_EQ(options.Save->toolTip(), "Speichert alles");
    // The language file's entry has no InfoLabel, and nothing is mixed in from the native file.
    EXPECT_EQ(options.Info->text(), "Info-original");
    EXPECT_EQ(options.Mode->count(), 2);
    EXPECT_EQ(options.Mode->itemText(1), "Zwei");
    EXPECT_EQ(options.Pages->count(), 2);
    EXPECT_EQ(options.Pages->tabText(0), "Erste Seite");
    // Enabled is not a caption or hint; the expected state shows any property name is set through
    // Qt's property system from its text "false".
    EXPECT_FALSE(options.Enabled->isEnabled()) << "any Qt property by its name";

    // Three captions for five columns change the first three only.
    const QStringList expected = {"Datei", QString::fromUtf8("Künstler"), "Titel", "Album", "Size"};
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(options.Files->headerItem()->text(column), expected[column]) << column;
}

// A form that the German file lacks is translated from the native file, and a form in neither file
// is left untouched.
TEST_F(ACTranslation, OtherWindowsComeFromTheNativeFile)
{
    TACTranslationEngine engine;
    engine.LoadTranslation(Native(), German());
    QDialog other;
    other.setObjectName("TOtherForm");
    auto* ok = new QPushButton("x", &other);
    ok->setObjectName("OKButton");
    engine.Translate(&other);
    EXPECT_EQ(other.windowTitle(), "Other window");
    EXPECT_EQ(ok->text(), "Fine");

    QDialog unknown;
    unknown.setObjectName("TUnknownForm");
    unknown.setWindowTitle("stays");
    engine.Translate(&unknown);
    EXPECT_EQ(unknown.windowTitle(), "stays");
}

// TranslateByName takes the form name as an argument instead of the window's objectName and leaves
// the window title alone.
TEST_F(ACTranslation, TranslateByNameLeavesTheWindowTitleAndColumnsByNameOnlyColumns)
{
    TACTranslationEngine engine;
    engine.LoadTranslation(Native(), German());
    {
        TOptionsWindow options;
        options.Window.setObjectName("SomethingElse");
        engine.TranslateByName(&options.Window, "TOptionsForm");
        EXPECT_EQ(options.Window.windowTitle(), "Title-original");
        EXPECT_EQ(options.OK->text(), QString::fromUtf8("Übernehmen"));
    }
    TOptionsWindow options;
    // TranslateColumnsByName changes only the column headers: the button and title keep their
    // original texts.
    engine.TranslateColumnsByName(&options.Window, "TOptionsForm");
    EXPECT_EQ(options.Files->headerItem()->text(0), "Datei");
    EXPECT_EQ(options.OK->text(), "OK-original");
    EXPECT_EQ(options.Window.windowTitle(), "Title-original");
}

// The first handler sees no call before loading and reads the German text once the load completes.
TEST_F(ACTranslation, LanguageLoadedHandlersRunOnEveryLoad)
{
    TACTranslationEngine engine;
    QStringList seen;
    engine.AddLanguageLoadedHandler([&] { seen << engine.MiscString(1); });
    EXPECT_TRUE(seen.isEmpty());
    engine.LoadTranslation(Native(), German());
    // The expected list shows a handler added after a load runs at once, without another load.
    engine.AddLanguageLoadedHandler([&] { seen << "late"; });
    EXPECT_EQ(seen, QStringList({"eins", "late"}));
}

TEST_F(ACTranslation, LanguageManagerReadsTheDisplayName)
{
    // GetActiveLanguage is static and reads the metadata name straight from a file; a missing or
    // malformed file gives "".
    EXPECT_EQ(TLanguageManager::GetActiveLanguage(German()), "Deutsch");
    EXPECT_EQ(TLanguageManager::GetActiveLanguage(Home() + "/missing.xml"), "");
    ASSERT_TRUE(WriteFile(Home() + "/broken.xml", "<language><metadata>"));
    EXPECT_EQ(TLanguageManager::GetActiveLanguage(Home() + "/broken.xml"), "");
}

// Attribute and child names match without regard to case ("X" finds x, "b" finds B). Value joins
// an element's own text parts, "text" and "more", skipping the child c. Node counts from 1, so 0
// and 3 give null for two children.
TEST(xmlParserMS, BuildsATreeAndReportsErrors)
{
    TxmlParserMS parser;
    const auto root = parser.Parse("<a x='1'><B>text<c/>more</B><b/></a>");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->Name(), "a");
    EXPECT_EQ(root->Attribute("X"), "1");
    ASSERT_EQ(root->Count(), 2);
    EXPECT_EQ(root->ChildByName("b")->Value(), "textmore");
    EXPECT_EQ(root->Node(2)->Name(), "b");
    EXPECT_EQ(root->Node(3), nullptr);
    EXPECT_EQ(root->Node(0), nullptr);

    // A tag mismatch gives a null root and an error message of CRLF-separated fields starting with
    // "Code: ". Empty input also fails.
    EXPECT_FALSE(parser.Parse("<a><b></a>"));
    EXPECT_TRUE(parser.ErrorMessage().startsWith("Code: ")) << parser.ErrorMessage().toStdString();
    EXPECT_TRUE(parser.ErrorMessage().contains("\r\nName: Fatal error\r\nMessage: "));
    EXPECT_FALSE(parser.Parse(""));
}

} // namespace
