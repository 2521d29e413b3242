/*
 * Tests the application's journal (log file) and its crash reporter. The Journal_ fixture opens a
 * journal in the test's home folder, writes events through WriteLog or TACGlobal::AddToLog, then
 * reads the file back line by line to check the format, detail filtering and whole lines under
 * concurrent writers. The crash reporter tests check report file names, the error message text and
 * call stack dumps. The CrashingChild tests run a helper program that fails by exception or by
 * signal, then look for exactly one report and one journal naming it in the logs folder under
 * UserBase().
 */
#include "AppTestEnvironment.h"

#include "util/ACGlobalUnit.h"
#include "util/CrashReporterUnit.h"
#include "util/JournalUnit.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

using namespace TestSupport;

namespace {

class Journal_ : public AppTestEnvironment
{
protected:
    // The journal and the detailed-logging switch are reached through free functions, not through
    // the fixture, so they are reset here before the base teardown to give the next test a closed
    // journal and detail off.
    void TearDown() override
    {
        CloseJournal();
        SetDetailedLogging(false);
        AppTestEnvironment::TearDown();
    }
};

TEST_F(Journal_, WritesOneTimedLevelledLinePerEvent)
{
    WriteLog("before the journal exists", elInformation);  // does nothing
    // The line count of 3 checked below shows that the event written before this call left no
    // trace in the file.
    OpenJournal(Home() + "/logs");
    ASSERT_NE(Journal(), nullptr);
    EXPECT_TRUE(QFileInfo(Journal()->FileName()).fileName().startsWith("qav-log"));
    WriteLog("first event", elInformation);
    // The CR LF pair is expected to come out as one space ("a split event"), so each event stays
    // on a single line and splitting the file on '\n' gives exactly one entry per event.
    WriteLog("a\r\nsplit event", elWarning);
    // Passing true here produces an Information line, as the third expected row shows.
    TACGlobal::AddToLog("through the application object", true);
    const QStringList lines = QString::fromUtf8(ReadFile(Journal()->FileName())).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    // Date, time with milliseconds, two spaces, the level word padded with spaces, two spaces,
    // then the message to the end of the line.
    const QRegularExpression line(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}  (\w+) *  (.*)$)");
    const struct
    {
        const char* Level;
        const char* Message;
    } expected[] = {{"Information", "first event"}, {"Warning", "a split event"},
                    {"Information", "through the application object"}};
    for (int index = 0; index < 3; ++index) {
        const auto match = line.match(lines[index]);
        ASSERT_TRUE(match.hasMatch()) << lines[index].toStdString();
        EXPECT_EQ(match.captured(1), expected[index].Level);
        EXPECT_EQ(match.captured(2), expected[index].Message);
    }
}

TEST_F(Journal_, DetailedEventsOnlyWhileDetailedLoggingIsOn)
{
    OpenJournal(Home() + "/logs");
    // The third argument marks the event as detailed, so it is dropped while detailed logging is
    // still off.
    WriteLog("hidden detail", elInformation, true);
    SetDetailedLogging(true);
    WriteLog("shown detail", elInformation, true);
    const QByteArray text = ReadFile(Journal()->FileName());
    EXPECT_FALSE(text.contains("hidden detail"));
    EXPECT_TRUE(text.contains("shown detail"));
}

TEST_F(Journal_, ThreadsWritingAtOnceEachGetWholeLines)
{
    OpenJournal(Home() + "/logs");
    constexpr int Threads = 4;
    constexpr int EventsPerThread = 100;
    std::vector<std::unique_ptr<QThread>> workers;
    for (int thread = 0; thread < Threads; ++thread) {
        // Each thread's number is captured by value, so every worker writes its own lines.
        workers.push_back(std::unique_ptr<QThread>(QThread::create([thread] {
            for (int event = 0; event < EventsPerThread; ++event)
                WriteLog(QString("worker %1 event %2 end").arg(thread).arg(event), elInformation);
        })));
        workers.back()->start();
    }
    // All workers must finish before the file is read, or the count of 400 lines (4 threads times
    // 100 events) would race with the writers.
    for (const auto& worker : workers)
        worker->wait();
    const QStringList lines = QString::fromUtf8(ReadFile(Journal()->FileName())).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), Threads * EventsPerThread);
    for (const QString& line : lines)
        EXPECT_TRUE(QRegularExpression(R"(  worker \d event \d+ end$)").match(line).hasMatch()) << line.toStdString();
}

TEST_F(Journal_, AJournalThatCannotBeCreatedWritesNothing)
{
    // A plain file takes the folder's place, so the journal's "logs" folder cannot be created
    // beneath it.
    ASSERT_TRUE(WriteFile(Home() + "/not-a-folder", "file"));
    OpenJournal(Home() + "/not-a-folder/logs");
    EXPECT_EQ(Journal(), nullptr);
    // With no journal open, writing must simply be ignored without failing.
    WriteLog("goes nowhere", elError);
}

