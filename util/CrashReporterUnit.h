#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <functional>

// The crash reporter: an exception that escapes (std::terminate) or a fatal signal writes a
// report with the exception's class, its message and the call stack as
// "exception <date time>.txt" into the logs folder, then the process ends as it would have.
class TCrashReporter
{
public:
    TCrashReporter() = delete;

    // Installs the terminate and fatal-signal handlers; reports go to ALogsFolder.
    static void Install(const QString& ALogsFolder);
    // Told about an escaping exception after its report is written, before the process ends
    // (the main window shows the error message here).
    static void SetNotifyHandler(std::function<void(const QString& AClassName, const QString& AMessage)> AHandler);

    // The call stack of the calling thread, one frame a line ("#3 Function at file.cpp:42");
    // ASkipFrames leaves out the innermost frames (this function's own is never shown).
    static QString DumpCallstack(int ASkipFrames = 0);

    // "exception <date time>.txt" in AFolder, with characters that a file name cannot hold
    // replaced by "_"; a number is added when a report of the same second exists.
    static QString ExceptionReportFilename(const QString& AFolder, const QDateTime& AWhen,
                                           const QLocale& ALocale = QLocale::system());
    // The error message shown for an escaping exception.
    static QString ErrorMessageText(const QString& AClassName, const QString& AMessage);
    // Writes a complete report and returns its file name (empty when it could not be written).
    static QString WriteExceptionReport(const QString& AFolder, const QString& AClassName, const QString& AMessage,
                                        const QString& ACallstack);
    static QString ContactAddress();
};
