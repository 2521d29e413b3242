#include "EngineTestFixtures.h"
#include "ProgramRunFixtures.h"

#include "engine/CommandLineConverterUnit.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/resource.h>

using namespace EngineFixtures;
using namespace ProgramRunFixtures;

namespace {

TEST(CommandLineConverter, UsageErrorsExitWithTwo)
{
    const QList<QStringList> cases = {
        {},
        {"--format", "xyz", "a.wav"},
        {"--format"},
        {"--format", "mp3", "--conflict", "sometimes", "a.wav"},
        {"--format", "mp3", "--no-such-switch", "1", "a.wav"},
        {"--format", "mp3", "--mp3-cbr", "100", "a.wav"},
        {"--format", "wav", "--gain", "track", "a.wav"},
        {"--format", "flac", "--flac-compression", "9", "a.wav"},
        {"--format", "mp3", "--name", "{artst} - {title}", "a.wav"},
        {"--format", "mp3", "--name"},
        {"--format", "mp3", "--stall-timeout", "-1", "a.wav"},
        {"--format", "mp3", "--stall-timeout", "soon", "a.wav"},
        {"--format", "mp3", "--stall-timeout"},
        {"--format", "mp3", "--bits", "24", "a.wav"},
        {"--format", "mpc", "--rate", "96000", "a.wav"},
        {"--format", "flac", "--channels", "3", "a.wav"},
        {"--format", "wma", "--rate", "44100", "a.wav"},
        {"--format", "wav", "--rate", "fast", "a.wav"},
    };
    for (const QStringList& arguments : cases)
        EXPECT_EQ(RunConvertCommand(arguments), 2) << arguments.join(' ').toStdString();
}

TEST(CommandLineConverter, HelpNamesEverySwitch)
{
    EXPECT_EQ(RunConvertCommand({"--help"}), 0);
    const QString help = TCommandLineConverter::HelpText();
    for (const char* name : {"--format", "--output-folder", "--same-folder", "--conflict", "--delete-sources", "--mp3-cbr",
                             "--mp3-vbr", "--flac-compression", "--ogg-quality", "--mpc-preset", "--wv-mode", "--wma-bitrate",
                             "--wma-vbr", "--wma-frequency", "--wma-channels", "--aac-quality", "--gain", "--custom",
                             "--keep-tree", "--name", "--verify", "--no-verify", "--stall-timeout", "--rate", "--bits", "--channels",
                             "--keep-dates", "SIGTERM", "SIGHUP",
                             "SIGQUIT"})
        EXPECT_TRUE(help.contains(name)) << name;
}

TEST(CommandLineConverter, FoldersAreScannedRecursivelyAndFailuresSetTheExitStatus)
{
    QTemporaryDir root;
    ASSERT_TRUE(MakeSource(root.filePath("in/one.wav"), 0.5));
    ASSERT_TRUE(MakeSource(root.filePath("in/deeper/two.flac"), 0.5));
    ASSERT_TRUE(TestSupport::WriteFile(root.filePath("in/notes.txt"), "not audio, not in the filter"));
    ASSERT_TRUE(MakeSource(root.filePath("single.ogg"), 0.5));
    const QString out = root.filePath("new/out folder");
    EXPECT_EQ(RunConvertCommand({"--format", "mp3", "--mp3-cbr", "192", "--output-folder", out, root.filePath("in"),
                                 root.filePath("single.ogg")}),
              0);
    EXPECT_EQ(FilesIn(out), QStringList({"one.mp3", "single.mp3", "two.mp3"}));
    EXPECT_EQ(Probe(out + "/two.mp3").Codec, "mp3");

    ASSERT_TRUE(TestSupport::WriteFile(root.filePath("in/broken.flac"), "fLaC and nothing else"));
    EXPECT_EQ(RunConvertCommand({"--format", "ogg", "--conflict", "overwrite", "--output-folder", out, root.filePath("in")}), 1);
    EXPECT_TRUE(QFileInfo::exists(out + "/one.ogg"));
    EXPECT_FALSE(QFileInfo::exists(out + "/broken.ogg"));
    EXPECT_EQ(RunConvertCommand({"--format", "ogg", root.filePath("nothing here")}), 1);
}

// With --keep-dates a result gets the modification and access time its source had before it was
// read, to the nanosecond, also when the gain program rewrote it afterwards; without, it is dated
// by its conversion.
TEST(CommandLineConverter, KeepDatesGivesEachResultItsSourcesDates)
{
    QTemporaryDir root;
    const QString source = root.filePath("dated.wav");
    ASSERT_TRUE(MakeSource(source, 0.5));
    const timespec dates[2] = {{981173106, 123456789}, {1015218367, 987654321}}; // accessed, modified
    struct TCase
    {
        QStringList Switches;
        const char* Result;
        bool Kept;
    };
    const TCase cases[] = {
        {{"--format", "wav", "--keep-dates"}, "wav/dated.wav", true},
        {{"--format", "alac", "--keep-dates"}, "alac/dated.m4a", true},
        {{"--format", "flac", "--gain", "track", "--keep-dates"}, "flac/dated.flac", true},
        {{"--format", "wav"}, "plain/dated.wav", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Result);
        // Each run reads the source, which may move its access time on; every case starts anew.
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(source).constData(), dates, 0), 0);
        const QString result = root.filePath(QString("out/") + c.Result);
        ASSERT_EQ(RunConvertCommand(c.Switches + QStringList{"--output-folder", QFileInfo(result).path(), source}), 0);
        struct stat status = {};
        ASSERT_EQ(::stat(QFile::encodeName(result).constData(), &status), 0);
        const bool modifiedKept = status.st_mtim.tv_sec == dates[1].tv_sec && status.st_mtim.tv_nsec == dates[1].tv_nsec;
        EXPECT_EQ(modifiedKept, c.Kept);
        if (c.Kept)
            EXPECT_EQ(std::pair(status.st_atim.tv_sec, status.st_atim.tv_nsec), std::pair(dates[0].tv_sec, dates[0].tv_nsec));
    }
}

