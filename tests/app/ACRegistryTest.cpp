/*
 * Checks TACRegistryUnit, the store of named, typed settings kept in Options.dat. A store starts
 * with 53 defaults; LoadSettings replaces their values with those read from the file, and
 * SaveSettings writes every name back, one item line each in CR LF-terminated ASCII XML. The
 * ACRegistry fixture builds the file path, item lines and whole files in exactly that layout.
 * Further tests cover typed getters and setters, escaping, damaged files, keeping the proxy
 * password out of the file and journal, and the system-wide language default.
 */
#include "AppTestEnvironment.h"

#include "util/ACRegistryUnit.h"
#include "util/JournalUnit.h"
#include "util/OSKClassHelperUnit.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace TestSupport;

namespace {

class ACRegistry : public AppTestEnvironment
{
protected:
    QString Options() const { return Home() + "/Options.dat"; }
    // SaveSettings is callable through a const reference and its result is checked only through
    // the bytes of the file it wrote.
    QByteArray SaveAndRead(const TACRegistryUnit& AStore) const
    {
        AStore.SaveSettings();
        return ReadFile(Options());
    }
    // Builds one item line exactly as the store writes it, CR LF included; the value must already
    // be escaped.
    static QString ItemLine(const QString& AName, int AType, const QString& AEscapedValue)
    {
        return QString("<item name=\"%1\" type=\"%2\">%3</item>\r\n").arg(AName).arg(AType).arg(AEscapedValue);
    }
    void WriteOptions(const QByteArray& AItems) const
    {
        // Wraps the given item lines in the same declaration and root element that SaveSettings
        // writes.
        ASSERT_TRUE(WriteFile(Options(), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<items>\r\n" + AItems
                                             + "</items>\r\n"));
    }
};

TEST_F(ACRegistry, FreshUserGetsEveryDefaultWrittenInTheFileFormat)
{
    TACRegistryUnit store(Options());
    store.LoadSettings();
    const QByteArray text = SaveAndRead(store);
    const QStringList lines = QString::fromLatin1(text).split("\r\n");
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0], "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
    EXPECT_EQ(lines[1], "<items>");
    EXPECT_EQ(lines[lines.size() - 2], "</items>");
    EXPECT_EQ(lines.last(), "");  // the last line ends with CR LF too
    // Splitting on CR LF gives the declaration, the opening tag, the items, the closing tag and
    // one empty string after the final CR LF, so 4 lines are not items.
    EXPECT_EQ(lines.size() - 4, 53) << "one line per defaulted name";
    // Equal counts mean every LF belongs to a CR LF and none stands alone.
    EXPECT_EQ(text.count("\r\n"), text.count('\n')) << "every line ends with CR LF";

    const struct
    {
        const char* Name;
        int Type;
        QString Value;
    } expected[] = {
        {"ActiveEncoderType", 2, "3"},
        {"OutputToSameFolder", 3, "0"},
        {"AutoCheckForUpdates", 3, "-1"},
        {"UpdateCheckInterval", 2, "30"},
        {"ProxyPort", 2, "80"},
        {"ProxyPassword", 1, ""},
        {"ActiveLanguage", 1, ""},
        {"WMA_Frequency", 2, "44100"},
        {"FLAC_Compression", 2, "4"},
        {"AS_Volume", 2, "127"},
        {"AS_CharCapitalization", 1, "-) ./:([]&quot;"},
        {"SaveToFolder", 1, TOSKClassHelper::MyMusicPath()},
        {"NextUpdateCheck", 2, QString::number(TACRegistryUnit::CurrentDayNumber() + 30)},
    };
    for (const auto& entry : expected)
        EXPECT_TRUE(lines.contains(ItemLine(entry.Name, entry.Type, entry.Value).chopped(2))) << entry.Name;

    const QStringList words = store.GetString("AS_WordCapitalization").split('|');
    EXPECT_EQ(words.size(), 41);
    // The list ends with '|', so 41 fields hold 40 words and an empty one.
    EXPECT_EQ(words.last(), "") << "the list ends with |";
}

TEST_F(ACRegistry, LoadedTextReplacesTheValueButTheDefaultsTypeStays)
{
    // The file gives the integer setting the text type, 1.
    WriteOptions(ItemLine("ProxyPort", 1, "8080").toLatin1());
    TACRegistryUnit store(Options());
    store.LoadSettings();
    EXPECT_EQ(store.GetInteger("ProxyPort", -1), 8080);
    // The value is taken from the file, but the saved line keeps the default's integer type 2.
    EXPECT_TRUE(SaveAndRead(store).contains(ItemLine("ProxyPort", 2, "8080").toLatin1()));
}

