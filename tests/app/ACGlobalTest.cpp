/*
 * Checks TACGlobal, the application-wide object and its static helpers, against the folders and
 * files that AppTestEnvironment sets up for each test. The static calls fix where user data, logs,
 * templates, encoders, languages and temporary files live, how unique file names and version texts
 * are formed, and which addresses are built. Constructing a TACGlobal loads settings, the journal
 * and translations and makes it reachable through ACGlobal(); destroying it writes Options.dat and
 * the label stylesheet back. The remaining tests go through the instance's window-size memory, its
 * string comparison and a start that fails for want of native files.
 */
#include "AppTestEnvironment.h"

#include "util/ACGlobalUnit.h"
#include "util/ACRegistryUnit.h"
#include "util/ACTranslationUnit.h"
#include "util/JournalUnit.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUrlQuery>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace TestSupport;

namespace {

using ACGlobal_ = AppTestEnvironment;

TEST_F(ACGlobal_, FoldersLiveInTheUsersDataHomeAndNextToTheProgram)
{
    // The flagged form is compared with the fixed folder under the home's .local/share, while the
    // plain form must equal the fixture's user base.
    EXPECT_EQ(TACGlobal::GetUserBasePath(true), Home() + "/.local/share/Oskavel Software/");
    EXPECT_EQ(TACGlobal::GetUserBasePath(), UserBase());
    EXPECT_EQ(TACGlobal::GetLogsFolder(), UserBase() + "logs/");
    // Asking for the logs folder also creates it.
    EXPECT_TRUE(QFileInfo(UserBase() + "logs").isDir());
    EXPECT_EQ(TACGlobal::GetTemplatePath(), UserBase() + "Templates/");
    EXPECT_EQ(TACGlobal::OptionsFilename(), UserBase() + "Options.dat");
    EXPECT_EQ(TACGlobal::ColumnsFilename(), UserBase() + "columns.dat");
    const QString program = QDir(BuildDir()).absolutePath() + "/";
    EXPECT_EQ(TACGlobal::GetEncoderPaths(), program + "Encoders/");
    EXPECT_EQ(TACGlobal::GetLanguagePath(), program + "Languages/");
    EXPECT_TRUE(TACGlobal::GetTempPath().endsWith('/'));
    EXPECT_TRUE(QFileInfo(TACGlobal::GetTempPath()).isDir());

    // Without an override, a test program one level below the build folder finds it too.
    TACGlobal::SetProgramFolder(QString());
    EXPECT_EQ(QDir(TACGlobal::ProgramFolder()).canonicalPath(), QDir(BuildDir()).canonicalPath());
}

// The program's temporary files live in a folder of its own that no other user can enter: a
// fresh folder (mode 0700) under the system's temporary folder, made anew when it disappears.
TEST_F(ACGlobal_, TheTemporaryFolderIsPrivate)
{
    UsePrivateTempFolder();
    const QString shared = QDir::tempPath();
    // Two rounds: the second checks that a folder made anew after a removal or a planted link is
    // just as private as the first.
    for (int round = 0; round < 2; ++round) {
        const QString temp = TACGlobal::GetTempPath();
        SCOPED_TRACE(temp.toStdString());
        // The trailing slash is cut so that lstat looks at the entry itself; with it, a link would
        // be followed to its target.
        const QFileInfo folder(temp.chopped(1));
        EXPECT_EQ(folder.absolutePath(), QFileInfo(shared).absoluteFilePath());
        EXPECT_TRUE(folder.fileName().startsWith("telvane-"));
        struct stat status = {};
        ASSERT_EQ(::lstat(QFile::encodeName(temp.chopped(1)).constData(), &status), 0);
        EXPECT_TRUE(S_ISDIR(status.st_mode));
        // Masking with 0777 drops the file-type bits so that only the permission bits are
        // compared, and lstat rather than stat means a link never passes as a directory.
        EXPECT_EQ(status.st_mode & 0777, 0700u);
        EXPECT_EQ(status.st_uid, ::geteuid());
        EXPECT_EQ(TACGlobal::GetTempPath(), temp);
        // Removed (or replaced by someone else's link): the next call makes a new one.
        ASSERT_TRUE(QDir(temp).removeRecursively());
        // A link to the shared temporary folder takes the removed folder's name, and the next call
        // must refuse it and answer with a different path.
        ASSERT_TRUE(QFile::link(shared, temp.chopped(1)));
        EXPECT_NE(TACGlobal::GetTempPath(), temp);
        // The link is removed so the next round starts without it.
        QFile::remove(temp.chopped(1));
    }
}

TEST_F(ACGlobal_, TemporaryNamesAreFreshGuidsInTheTemporaryFolder)
{
    // The temporary path is escaped because it may contain characters that mean something in a
    // regular expression.
    const QString temp = QRegularExpression::escape(TACGlobal::GetTempPath());
    const QString guid = R"(\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\})";
    const struct
    {
        // std::function lets plain functions and the lambda that binds GetUniquePictureFilename's
        // arguments share one table.
        std::function<QString()> Make;
        QString Pattern;
    } cases[] = {
        {TACGlobal::GetUniqueID32Filename, temp + guid + R"(\.ID32)"},
        {TACGlobal::GetUniqueID31Filename, temp + guid + R"(\.ID31)"},
        {TACGlobal::GetUniqueLyrics3Filename, temp + guid + R"(\.L32)"},
        {[] { return TACGlobal::GetUniquePictureFilename("jpg", "prop_"); }, temp + "prop_" + guid + R"(\.jpg)"},
        {TACGlobal::GetNewGUID, guid},
    };
    for (const auto& entry : cases) {
        // anchoredPattern makes the whole name match, so no stray prefix or suffix is allowed.
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(entry.Pattern));
        QSet<QString> names;
        for (int round = 0; round < 3; ++round) {
            const QString name = entry.Make();
            EXPECT_TRUE(pattern.match(name).hasMatch()) << name.toStdString();
            names.insert(name);
        }
        // Three calls must give three distinct names, so each call makes a new GUID rather than
        // reusing one.
        EXPECT_EQ(names.size(), 3);
    }
}

