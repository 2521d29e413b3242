// An encoder or gain program that stops working must not hold the run up for ever: with no sign
// of life for the limit its file fails and the run goes on; one that is slow but shows life is
// left to finish.
#include "EngineTestFixtures.h"
#include "ProgramRunFixtures.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace EngineFixtures;
using namespace ProgramRunFixtures;

namespace {

struct TRunResult
{
    int ExitCode = -1;
    QByteArray Output;
};

TRunResult RunProgram(const QTemporaryDir& ARoot, const QStringList& AArguments)
{
    QProcess process;
    process.setProcessEnvironment(IsolatedIn(ARoot));
    process.start(Program(), AArguments);
    process.waitForFinished(180000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput() + process.readAllStandardError()};
}

// The first start of the stand-in lame runs AFirstStart (its pids go to "pids"); later starts are
// the real lame.
QByteArray StallingOnce(const QTemporaryDir& ARoot, const QByteArray& AFirstStart)
{
    const QByteArray marker = ARoot.filePath("started").toUtf8();
    const QByteArray pids = ARoot.filePath("pids").toUtf8();
    return "if [ ! -e \"" + marker + "\" ]; then\n  : > \"" + marker + "\"\n  echo $$ > \"" + pids + "\"\n" + AFirstStart
           + "fi\nexec \"" + RealProgram("lame").toUtf8() + "\" \"$@\"\n";
}

} // namespace

TEST(StallWatch, AnEncoderWithoutSignOfLifeFailsItsFileAndTheRunGoesOn)
{
    if (!QFileInfo(Program()).isExecutable())
        GTEST_SKIP() << "the program is not built";
    const struct
    {
        const char* Name;
        double FirstSeconds; // longer than the pipe holds, so the feeding waits for the encoder
        QByteArray FirstStart;
        bool FirstConverts;
    } cases[] = {
        {"takes no input", 20.0, "  sleep 300 & echo $! >> \"$PIDS\"; wait\n", false},
        {"takes the input, never ends", 0.5, "  cat > /dev/null; sleep 300 & echo $! >> \"$PIDS\"; wait\n", false},
        {"slow, but talks", 0.5, "  for i in 1 2 3 4 5 6 7 8; do echo working >&2; sleep 0.5; done\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir root;
        ASSERT_TRUE(MakeSource(root.filePath("in/a.wav"), c.FirstSeconds));
        ASSERT_TRUE(MakeSource(root.filePath("in/b.wav"), 0.5));
        ASSERT_TRUE(WriteProgram(root, "lame", "PIDS=\"" + root.filePath("pids").toUtf8() + "\"\n"
                                                   + StallingOnce(root, c.FirstStart)));
        const TRunResult run = RunProgram(root, {"-convert", "--format", "mp3", "--jobs", "1", "--stall-timeout", "2",
                                                 "--output-folder", root.filePath("out"), root.filePath("in")});
        const QByteArray a = root.filePath("in/a.wav").toUtf8();
        if (c.FirstConverts) {
            EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
            EXPECT_EQ(FilesIn(root.filePath("out")), QStringList({"a.mp3", "b.mp3"}));
        } else {
            EXPECT_EQ(run.ExitCode, 1) << run.Output.toStdString();
            EXPECT_TRUE(run.Output.contains("failed     " + a + ": the encoder stopped responding")) << run.Output.toStdString();
            EXPECT_TRUE(run.Output.contains("The encoder stopped responding. File: " + a)) << run.Output.toStdString();
            EXPECT_EQ(FilesIn(root.filePath("out")), QStringList({"b.mp3"}));
            EXPECT_TRUE(AllEnded(root.filePath("pids"))) << TestSupport::ReadFile(root.filePath("pids")).toStdString();
        }
        EXPECT_EQ(Probe(root.filePath("out/b.mp3")).Codec, "mp3");
        EXPECT_EQ(EntriesIn(root.filePath("tmp")), QStringList());
    }
}

// The gain program gets ten times the limit; a silent one that never ends is stopped, and the
// results stay converted with a warning.
TEST(StallWatch, AGainProgramWithoutSignOfLifeIsStopped)
{
    if (!QFileInfo(Program()).isExecutable())
        GTEST_SKIP() << "the program is not built";
    QTemporaryDir root;
    ASSERT_TRUE(MakeSource(root.filePath("in/a.wav"), 0.5));
    ASSERT_TRUE(WriteProgram(root, "mp3gain", "echo $$ > \"" + root.filePath("pids").toUtf8() + "\"\nexec sleep 300\n"));
    const TRunResult run = RunProgram(root, {"-convert", "--format", "mp3", "--gain", "track", "--stall-timeout", "1",
                                             "--output-folder", root.filePath("out"), root.filePath("in")});
    EXPECT_EQ(run.ExitCode, 1) << run.Output.toStdString();
    EXPECT_TRUE(run.Output.contains("ReplayGain not applied: mp3gain stopped responding")) << run.Output.toStdString();
    EXPECT_EQ(Probe(root.filePath("out/a.mp3")).Codec, "mp3");
    EXPECT_TRUE(AllEnded(root.filePath("pids")));
}
