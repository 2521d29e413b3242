// The manual page, held against the program itself: every switch that -convert --help prints and
// every switch of the -info and -analyse usage lines is documented, and man finds nothing to warn
// about. Switches added to the program later make this test name what the page still lacks.
#include "AppTestEnvironment.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace TestSupport;

namespace {

QString Program()
{
    return BuildDir() + "/telvane-audio-converter";
}

QString ManualPage()
{
    return BuildDir() + "/resources/telvane-audio-converter.1";
}

// "-info", "--report", "--mp3-cbr": a dash or two, then a word with inner dashes; never a dash
// inside a word ("one-per") or before a number ("96-128").
QSet<QString> SwitchesIn(const QString& AText)
{
    static const QRegularExpression switchPattern(R"((?<![\w-])--?[a-z][a-z0-9]*(?:-[a-z0-9]+)*)");
    QSet<QString> switches;
    for (const QRegularExpressionMatch& match : switchPattern.globalMatch(AText))
        switches.insert(match.captured());
    return switches;
}

// The page's source with its escaped dashes read as dashes.
QSet<QString> SwitchesOfManualPage()
{
    return SwitchesIn(QString::fromUtf8(ReadFile(ManualPage())).replace("\\-", "-"));
}

// The program runs in the test's own home folder: -convert reads and writes its settings there.
class ManualPage_ : public AppTestEnvironment
{
protected:
    void SetUp() override
    {
        AppTestEnvironment::SetUp();
        if (!QFileInfo(Program()).isExecutable())
            GTEST_SKIP() << "the program is not built";
        ASSERT_TRUE(QFileInfo::exists(ManualPage())) << ManualPage().toStdString();
    }
};

TEST_F(ManualPage_, NamesEverySwitchTheProgramPrints)
{
    struct
    {
        QStringList Arguments;
        bool UsageOnStandardError;
    } const commands[] = {
        {{"-convert", "--help"}, false},
        {{"-info"}, true},
        {{"-analyse"}, true},
    };
    const QSet<QString> documented = SwitchesOfManualPage();
    for (const auto& command : commands) {
        const ProgramOutput output = TestSupport::Run(Program(), command.Arguments);
        const QString printed =
            QString::fromUtf8(command.UsageOnStandardError ? output.StandardError : output.StandardOutput);
        const QSet<QString> switches = SwitchesIn(printed);
        EXPECT_TRUE(switches.contains(command.Arguments.first())) << printed.toStdString();
        for (const QString& name : switches)
            EXPECT_TRUE(documented.contains(name))
                << "the manual page does not name " << name.toStdString() << " (printed by "
                << command.Arguments.join(' ').toStdString() << ")";
    }
    EXPECT_TRUE(documented.contains("--version"));
}

TEST_F(ManualPage_, ManFindsNothingToWarnAbout)
{
    const ProgramOutput shown = TestSupport::Run("man", {"--warnings", "-l", ManualPage()});
    EXPECT_EQ(shown.ExitCode, 0);
    EXPECT_EQ(shown.StandardError, QByteArray());
    EXPECT_TRUE(shown.StandardOutput.contains("EXIT STATUS")) << shown.StandardOutput.constData();
}

// The pattern itself: what counts as a switch in the program's texts.
TEST(ManualPageSwitches, AreDashedWordsOnly)
{
    EXPECT_EQ(SwitchesIn("Usage: x -info FILE... [--report DIR] --mp3-vbr 96-128, one-per \"-\" --"),
              (QSet<QString>{"-info", "--report", "--mp3-vbr"}));
}

} // namespace