TEST_F(ACGlobal_, WebAddressesUseHttpsAndTheFixedPathsAndKeys)
{
    // The build number is padded to four digits: 285 becomes "0285", which is the form the
    // version-text pattern below expects.
    EXPECT_EQ(TACGlobal::FormatVersion(1, 5, 0, 285), "1.5.0.0285");
    EXPECT_TRUE(QRegularExpression(R"(^\d+\.\d+\.\d+\.\d{4}$)").match(TACGlobal::GetVersionText()).hasMatch());

    const QUrl base(TACGlobal::GetBaseURL());
    EXPECT_EQ(base.scheme(), "https");
    EXPECT_FALSE(TACGlobal::GetBaseURL().endsWith('/'));

    const QUrl updates(TACGlobal::GetUpdatesURL());
    EXPECT_EQ(updates.scheme(), "https");
    EXPECT_EQ(updates.path(), "/application_check_updates.php");
    const QUrlQuery query(updates);
    // The update check sends the current version text and fixed build, state and product keys as
    // query items.
    EXPECT_EQ(query.queryItemValue("vqx_version"), TACGlobal::GetVersionText());
    EXPECT_EQ(query.queryItemValue("custom_build_id"), "1");
    EXPECT_EQ(query.queryItemValue("product_version_state_id"), "1");
    EXPECT_EQ(query.queryItemValue("product_id"), "8");

    // The base address has no trailing slash, so the download path is simply appended to it.
    EXPECT_EQ(TACGlobal::GetDownloadURL(), TACGlobal::GetBaseURL() + "/qav/download/");
    const QUrl site(TACGlobal::GetAppSiteURL());
    EXPECT_EQ(site.path(), "/products/telvane-audio-converter/");
    EXPECT_EQ(QUrlQuery(site).queryItemValue("utm_content"), TACGlobal::GetVersionText());
    EXPECT_EQ(QUrlQuery(site).queryItemValue("utm_campaign"), "Telvane-Audio-Converter");
}

