// `-analyse` seen from outside: the lines, the exit codes and the reports of the program.
#include "AppTestEnvironment.h"

#include "containers/MediaFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace MediaFixtures;

// Runs the built program with -analyse and checks its lines, exit codes and report files.
class AnalyseCommand : public AppTestEnvironment
{
protected:
    void SetUp() override
    {
        AppTestEnvironment::SetUp();
        // Without a built executable every test here is skipped rather than failed.
        if (!QFileInfo(Program()).isExecutable())
            GTEST_SKIP() << "the program is not built: " << Program().toStdString();
    }
    static QString Program() { return TestSupport::BuildDir() + "/telvane-audio-converter"; }
    // "-analyse" always comes first, ahead of the case's own arguments.
    static TestSupport::ProgramOutput Analyse(const QStringList& AArguments)
    {
        return TestSupport::Run(Program(), QStringList{"-analyse"} + AArguments);
    }
    // A file of the test's own folder with AData.
    QString File(const QString& AName, const QByteArray& AData) const
    {
        // Files go under music in the private home, so folder scans see only what the test wrote.
        const QString path = Home() + "/music/" + AName;
        EXPECT_TRUE(TestSupport::WriteFile(path, AData));
        return path;
    }
    QByteArray CutFrame() const
    {
        const QByteArray data = TestSupport::ReadFile(LameCBR());
        // Dropping 150 bytes at offset 8000 cuts into the frame stream, so the analyser loses sync
        // once. The folder test expects lost-syncs=1 and score 1 for it.
        return data.left(8000) + data.mid(8150);
    }
};

TEST_F(AnalyseCommand, ExitCodeTellsWhetherEveryFileIsGood)
{
    struct TCase
    {
        const char* Name;
        QStringList Arguments;
        int ExitCode;
    };
    // Exit code 0 means every file is good, 1 means any file is damaged or missing, and 2 means a
    // usage error such as no file, an unknown switch or --report without a folder.
    const TCase cases[] = {
        {"good files", {LameCBR(), LameVBR()}, 0},
        {"one damaged", {LameCBR(), File("cut.mp3", CutFrame())}, 1},
        {"missing file", {Home() + "/none.mp3"}, 1},
        {"no file", {}, 2},
        {"unknown switch", {"--fast", LameCBR()}, 2},
        {"report without folder", {LameCBR(), "--report"}, 2},
    };
    for (const TCase& item : cases) {
        // SCOPED_TRACE names the case in any failure raised inside the loop.
        SCOPED_TRACE(item.Name);
        const TestSupport::ProgramOutput output = Analyse(item.Arguments);
        EXPECT_EQ(output.ExitCode, item.ExitCode) << output.StandardError.toStdString();
    }
}

// Four files give three lines: notes.txt is skipped, sub is searched, and lines come in path
// order. Reports land flat in one folder as the file name plus ".html".
TEST_F(AnalyseCommand, FolderGivesOneLinePerFileAndTheReports)
{
    File("1 good.mp3", TestSupport::ReadFile(LameCBR()));
    File("2 cut.mp3", CutFrame());
    File("sub/3 tone.flac", TestSupport::ReadFile(Make("sine-2s.flac", "flac", {"--silent", "-f", "-o", "%OUT%",
                                                                                 SineWav(44100, 2, 2)})));
    File("notes.txt", "text");
    const QString reports = Home() + "/reports";
    const TestSupport::ProgramOutput output = Analyse({Home() + "/music", "--report", reports});
    EXPECT_EQ(output.ExitCode, 1);
    // SkipEmptyParts drops the empty part after the final newline.
    const QStringList lines = QString::fromLocal8Bit(output.StandardOutput).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << output.StandardOutput.toStdString();
    EXPECT_EQ(lines[0], "good\t" + Home() + "/music/1 good.mp3\tscore=0 frames=79 lost-syncs=0 vbr-header=none");
    EXPECT_TRUE(lines[1].startsWith("medium\t" + Home() + "/music/2 cut.mp3\tscore=1 ")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(" lost-syncs=1 "));
    EXPECT_EQ(lines[2], "good\t" + Home() + "/music/sub/3 tone.flac\tflac-test=passed");
    const QStringList written = QDir(reports).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(written, (QStringList{"1 good.mp3.html", "2 cut.mp3.html", "3 tone.flac.html"}));
    EXPECT_TRUE(TestSupport::ReadFile(reports + "/2 cut.mp3.html").contains("2 cut.mp3"));
}

TEST_F(AnalyseCommand, APipeIsReportedNotOpened)
{
    QDir().mkpath(Home() + "/music");
    const QString pipe = Home() + "/music/pipe.mp3";
    // The pipe has no writer. The expected single error line and exit code 1 show it is refused
    // without being opened.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const TestSupport::ProgramOutput output = Analyse({pipe});
    EXPECT_EQ(output.ExitCode, 1);
    EXPECT_EQ(QString::fromLocal8Bit(output.StandardOutput), "error\t" + pipe + "\tNot a regular file\n");
}

} // namespace