TEST(CommandLineConverter, SkipPolicyLeavesExistingResultsAlone)
{
    QTemporaryDir root;
    ASSERT_TRUE(MakeSource(root.filePath("a.wav"), 0.5));
    ASSERT_TRUE(MakeSource(root.filePath("b.wav"), 0.5));
    ASSERT_TRUE(TestSupport::WriteFile(root.filePath("a.flac"), "keep me"));
    EXPECT_EQ(RunConvertCommand({"--format", "flac", "--same-folder", "--conflict", "skip", root.filePath("a.wav"),
                                 root.filePath("b.wav")}),
              0);
    EXPECT_EQ(TestSupport::ReadFile(root.filePath("a.flac")), "keep me");
    EXPECT_EQ(Probe(root.filePath("b.flac")).Codec, "flac");
    // The numbering policy converts it anyway, next to the existing file.
    EXPECT_EQ(RunConvertCommand({"--format", "flac", "--same-folder", "--conflict", "number", root.filePath("a.wav")}), 0);
    EXPECT_EQ(Probe(root.filePath("a (1).flac")).Codec, "flac");
    // A numbered name keeps every character of the source's name.
    const QString odd = root.filePath("What? Why: <now>.wav");
    ASSERT_TRUE(MakeSource(odd, 0.5));
    ASSERT_TRUE(TestSupport::WriteFile(root.filePath("What? Why: <now>.flac"), "keep me too"));
    EXPECT_EQ(RunConvertCommand({"--format", "flac", "--same-folder", "--conflict", "number", odd}), 0);
    EXPECT_EQ(Probe(root.filePath("What? Why: <now> (1).flac")).Codec, "flac");
    EXPECT_EQ(TestSupport::ReadFile(root.filePath("What? Why: <now>.flac")), "keep me too");
}

