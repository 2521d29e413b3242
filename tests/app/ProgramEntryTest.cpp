// The program's start and end, seen from outside: what a run leaves in a fresh home folder.
#include "AppTestEnvironment.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace TestSupport;

namespace {

class ProgramEntry : public AppTestEnvironment
{
protected:
    void SetUp() override
    {
        AppTestEnvironment::SetUp();
        if (!QFileInfo(Program()).isExecutable())
            GTEST_SKIP() << "the program is not built: " << Program().toStdString();
    }
    QString Program() const { return BuildDir() + "/telvane-audio-converter"; }

    // Runs the program with the test's home folder; ADisplay false takes every display away.
    QProcess::ExitStatus Start(const QStringList& AArguments, bool ADisplay, int& AExitCode, QByteArray& AErrors) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!ADisplay) {
            for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
                environment.remove(name);
        }
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(Program(), AArguments);
        program.closeWriteChannel();
        EXPECT_TRUE(program.waitForFinished(60000));
        AExitCode = program.exitCode();
        AErrors = program.readAllStandardError();
        return program.exitStatus();
    }
};

TEST_F(ProgramEntry, ConsoleStartAndEndLeaveSettingsJournalAndLabelsThatASecondRunKeeps)
{
    int exitCode = -1;
    QByteArray errors;
    ASSERT_EQ(Start({"/CONVERT", "--help"}, false, exitCode, errors), QProcess::NormalExit) << errors.constData();
    const QByteArray options = ReadFile(UserBase() + "Options.dat");
    EXPECT_EQ(options.count("<item "), 48) << options.constData();
    EXPECT_TRUE(QFileInfo::exists(UserBase() + "Templates/labeling.xsl"));
    const QStringList journals = QDir(UserBase() + "logs").entryList({"qav-log*"}, QDir::Files);
    ASSERT_EQ(journals.size(), 1);
    const QByteArray journal = ReadFile(UserBase() + "logs/" + journals.first());
    EXPECT_TRUE(journal.contains("started")) << journal.constData();
    EXPECT_TRUE(journal.contains("ended"));

    ASSERT_EQ(Start({"some-file.mp3", "-convert", "--help"}, false, exitCode, errors), QProcess::NormalExit);
    EXPECT_EQ(ReadFile(UserBase() + "Options.dat"), options) << "read back and written unchanged";
}

TEST_F(ProgramEntry, WithoutADisplayTheWindowPathExplainsAndFails)
{
    int exitCode = 0;
    QByteArray errors;
    ASSERT_EQ(Start({"some-file.mp3"}, false, exitCode, errors), QProcess::NormalExit);
    EXPECT_EQ(exitCode, 1);
    EXPECT_TRUE(errors.contains("needs a graphical display")) << errors.constData();
}

} // namespace