TEST(CrashReporter, ReportNamesFollowTheLocaleAndNeverOverwrite)
{
    QTemporaryDir folder;
    const QDateTime when(QDate(2012, 12, 31), QTime(13, 5, 10));
    // In the German locale the date reads 31.12.12, and the colons of 13:05:10 come out as
    // underscores in the file name.
    const QString name = TCrashReporter::ExceptionReportFilename(folder.path(), when, QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(QFileInfo(name).fileName(), "exception 31.12.12 13_05_10.txt");
    ASSERT_TRUE(WriteFile(name, "first"));
    // Once the first name exists, the same moment gives " (1)" before the extension instead of
    // overwriting.
    EXPECT_EQ(QFileInfo(TCrashReporter::ExceptionReportFilename(folder.path(), when, QLocale(QLocale::German, QLocale::Germany)))
                  .fileName(),
              "exception 31.12.12 13_05_10 (1).txt");
    const QString us = TCrashReporter::ExceptionReportFilename(folder.path(), when, QLocale(QLocale::English, QLocale::UnitedStates));
    // The US short date 12/31/12 also appears with underscores in place of its separators.
    EXPECT_EQ(QFileInfo(us).fileName(), "exception 12_31_12 13_05_10.txt");
}

TEST(CrashReporter, MessageTextNamesClassAndMessage)
{
    const QString text = TCrashReporter::ErrorMessageText("std::runtime_error", "disc full");
    // The text opens with the error line and the contact line, and ends with the class and message
    // from the arguments.
    EXPECT_TRUE(text.startsWith("An error has occured. \r\nPlease contact us at https://"));
    EXPECT_TRUE(text.endsWith(" for further help.\r\n\r\nDetailed information:\r\nClass: std::runtime_error \r\nMessage: disc full"));
}

// noinline keeps this function as a frame of its own, so it must appear as frame #0 of the dump.
[[gnu::noinline]] QString CallstackFromHere()
{
    return TCrashReporter::DumpCallstack();
}

TEST(CrashReporter, DumpCallstackNamesFunctionsFilesAndLines)
{
    const QString stack = CallstackFromHere();
    EXPECT_TRUE(stack.startsWith("#0 ")) << stack.toStdString();
    EXPECT_TRUE(stack.contains(QRegularExpression(R"(#0 [^\n]*CallstackFromHere\(\) at [^\n]*JournalAndCrashReportTest\.cpp:\d+)")))
        << stack.toStdString();
    // DumpCallstack leaves its own frame out of the dump, so the caller becomes #0.
    EXPECT_FALSE(stack.contains("TCrashReporter::DumpCallstack")) << "the dumper's own frame is left out";
}

// Parametrised on how the helper fails: "exception" or "signal".
class CrashingChild : public AppTestEnvironment, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(CrashingChild, WritesAnExceptionReportWithTheCallStack)
{
    QProcess child;
    child.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    child.start(BuildDir() + "/tests/tac-crash-helper", {GetParam()});
    // Waits up to 60 seconds; a helper that hangs fails the test instead of blocking it.
    ASSERT_TRUE(child.waitForFinished(60000));
    // The helper must end by crashing; its standard error is shown when it does not.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardError().constData();

    const QString logs = UserBase() + "logs/";
    const QStringList reports = QDir(logs).entryList({"exception *.txt"}, QDir::Files);
    // Exactly one report is expected; on failure the whole folder listing is printed.
    ASSERT_EQ(reports.size(), 1) << QDir(logs).entryList().join(", ").toStdString();
    const QString report = QString::fromUtf8(ReadFile(logs + reports.first()));
    // A thrown exception is reported with its class and message, while a signal is reported as
    // class "Signal" with a message starting "SEGV (".
    if (QString(GetParam()) == "exception") {
        EXPECT_TRUE(report.contains("Class: std::runtime_error\n")) << report.toStdString();
        EXPECT_TRUE(report.contains("Message: Deliberate failure for the crash report test\n"));
    } else {
        EXPECT_TRUE(report.contains("Class: Signal\n")) << report.toStdString();
        EXPECT_TRUE(report.contains("Message: SEGV ("));
    }
    // Some frame, at any depth, must name DeliberateFailure with the helper's source file and a
    // line number.
    EXPECT_TRUE(report.contains(QRegularExpression(R"(\n#\d+ [^\n]*DeliberateFailure[^\n]* at [^\n]*crash-helper\.cxx:\d+)")))
        << report.toStdString();

    const QStringList journals = QDir(logs).entryList({"qav-log*"}, QDir::Files);
    ASSERT_EQ(journals.size(), 1);
    // The journal written by the crashing helper must mention the report's file name.
    EXPECT_TRUE(ReadFile(logs + journals.first()).contains(reports.first().toUtf8()));
}

// Runs the crash test once for each failure kind.
INSTANTIATE_TEST_SUITE_P(Failures, CrashingChild, ::testing::Values("exception", "signal"));

} // namespace