TEST(CommandLineConverter, DeleteSourcesNeverDeletesASourceThatIsItsOwnResult)
{
    QTemporaryDir root;
    ASSERT_TRUE(MakeSource(root.filePath("x.wav"), 0.5));
    ASSERT_TRUE(MakeSource(root.filePath("y.flac"), 0.5));
    ASSERT_TRUE(TestSupport::WriteFile(root.filePath("z.wav"), "damaged"));
    EXPECT_EQ(RunConvertCommand({"--format", "wav", "--same-folder", "--conflict", "overwrite", "--delete-sources",
                                 root.filePath("x.wav"), root.filePath("y.flac"), root.filePath("z.wav")}),
              1);
    // x.wav was rewritten in place and is kept; y.flac was converted and deleted; the failed
    // z.wav stays as it was.
    EXPECT_EQ(Probe(root.filePath("x.wav")).DecodedFrames, FixtureRate / 2);
    EXPECT_FALSE(QFileInfo::exists(root.filePath("y.flac")));
    EXPECT_EQ(Probe(root.filePath("y.wav")).Codec, "pcm_s16le");
    EXPECT_EQ(TestSupport::ReadFile(root.filePath("z.wav")), "damaged");
}

// Two sources of one run whose results would have one name: the later one never replaces the
// earlier, and only a source whose result landed is deleted.
TEST(CommandLineConverter, ResultsOfOneRunNeverReplaceEachOther)
{
    struct TCase
    {
        const char* Policy;
        QStringList Results;  // in the output folder
        bool SecondDeleted;   // the MP3 source (converted second)
        int ExitCode;
    };
    const TCase cases[] = {
        {"overwrite", {"song.ogg"}, false, 1},
        {"skip", {"song.ogg"}, false, 1},
        {"number", {"song (1).ogg", "song.ogg"}, true, 0},
    };
    for (const TCase& c : cases) {
        for (const bool oneFolder : {true, false}) {
            SCOPED_TRACE(std::string(c.Policy) + (oneFolder ? " one folder" : " two folders"));
            QTemporaryDir root;
            // Different lengths tell the two results apart.
            const QString flac = root.filePath(oneFolder ? "in/song.flac" : "a/song.flac");
            const QString mp3 = root.filePath(oneFolder ? "in/song.mp3" : "b/song.mp3");
            ASSERT_TRUE(MakeSource(flac, 0.5));
            ASSERT_TRUE(MakeSource(mp3, 1.0));
            const QString out = root.filePath("out");
            const int code = RunConvertCommand({"--format", "ogg", "--conflict", c.Policy, "--delete-sources",
                                                "--output-folder", out, flac, mp3});
            EXPECT_EQ(code, c.ExitCode);
            EXPECT_EQ(FilesIn(out), c.Results);
            // The first result is the FLAC's, whole.
            EXPECT_NEAR(Probe(out + "/song.ogg").DecodedFrames, FixtureRate / 2, 2048);
            EXPECT_FALSE(QFileInfo::exists(flac));
            EXPECT_EQ(QFileInfo::exists(mp3), !c.SecondDeleted);
            if (c.SecondDeleted) {
                EXPECT_NEAR(Probe(out + "/song (1).ogg").DecodedFrames, FixtureRate, 2048 + 1152);
            }
        }
    }
}

// Ctrl+C in the real program cancels like the Cancel button: the files finished so far stay.
TEST(CommandLineConverter, InterruptCancelsTheRun)
{
    const QString program = TestSupport::BuildDir() + "/telvane-audio-converter";
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << "the program is not built";
    QTemporaryDir root;
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(MakeSource(root.filePath(QString("in/%1.wav").arg(i)), 20.0));
    QProcess process;
    process.setProcessEnvironment(HomeIn(root));
    process.start(program, {"-convert", "--format", "mp3", "--output-folder", root.filePath("out"), root.filePath("in")});
    ASSERT_TRUE(process.waitForStarted());
    QByteArray output;
    while (!output.contains("[1/3]") && process.waitForReadyRead(60000))
        output += process.readAllStandardOutput();
    ASSERT_TRUE(output.contains("[1/3]")) << output.toStdString();
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(60000));
    output += process.readAllStandardOutput();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(output.contains("cancelled")) << output.toStdString();
    // The file in progress is discarded; what was finished before stays and is listed.
    for (const QString& name : FilesIn(root.filePath("out"))) {
        EXPECT_TRUE(output.contains(("converted  " + root.filePath("in/" + QFileInfo(name).baseName() + ".wav")).toUtf8()))
            << output.toStdString();
        EXPECT_EQ(Probe(root.filePath("out/" + name)).Codec, "mp3");
    }
    EXPECT_TRUE(output.contains("the conversion was cancelled")) << output.toStdString();
}