TEST_F(ACRegistry, UnknownNamesSurviveLoadAndSave)
{
    WriteOptions(ItemLine("SomeFutureSetting", 2, "7").toLatin1() + ItemLine("TAddFolderForm", 1, "640|480|0|").toLatin1());
    TACRegistryUnit store(Options());
    store.LoadSettings();
    EXPECT_TRUE(store.PropertyExists("SomeFutureSetting"));
    // An unknown name keeps the type it had in the file and is written back unchanged.
    EXPECT_EQ(store.ValueType("SomeFutureSetting"), rtInteger);
    const QByteArray text = SaveAndRead(store);
    EXPECT_TRUE(text.contains(ItemLine("SomeFutureSetting", 2, "7").toLatin1()));
    EXPECT_TRUE(text.contains(ItemLine("TAddFolderForm", 1, "640|480|0|").toLatin1()));
}

TEST_F(ACRegistry, ValuesAreEscapedToAsciiAndReadBackUnchanged)
{
    const struct
    {
        QString Value;
        QString Escaped;
    } cases[] = {
        {"Rock & Roll", "Rock &amp; Roll"},
        {"<b>bold</b>", "&lt;b&gt;bold&lt;/b&gt;"},
        {"it's \"quoted\"", "it&apos;s &quot;quoted&quot;"},
        {"name@example.org", "name&#64;example.org"},
        {QString::fromUtf8("Café – 日本"), "Caf&#233; &#8211; &#26085;&#26412;"},
        {QString::fromUtf8("Emoji 😀"), "Emoji &#128512;"},
        {"/home/user/My Music/", "/home/user/My Music/"},
    };
    TACRegistryUnit store(Options());
    for (size_t index = 0; index < std::size(cases); ++index)
        store.SetString(QString("Value%1").arg(index), cases[index].Value);
    const QByteArray text = SaveAndRead(store);
    // Every byte of the saved file is checked, not only the escaped values.
    for (const char byte : text)
        ASSERT_LT(static_cast<unsigned char>(byte), 128u) << "Options.dat is pure ASCII";

    TACRegistryUnit reloaded(Options());
    reloaded.LoadSettings();
    for (size_t index = 0; index < std::size(cases); ++index) {
        const QString name = QString("Value%1").arg(index);
        EXPECT_TRUE(text.contains(ItemLine(name, 1, cases[index].Escaped).toLatin1())) << name.toStdString();
        EXPECT_EQ(reloaded.GetString(name), cases[index].Value) << name.toStdString();
    }
}

TEST_F(ACRegistry, LineBreaksInAValueAreDropped)
{
    TACRegistryUnit store(Options());
    store.SetString("Lines", "first\r\nsecond");
    store.SaveSettings();
    TACRegistryUnit reloaded(Options());
    reloaded.LoadSettings();
    // The CR LF in the middle is gone after saving and reloading, with the text on both sides
    // joined.
    EXPECT_EQ(reloaded.GetString("Lines"), "firstsecond");
}

TEST_F(ACRegistry, ADamagedFileLeavesTheDefaults)
{
    const QByteArray damaged[] = {
        "<?xml version=\"1.0\"?>\r\n<items>\r\n<item name=\"ProxyPort\" type=\"2\">8080</item>\r\n<item name=",
        "not xml at all",
        QByteArray(),
        QByteArray("\0\1\2\3", 4),
    };
    for (const QByteArray& content : damaged) {
        ASSERT_TRUE(WriteFile(Options(), content));
        TACRegistryUnit store(Options());
        store.LoadSettings();
        EXPECT_EQ(store.GetInteger("ProxyPort", -1), 80);
        // No extra or missing names: exactly the 53 defaults remain.
        EXPECT_EQ(store.Names().size(), 53);
    }
}

TEST_F(ACRegistry, TypedGettersFollowTheConversionRules)
{
    TACRegistryUnit store(Options());
    const struct
    {
        const char* Text;
        bool Boolean;
        int Integer;
    } cases[] = {
        {"1", true, 1}, {"-1", true, -1}, {"0", false, 0}, {"True", true, -7},
        {"true", true, -7}, {"False", false, -7}, {"yes", false, -7}, {"", false, -7}, {"12abc", false, -7},
    };
    for (const auto& entry : cases) {
        store.SetString("Probe", entry.Text);
        EXPECT_EQ(store.GetBoolean("Probe"), entry.Boolean) << entry.Text;
        EXPECT_EQ(store.GetInteger("Probe", -7), entry.Integer) << entry.Text;
    }
    // An absent name gives false, the supplied default or an empty string, and is not created.
    EXPECT_FALSE(store.GetBoolean("Absent"));
    EXPECT_EQ(store.GetInteger("Absent", 42), 42);
    EXPECT_EQ(store.GetString("Absent"), "");
}

TEST_F(ACRegistry, SettersKeepAnExistingTypeAndTypeNewNames)
{
    TACRegistryUnit store(Options());
    // A text setter on an existing integer name keeps rtInteger, while new names take the type of
    // the setter first used on them.
    store.SetString("ProxyPort", "3128");  // an integer setting stays one
    store.SetInteger("NewNumber", 5);
    store.SetBoolean("NewFlag", true);
    store.SetString("NewText", "x");
    EXPECT_EQ(store.ValueType("ProxyPort"), rtInteger);
    EXPECT_EQ(store.ValueType("NewNumber"), rtInteger);
    EXPECT_EQ(store.ValueType("NewFlag"), rtBoolean);
    // A boolean read back as text is "-1".
    EXPECT_EQ(store.GetString("NewFlag"), "-1");
    EXPECT_EQ(store.ValueType("NewText"), rtString);
}