TEST_F(ACGlobal_, SharedTemplatesAreCopiedOnceWithoutOverwriting)
{
    ASSERT_TRUE(WriteFile(SharedTemplates() + "mpega.xsl", "shared stylesheet"));
    ASSERT_TRUE(WriteFile(SharedTemplates() + "reports/extra.css", "shared css"));
    // The first call finds no Templates folder and copies the shared files, subfolders included.
    TACGlobal::GetUserBasePath();
    EXPECT_EQ(ReadFile(UserBase() + "Templates/mpega.xsl"), "shared stylesheet");
    EXPECT_EQ(ReadFile(UserBase() + "Templates/reports/extra.css"), "shared css");

    // The user's copy is theirs; with the Templates folder present nothing more is copied.
    ASSERT_TRUE(WriteFile(UserBase() + "Templates/mpega.xsl", "edited by the user"));
    ASSERT_TRUE(WriteFile(SharedTemplates() + "later.xsl", "added later"));
    // The Templates folder now exists, so this call neither overwrites the user's edited copy nor
    // adds the new shared file.
    TACGlobal::GetUserBasePath();
    EXPECT_EQ(ReadFile(UserBase() + "Templates/mpega.xsl"), "edited by the user");
    EXPECT_FALSE(QFileInfo::exists(UserBase() + "Templates/later.xsl"));

    // Without a Templates folder, only what is missing is copied.
    ASSERT_TRUE(QDir(UserBase() + "Templates").removeRecursively());
    // With the folder gone the copy runs again and picks up the file added later.
    TACGlobal::GetUserBasePath();
    EXPECT_EQ(ReadFile(UserBase() + "Templates/later.xsl"), "added later");
}

TEST_F(ACGlobal_, StartingAndEndingOnAFreshHomeLeavesSettingsJournalAndLabels)
{
    // The journal is opened before the object is constructed so that its start-up messages are
    // recorded in the logs folder.
    OpenJournal(TACGlobal::GetLogsFolder());
    const QString journal = Journal()->FileName();
    {
        TACGlobal global;
        // While an instance lives, ACGlobal() returns it; once the block ends, it returns null
        // again.
        EXPECT_EQ(ACGlobal(), &global);
        // No language is active on a fresh home, so the native English text is used.
        EXPECT_EQ(global.TM()->MiscString(56), "Variable bitrate");
        EXPECT_EQ(global.ActiveLanguage(), "");
    }
    EXPECT_EQ(ACGlobal(), nullptr);
    CloseJournal();

    const QByteArray options = ReadFile(UserBase() + "Options.dat");
    // Destruction saves every default setting, 53 item lines, the same count ACRegistryTest
    // expects for a fresh store.
    EXPECT_EQ(options.count("<item "), 53);
    EXPECT_TRUE(QFileInfo(journal).fileName().startsWith("qav-log"));
    EXPECT_TRUE(QFileInfo(journal).absolutePath() + "/" == UserBase() + "logs/");
    const QByteArray journalText = ReadFile(journal);
    EXPECT_TRUE(journalText.contains("Before load native")) << journalText.constData();
    EXPECT_TRUE(journalText.contains("After load native"));

    const QByteArray labels = ReadFile(UserBase() + "Templates/labeling.xsl");
    // The label stylesheet is written with a UTF-8 byte-order mark, an XML declaration and CR LF
    // line ends.
    ASSERT_TRUE(labels.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<xsl:stylesheet version=\"1.0\""));
    EXPECT_TRUE(labels.contains("xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\""));
    EXPECT_TRUE(labels.contains("xmlns:color="));
    EXPECT_TRUE(labels.contains("\r\n<xsl:variable name=\"T_001\">MP3 Analysis Report</xsl:variable>\r\n"));
    EXPECT_TRUE(labels.endsWith("</xsl:stylesheet>\r\n"));

    // A second start reads everything back and writes the same file again.
    {
        TACGlobal global;
        global.Reg()->SetString("Marker", "kept");
    }
    const QByteArray second = ReadFile(UserBase() + "Options.dat");
    // The second run reads the file back and writes it out unchanged, except that the new name is
    // added as the last item before the closing tag.
    EXPECT_EQ(second, options.left(options.lastIndexOf("</items>")) + "<item name=\"Marker\" type=\"1\">kept</item>\r\n</items>\r\n");
}