// The encoder takes its input and never ends (and ignores SIGTERM). Ctrl+C (pressed twice, as an
// impatient user does), SIGTERM, SIGHUP and SIGQUIT cancel the run alike: the encoder and
// everything it started are ended, no temporary file or folder is left, and the exit status is
// that of a cancelled run.
TEST(CommandLineConverter, CancellingSignalsEndAHungEncoderAndLeaveNothingBehind)
{
    if (!QFileInfo(Program()).isExecutable())
        GTEST_SKIP() << "the program is not built";
    const struct
    {
        int Signal;
        int Times;
        const char* Name;
    } cases[] = {{SIGINT, 2, "SIGINT"}, {SIGTERM, 1, "SIGTERM"}, {SIGHUP, 1, "SIGHUP"}, {SIGQUIT, 1, "SIGQUIT"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir root;
        ASSERT_TRUE(MakeSource(root.filePath("in/short.wav"), 0.5));
        const QString pids = root.filePath("pids");
        ASSERT_TRUE(WriteProgram(root, "lame", "trap '' TERM INT HUP QUIT\ncat > /dev/null\nsleep 300 &\necho $$ $! > \""
                                                   + pids.toUtf8() + "\"\nwait\n"));
        QProcess process;
        process.setProcessEnvironment(IsolatedIn(root));
        process.start(Program(), {"-convert", "--format", "mp3", "--output-folder", root.filePath("out"), root.filePath("in")});
        ASSERT_TRUE(process.waitForStarted());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !TestSupport::ReadFile(pids).isEmpty(); }, 30000));
        for (int press = 0; press < c.Times; ++press)
            ::kill(static_cast<pid_t>(process.processId()), c.Signal);
        ASSERT_TRUE(process.waitForFinished(30000));
        const QByteArray output = process.readAllStandardOutput();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 1);
        EXPECT_TRUE(output.contains(QByteArray("Cancelling (") + c.Name + ")")) << output.toStdString();
        EXPECT_TRUE(output.contains("failed     " + root.filePath("in/short.wav").toUtf8() + ": the conversion was cancelled"))
            << output.toStdString();
        EXPECT_TRUE(AllEnded(pids)) << TestSupport::ReadFile(pids).toStdString();
        EXPECT_TRUE(FilesIn(root.filePath("out")).isEmpty());
        EXPECT_EQ(EntriesIn(root.filePath("tmp")), QStringList());
    }
}

// A run killed outright (SIGKILL, a power cut) cannot clean up; the next start of the program
// removes the temporary folder it left.
TEST(CommandLineConverter, TheNextStartRemovesTheTemporaryFolderOfAKilledRun)
{
    if (!QFileInfo(Program()).isExecutable())
        GTEST_SKIP() << "the program is not built";
    QTemporaryDir root;
    ASSERT_TRUE(MakeSource(root.filePath("in/a.wav"), 0.5));
    const QString pids = root.filePath("pids");
    ASSERT_TRUE(WriteProgram(root, "lame", "cat > /dev/null\necho $$ > \"" + pids.toUtf8() + "\"\nexec sleep 300\n"));
    QProcess killed;
    killed.setProcessEnvironment(IsolatedIn(root));
    killed.start(Program(), {"-convert", "--format", "mp3", "--output-folder", root.filePath("out"), root.filePath("in")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !TestSupport::ReadFile(pids).isEmpty(); }, 30000));
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished(10000));
    // The encoder, in a group of its own, outlives the program; it is no part of this test.
    ::kill(TestSupport::ReadFile(pids).trimmed().toInt(), SIGKILL);
    const QStringList left = EntriesIn(root.filePath("tmp"));
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(left.first().startsWith("telvane-"));

    QProcess next;
    next.setProcessEnvironment(IsolatedIn(root));
    next.start(Program(), {"-convert", "--help"});
    ASSERT_TRUE(next.waitForFinished(30000));
    EXPECT_EQ(next.exitCode(), 0);
    EXPECT_EQ(EntriesIn(root.filePath("tmp")), QStringList());
}