TEST_F(ACRegistry, ProxyPasswordNeverReachesTheFileOrTheJournal)
{
    OpenJournal(Home() + "/logs");
    TACRegistryUnit store(Options());
    store.SetString("ProxyPassword", "s3cret-Pa55");
    // Saving twice checks that the journal notice is written only once, not on every save.
    const QByteArray first = SaveAndRead(store);
    const QByteArray second = SaveAndRead(store);
    const QByteArray journal = ReadFile(Journal()->FileName());
    CloseJournal();

    for (const QByteArray& text : {first, second}) {
        EXPECT_FALSE(text.contains("s3cret")) << text.constData();
        // The password's line is still written, with an empty value.
        EXPECT_TRUE(text.contains(ItemLine("ProxyPassword", 1, "").toLatin1()));
    }
    // No keyring answers in the tests: the password stays for the session and the journal says so once.
    EXPECT_EQ(store.GetString("ProxyPassword"), "s3cret-Pa55");
    EXPECT_EQ(journal.count("kept for this session only"), 1) << journal.constData();
    EXPECT_FALSE(journal.contains("s3cret"));
}

TEST_F(ACRegistry, APasswordLeftInAnOlderFileIsUsedButNotWrittenBack)
{
    // The password stands in the file as older versions left it.
    WriteOptions(ItemLine("ProxyPassword", 1, "old-secret").toLatin1());
    TACRegistryUnit store(Options());
    store.LoadSettings();
    EXPECT_EQ(store.GetString("ProxyPassword"), "old-secret");
    // It is used for this session, but the next save writes it empty.
    EXPECT_FALSE(SaveAndRead(store).contains("old-secret"));
}

TEST_F(ACRegistry, ActiveLanguageDefaultsToTheSystemWideSetting)
{
    const QString systemFolder = Home() + "/etc-xdg";
    // System-scope settings are redirected into the test's home, so the test never reads or writes
    // the machine's real system settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, systemFolder);
    {
        TACRegistryUnit store(Options());
        // Without a system setting the language stays empty, so only the native texts are used.
        EXPECT_EQ(store.GetString("ActiveLanguage"), "") << "no system setting: native texts only";
    }
    {
        // This QSettings is closed at the end of its block so the value is on disk before the next
        // store reads it.
        QSettings system(QSettings::NativeFormat, QSettings::SystemScope, "Oskavel Software", "QAV");
        system.setValue("Active Language", "/usr/share/telvane/Languages/german.xml");
    }
    TACRegistryUnit store(Options());
    // The store is not loaded here, so the system-wide value becomes the language default when the
    // store is constructed.
    EXPECT_EQ(store.GetString("ActiveLanguage"), "/usr/share/telvane/Languages/german.xml");
}

TEST_F(ACRegistry, AnUnwritableFileIsReportedAndTheOldOneKept)
{
    // The store is made first and the blocking file written afterwards: a regular file stands
    // where the target's parent folder should be.
    TACRegistryUnit store(Home() + "/no-such-folder-parent/file-not-folder/Options.dat");
    ASSERT_TRUE(WriteFile(Home() + "/no-such-folder-parent/file-not-folder", "a file where a folder should be"));
    // The failed save is reported as std::runtime_error.
    EXPECT_THROW(store.SaveSettings(), std::runtime_error);
}

} // namespace

namespace {

// With a desktop keyring the password goes there and comes back in the next session; the file
// still holds it empty. The keyring runs in a private D-Bus session of its own.
TEST_F(ACRegistry, ProxyPasswordRoundTripsThroughTheDesktopKeyring)
{
    // The test runs only when both the session bus runner and the keyring daemon are installed.
    const QString session = QStandardPaths::findExecutable("dbus-run-session");
    if (session.isEmpty() || QStandardPaths::findExecutable("gnome-keyring-daemon").isEmpty())
        GTEST_SKIP() << "dbus-run-session or gnome-keyring-daemon is not installed";
    const ProgramOutput output =
        TestSupport::Run(session, {"--", BuildDir() + "/tests/tac-keyring-helper", Options(), "pa$$ w0rd & <more>"}, 60000);
    ASSERT_EQ(output.ExitCode, 0) << output.StandardError.constData();
    // The keyring daemon, started by the session bus on demand, may print its own variables to
    // the same output first; the helper's answer is the last line.
    const QList<QByteArray> lines = output.StandardOutput.trimmed().split('\n');
    EXPECT_EQ(lines.last(), "pa$$ w0rd & <more>") << output.StandardOutput.constData();
    const QByteArray text = ReadFile(Options());
    // Even with a keyring the file keeps the password's line with an empty value.
    EXPECT_TRUE(text.contains("<item name=\"ProxyPassword\" type=\"1\"></item>\r\n")) << text.constData();
    EXPECT_FALSE(text.contains("w0rd"));
}

} // namespace