TEST_F(ACGlobal_, ALanguageChosenInTheSettingsIsLoaded)
{
    const QString german = Home() + "/german.xml";
    // The language file translates only string 56, so any other string must fall back to its
    // native text.
    ASSERT_TRUE(WriteFile(german, R"(<language><categories><category name="MiscStrings">
        <string index="56">Variable Bitrate</string></category></categories></language>)"));
    ASSERT_TRUE(WriteFile(UserBase() + "Options.dat",
                          "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<items>\r\n<item name=\"ActiveLanguage\" type=\"1\">"
                              + german.toUtf8() + "</item>\r\n</items>\r\n"));
    TACGlobal global;
    EXPECT_EQ(global.ActiveLanguage(), german);
    EXPECT_EQ(global.TM()->MiscString(56), "Variable Bitrate");
    // String 57 is not in the language file and keeps its native text.
    EXPECT_EQ(global.TM()->MiscString(57), "Constant bitrate");
}

TEST_F(ACGlobal_, WindowDimensionsAreRememberedAndAMaximisedWindowKeepsItsSize)
{
    TACGlobal global;
    TACRegistryUnit& reg = *global.Reg();
    // The stored form is "width|height|maximised|", with 1 for a maximised window.
    const struct
    {
        const char* Stored;
        bool Maximised;
        const char* Expected;
    } cases[] = {
        {"", false, "640|400|0|"},
        {"800|600|0|", true, "800|600|1|"},
        {"", true, "0|0|1|"},
        {"wide|600|0|", true, "-1|600|1|"},
    };
    for (const auto& entry : cases) {
        QDialog window;
        window.setObjectName("TProbeForm");
        window.resize(640, 400);
        reg.SetString("TProbeForm", entry.Stored);
        if (entry.Maximised)
            window.setWindowState(Qt::WindowMaximized);
        global.StoreFormDimensions(&window);
        EXPECT_EQ(reg.GetString("TProbeForm"), entry.Expected) << entry.Stored;
    }

    reg.SetString("TProbeForm", "800|600|1|");
    QDialog restored;
    restored.setObjectName("TProbeForm");
    // Restoring applies the stored normal size and then maximises the window.
    global.SetFormDimensions(&restored);
    EXPECT_TRUE(restored.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(restored.size(), QSize(800, 600)) << "the size it returns to";

    // The width field cannot be read, so only the height of 300 is applied and the width stays at
    // 500; no maximised field means not maximised.
    reg.SetString("TProbeForm", "abc|300|");
    QDialog partly;
    partly.setObjectName("TProbeForm");
    partly.resize(500, 500);
    global.SetFormDimensions(&partly);
    EXPECT_EQ(partly.size(), QSize(500, 300));
    EXPECT_FALSE(partly.windowState() & Qt::WindowMaximized);

    // A dialog with a fixed size is only centred.
    QDialog fixed;
    fixed.setObjectName("TProbeForm");
    fixed.setFixedSize(300, 200);
    reg.SetString("TProbeForm", "800|600|1|");
    global.SetFormDimensions(&fixed);
    EXPECT_EQ(fixed.size(), QSize(300, 200));
    EXPECT_FALSE(fixed.windowState() & Qt::WindowMaximized);
}

TEST_F(ACGlobal_, CompareStringSortsInNaturalOrder)
{
    TACGlobal global;
    const struct
    {
        const char* A;
        const char* B;
        int Expected;
    } cases[] = {
        {"Track 2.mp3", "Track 10.mp3", -1},
        {"Track 10.mp3", "Track 2.mp3", 1},
        {"abc", "ABC", 0},
        {"a", "b", -1},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(global.CompareString(entry.A, entry.B), entry.Expected) << entry.A << " / " << entry.B;
}

TEST_F(ACGlobal_, AMissingNativeFileStopsTheStart)
{
    // The program folder points to an empty folder, so the constructor finds no native file and
    // throws.
    TACGlobal::SetProgramFolder(Home() + "/empty-program-folder");
    EXPECT_THROW(TACGlobal global, std::runtime_error);
    // A start that throws leaves no instance for ACGlobal() to return.
    EXPECT_EQ(ACGlobal(), nullptr);
}

} // namespace