// A result that cannot take its final name (a folder holds it) fails its file: the summary and
// the journal say why, and the converted file is not kept in the temporary folder.
TEST(CommandLineConverter, AFailedMoveRemovesTheResultAndSaysWhy)
{
    if (!QFileInfo(Program()).isExecutable())
        GTEST_SKIP() << "the program is not built";
    QTemporaryDir root;
    ASSERT_TRUE(MakeSource(root.filePath("in/a.wav"), 0.5));
    ASSERT_TRUE(QDir().mkpath(root.filePath("out/a.mp3")));
    QProcess process;
    process.setProcessEnvironment(IsolatedIn(root));
    process.start(Program(), {"-convert", "--format", "mp3", "--conflict", "overwrite", "--output-folder",
                              root.filePath("out"), root.filePath("in")});
    ASSERT_TRUE(process.waitForFinished(120000));
    const QByteArray output = process.readAllStandardOutput();
    EXPECT_EQ(process.exitCode(), 1) << output.toStdString();
    const QByteArray reason = "Unable to move the result to " + root.filePath("out/a.mp3").toUtf8() + ": Is a directory";
    EXPECT_TRUE(output.contains("failed     " + root.filePath("in/a.wav").toUtf8() + ": " + reason)) << output.toStdString();
    EXPECT_TRUE(process.readAllStandardError().contains("the converted file was removed"));
    EXPECT_EQ(EntriesIn(root.filePath("out/a.mp3")), QStringList());
    EXPECT_EQ(EntriesIn(root.filePath("tmp")), QStringList());
    const QString logs = root.filePath("home/data/Oskavel Software/Telvane Audio Converter/logs/");
    const QStringList journals = QDir(logs).entryList({"qav-log*"}, QDir::Files);
    ASSERT_EQ(journals.size(), 1);
    const QByteArray journal = TestSupport::ReadFile(logs + journals.first());
    EXPECT_TRUE(journal.contains("Unable to rename file: ") && journal.contains(root.filePath("out/a.mp3").toUtf8() + ": Is a directory"))
        << journal.toStdString();
}

// A disc that fills up during a conversion: every file fails with its own error, its source is kept
// although sources are to be deleted, and no partial result reaches the output folder.
TEST(CommandLineConverter, AFullDiscFailsTheFileAndKeepsItsSource)
{
    const QString program = TestSupport::BuildDir() + "/telvane-audio-converter";
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << "the program is not built";
    QTemporaryDir root;
    const QString source = root.filePath("in/long.wav");
    ASSERT_TRUE(MakeSource(source, 4.0));
    const QByteArray original = TestSupport::ReadFile(source);
    for (const QString format : {"wav", "flac", "mp3"}) {
        SCOPED_TRACE(format.toStdString());
        QProcess process;
        process.setProcessEnvironment(HomeIn(root));
        // No file may grow beyond 64 KiB: writes past that fail as they would on a full disc.
        process.setChildProcessModifier([] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit size{64 * 1024, 64 * 1024};
            setrlimit(RLIMIT_FSIZE, &size);
        });
        process.start(program, {"-convert", "--format", format, "--delete-sources", "--output-folder",
                                root.filePath("out"), source});
        ASSERT_TRUE(process.waitForFinished(120000));
        const QByteArray output = process.readAllStandardOutput() + process.readAllStandardError();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(process.exitCode(), 1) << output.toStdString();
        EXPECT_TRUE(output.contains("0 converted, 1 failed")) << output.toStdString();
        EXPECT_EQ(TestSupport::ReadFile(source), original);
        EXPECT_TRUE(FilesIn(root.filePath("out")).isEmpty()) << FilesIn(root.filePath("out")).join(' ').toStdString();
    }
}

