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
    EXPECT_EQ(options.count("<item "), 53) << options.constData();
    EXPECT_TRUE(QFileInfo::exists(UserBase() + "Templates/labeling.xsl"));
    const QStringList journals = QDir(UserBase() + "logs").entryList({"qav-log*"}, QDir::Files);
    ASSERT_EQ(journals.size(), 1);
    const QByteArray journal = ReadFile(UserBase() + "logs/" + journals.first());
    EXPECT_TRUE(journal.contains("started")) << journal.constData();
    EXPECT_TRUE(journal.contains("ended"));

    ASSERT_EQ(Start({"some-file.mp3", "-convert", "--help"}, false, exitCode, errors), QProcess::NormalExit);
    EXPECT_EQ(ReadFile(UserBase() + "Options.dat"), options) << "read back and written unchanged";
}

// The version named once in the build: printed with the program's name, and nothing else happens
// (no user folder appears).
TEST_F(ProgramEntry, VersionSwitchPrintsNameAndTheBuildsVersionOnly)
{
    const ProgramOutput version = TestSupport::Run(Program(), {"--version"});
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_EQ(version.StandardOutput, "Telvane Audio Converter " + TACGlobal::GetVersionText().toUtf8() + "\n");
    EXPECT_EQ(version.StandardError, QByteArray());
    EXPECT_TRUE(TACGlobal::GetVersionText().startsWith(QString(TAC_PROJECT_VERSION) + "."))
        << TACGlobal::GetVersionText().toStdString() << " is not the project's version " << TAC_PROJECT_VERSION;
    EXPECT_FALSE(QFileInfo::exists(UserBase()));
}

TEST_F(ProgramEntry, WithoutADisplayTheWindowPathExplainsAndFails)
{
    int exitCode = 0;
    QByteArray errors;
    ASSERT_EQ(Start({"some-file.mp3"}, false, exitCode, errors), QProcess::NormalExit);
    EXPECT_EQ(exitCode, 1);
    EXPECT_TRUE(errors.contains("needs a graphical display")) << errors.constData();
}

// The installed program: the desktop entry passes the desktop's own checker and names the program
// by its full path and its own icon, the metainfo passes AppStream's checker, the icon and the
// manual page are in place, and the program started through bin/ finds its Encoders folder (an
// M4A conversion needs our own AAC encoder, which is nowhere else).
TEST_F(ProgramEntry, InstalledProgramStartsFromItsDesktopEntryAndFindsItsFolders)
{
    if (!QFileInfo(BuildDir() + "/Encoders/faac").isExecutable())
        GTEST_SKIP() << "the AAC encoder is not built";
    const QString prefix = Home() + "/prefix";
    const ProgramOutput installed = TestSupport::Run("cmake", {"--install", BuildDir(), "--prefix", prefix});
    ASSERT_EQ(installed.ExitCode, 0) << installed.StandardError.constData();
    const QString entry = prefix + "/share/applications/telvane-audio-converter.desktop";
    const ProgramOutput validated = TestSupport::Run("desktop-file-validate", {entry});
    EXPECT_EQ(validated.ExitCode, 0);
    EXPECT_EQ(validated.StandardOutput + validated.StandardError, QByteArray());
    const QString program = prefix + "/lib/telvane-audio-converter/telvane-audio-converter";
    EXPECT_TRUE(ReadFile(entry).contains(("\nExec=\"" + program + "\" %F\n").toUtf8())) << ReadFile(entry).constData();
    EXPECT_TRUE(QFileInfo(program).isExecutable());
    EXPECT_TRUE(QFileInfo::exists(prefix + "/lib/telvane-audio-converter/Languages/native.xml"));
    EXPECT_TRUE(ReadFile(entry).contains("\nIcon=telvane-audio-converter\n"));
    for (const char* icon : {"scalable/apps/telvane-audio-converter.svg", "256x256/apps/telvane-audio-converter.png"})
        EXPECT_TRUE(QFileInfo::exists(prefix + "/share/icons/hicolor/" + icon)) << icon;
    EXPECT_TRUE(QFileInfo::exists(prefix + "/share/man/man1/telvane-audio-converter.1.gz"));
    // The software centre's data: valid for AppStream, naming the entry and the build's version.
    const QString metainfo = prefix + "/share/metainfo/io.github.telvane.AudioConverter.metainfo.xml";
    const ProgramOutput appstream = TestSupport::Run("appstreamcli", {"validate", "--no-net", "--pedantic", metainfo});
    EXPECT_EQ(appstream.ExitCode, 0) << appstream.StandardOutput.constData() << appstream.StandardError.constData();
    EXPECT_TRUE(ReadFile(metainfo).contains("<launchable type=\"desktop-id\">telvane-audio-converter.desktop<"));
    EXPECT_TRUE(ReadFile(metainfo).contains("<release version=\"" TAC_PROJECT_VERSION "\""));

    const QString wave = Home() + "/tone.wav";
    ASSERT_EQ(TestSupport::Run("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "sine=duration=0.5", wave}).ExitCode, 0);
    const ProgramOutput converted =
        TestSupport::Run(prefix + "/bin/telvane-audio-converter", {"-convert", "--format", "m4a", "--same-folder", wave});
    EXPECT_EQ(converted.ExitCode, 0) << converted.StandardOutput.constData() << converted.StandardError.constData();
    EXPECT_TRUE(QFileInfo::exists(Home() + "/tone.m4a"));
}

} // namespace
