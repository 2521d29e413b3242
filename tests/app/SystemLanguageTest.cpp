// The first start speaks the system's language: without a language chosen, the locale's file of
// the Languages folder is loaded; a choice, English included, stays a choice.
#include "AppTestEnvironment.h"

#include "util/ACGlobalUnit.h"
#include "util/ACRegistryUnit.h"
#include "util/ACTranslationUnit.h"
#include "util/SystemLanguageUnit.h"

#include <QDir>

#include <gtest/gtest.h>

#include <array>
#include <optional>

using namespace TestSupport;

namespace {

constexpr std::array<const char*, 3> LocaleVariables = {"LC_ALL", "LC_MESSAGES", "LANG"};

// Each test sets the locale variables it needs; the process's own come back afterwards.
class SystemLanguage : public AppTestEnvironment
{
protected:
    void SetUp() override
    {
        AppTestEnvironment::SetUp();
        for (size_t index = 0; index < LocaleVariables.size(); ++index) {
            if (qEnvironmentVariableIsSet(LocaleVariables[index]))
                FSaved[index] = qgetenv(LocaleVariables[index]);
            qunsetenv(LocaleVariables[index]);
        }
    }
    void TearDown() override
    {
        for (size_t index = 0; index < LocaleVariables.size(); ++index) {
            if (FSaved[index])
                qputenv(LocaleVariables[index], *FSaved[index]);
            else
                qunsetenv(LocaleVariables[index]);
        }
        AppTestEnvironment::TearDown();
    }
    // A Languages folder with the given files (each a one-string language file) beside native.xml.
    QString LanguageFolder(const QStringList& AFiles) const
    {
        const QString folder = Home() + "/program/Languages/";
        EXPECT_TRUE(WriteFile(folder + "native.xml", ReadFile(BuildDir() + "/Languages/native.xml")));
        for (const QString& file : AFiles)
            EXPECT_TRUE(WriteFile(folder + file, "<language><categories><category name=\"MiscStrings\"><string index=\"26\">"
                                                     + file.toUtf8() + "</string></category></categories></language>"));
        return folder;
    }
    void StoreActiveLanguage(const QString& AFile) const
    {
        ASSERT_TRUE(WriteFile(UserBase() + "Options.dat",
                              "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<items>\r\n<item name=\"ActiveLanguage\" type=\"1\">"
                                  + AFile.toUtf8() + "</item>\r\n</items>\r\n"));
    }

private:
    std::array<std::optional<QByteArray>, 3> FSaved;
};

TEST_F(SystemLanguage, LCAllThenLCMessagesThenLangDecide)
{
    EXPECT_EQ(TSystemLanguage::MessagesLocale(), "");
    qputenv("LANG", "fr_FR.UTF-8");
    EXPECT_EQ(TSystemLanguage::MessagesLocale(), "fr_FR.UTF-8");
    qputenv("LC_MESSAGES", "de_DE.UTF-8");
    EXPECT_EQ(TSystemLanguage::MessagesLocale(), "de_DE.UTF-8");
    qputenv("LC_ALL", "");
    EXPECT_EQ(TSystemLanguage::MessagesLocale(), "de_DE.UTF-8") << "an empty variable is not set";
    qputenv("LC_ALL", "ru_RU.UTF-8");
    EXPECT_EQ(TSystemLanguage::MessagesLocale(), "ru_RU.UTF-8");
}

TEST_F(SystemLanguage, ALocaleFindsTheFileOfItsTerritoryElseOfItsLanguage)
{
    const QString folder = LanguageFolder({"de.xml", "pt_BR.xml", "es.xml"});
    const struct
    {
        const char* Locale;
        const char* Expected;
    } cases[] = {
        {"de_DE.UTF-8", "de.xml"},
        {"de_AT.UTF-8@euro", "de.xml"},
        {"de", "de.xml"},
        {"pt_BR.UTF-8", "pt_BR.xml"},
        {"pt_PT.UTF-8", ""},
        {"es_ES@euro", "es.xml"},
        {"en_GB.UTF-8", ""},
        {"C.UTF-8", ""},
        {"POSIX", ""},
        {"native", ""},
        {"", ""},
    };
    for (const auto& entry : cases) {
        const QString found = TSystemLanguage::LanguageFileFor(entry.Locale, folder);
        EXPECT_EQ(found, *entry.Expected ? folder + entry.Expected : QString()) << entry.Locale;
    }
}

// The whole start: a fresh user on a German system gets German; one who chose English (or any
// other file) keeps the choice whatever the locale says, and nothing is stored on their behalf.
TEST_F(SystemLanguage, TheFirstStartSpeaksTheLocalesLanguageUntilTheUserChooses)
{
    const QString folder = LanguageFolder({"de.xml"});
    TACGlobal::SetProgramFolder(Home() + "/program");
    qputenv("LANG", "de_DE.UTF-8");
    {
        TACGlobal global;
        EXPECT_EQ(global.TM()->MiscString(26), "de.xml");
        EXPECT_EQ(global.ActiveLanguage(), "");
        EXPECT_EQ(global.Reg()->GetString("ActiveLanguage"), "");
    }
    StoreActiveLanguage(folder + "native.xml");
    {
        TACGlobal global;
        EXPECT_EQ(global.TM()->MiscString(26), "Yes") << "English, once chosen, stays";
    }
    qputenv("LANG", "fr_FR.UTF-8");
    StoreActiveLanguage("");
    {
        TACGlobal global;
        EXPECT_EQ(global.TM()->MiscString(26), "Yes") << "no French file: English";
        global.ChangeActiveLanguage(folder + "de.xml");
        EXPECT_EQ(global.TM()->MiscString(26), "de.xml");
    }
    TACGlobal global;
    EXPECT_EQ(global.ActiveLanguage(), folder + "de.xml");
}

} // namespace