// A file system that is really full (a small tmpfs in a mount namespace of the program's own):
// the file fails with the system's words and the place, and its source is kept.
TEST(CommandLineConverter, AFullFileSystemIsNamedInTheError)
{
    const QString program = TestSupport::BuildDir() + "/telvane-audio-converter";
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << "the program is not built";
    QTemporaryDir root;
    const QString source = root.filePath("in/long.wav");
    ASSERT_TRUE(MakeSource(source, 10.0));
    const QString small = root.filePath("small");
    ASSERT_TRUE(QDir().mkpath(small));
    for (const QString format : {"wav", "mp3"}) {
        SCOPED_TRACE(format.toStdString());
        QProcess process;
        process.setProcessEnvironment(HomeIn(root));
        process.start("unshare", {"-m", "sh", "-c",
                                  "mount -t tmpfs -o size=256k tmpfs \"$0\" || exit 77; mkdir \"$0/out\" \"$0/tmp\"; "
                                  "TMPDIR=\"$0/tmp\" exec \"$@\"",
                                  small, program, "-convert", "--format", format, "--mp3-cbr", "320", "--delete-sources",
                                  "--output-folder", small + "/out", source});
        ASSERT_TRUE(process.waitForFinished(120000));
        if (process.exitCode() == 77)
            GTEST_SKIP() << "no mount namespace with a tmpfs here";
        const QByteArray output = process.readAllStandardOutput();
        EXPECT_EQ(process.exitCode(), 1) << output.toStdString();
        EXPECT_TRUE(output.contains("failed     " + source.toUtf8() + ": No space left on device: " + small.toUtf8()))
            << output.toStdString();
        EXPECT_TRUE(QFileInfo::exists(source));
    }
}

// Sources of the same name from two folders are kept apart by the tree, or named by their tags;
// the skip policy looks at the names the pattern gives.
TEST(CommandLineConverter, TheTreeAndANamingPattern)
{
    QTemporaryDir root;
    const auto tagged = [&](const QString& AName, const QString& AArtist, const QString& AAlbum, const QString& ATrack) {
        QDir().mkpath(QFileInfo(root.filePath(AName)).absolutePath());
        return TestSupport::Run("ffmpeg", {"-nostdin", "-v", "error", "-f", "lavfi", "-i", "sine=d=0.3", "-metadata",
                                           "artist=" + AArtist, "-metadata", "album=" + AAlbum, "-metadata",
                                           "title=Song", "-metadata", "track=" + ATrack, root.filePath(AName)})
                   .ExitCode
               == 0;
    };
    ASSERT_TRUE(tagged("in/x/song.flac", "A", "One", "1"));
    ASSERT_TRUE(tagged("in/y/deeper/song.flac", "B", "Two", "2"));

    const QString tree = root.filePath("tree");
    EXPECT_EQ(RunConvertCommand({"--format", "mp3", "--keep-tree", "--output-folder", tree, root.filePath("in")}), 0);
    EXPECT_EQ(Probe(tree + "/x/song.mp3").Codec, "mp3");
    EXPECT_EQ(Probe(tree + "/y/deeper/song.mp3").Codec, "mp3");

    const QString named = root.filePath("named");
    const QStringList byTags = {"--format", "wv", "--name", "{artist}/{album}/{track:02} - {title}", "--output-folder",
                                named, "--conflict", "skip", root.filePath("in")};
    EXPECT_EQ(RunConvertCommand(byTags), 0);
    EXPECT_EQ(Probe(named + "/A/One/01 - Song.wv").Codec, "wavpack");
    EXPECT_EQ(Probe(named + "/B/Two/02 - Song.wv").Codec, "wavpack");
    ASSERT_TRUE(TestSupport::WriteFile(named + "/A/One/01 - Song.wv", "keep me"));
    EXPECT_EQ(RunConvertCommand(byTags), 0);
    EXPECT_EQ(TestSupport::ReadFile(named + "/A/One/01 - Song.wv"), "keep me");
}

} // namespace
