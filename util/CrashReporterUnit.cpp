/*
 * Installs handlers for an escaping exception (std::terminate) and for fatal signals, and writes
 * one crash report for the first such failure of the process. A backtrace passes through
 * DescribeFrames (module and offset via dladdr), ResolveLocations (function and line via
 * addr2line) and FormatFrames. The result goes into a report file, a journal line and stderr. The
 * globals GLogsFolder and GNotifyHandler are set by Install and SetNotifyHandler and read by the
 * handlers, and GReporting lets only the first failure report. The process then still ends,
 * through abort or a re-raised signal with its default action. DumpCallstack runs the same frame
 * path on demand.
 */
#include "util/CrashReporterUnit.h"

#include "util/ACGlobalUnit.h"
#include "util/JournalUnit.h"
#include "util/OSKClassHelperUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QLocale>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dlfcn.h>
#include <exception>
#include <execinfo.h>
#include <typeinfo>
#include <unistd.h>
#include <vector>

namespace {

// Set by Install and read by Report when a failure is written.
QString GLogsFolder;
std::function<void(const QString&, const QString&)> GNotifyHandler;
// Starts false and is set once by BeginReport, never reset, so later failures of any thread skip
// the report.
std::atomic<bool> GReporting{false};
// backtrace fills at most this many entries, so a deeper stack is cut to its innermost frames.
constexpr int MaxFrames = 128;
// The same list is installed by InstallSignalHandlers and reset to the default action by
// OnFatalSignal.
const int FatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Returns an empty string for a null name; when demangling fails (status not 0), the raw name is
// returned unchanged.
QString Demangle(const char* AName)
{
    if (!AName)
        return QString();
    int status = 0;
    char* demangled = abi::__cxa_demangle(AName, nullptr, nullptr, &status);
    const QString result = QString::fromLocal8Bit(status == 0 && demangled ? demangled : AName);
    std::free(demangled);
    return result;
}

// A position-independent module is addressed by its offset, a fixed-address executable (ELF
// type 2) by the address itself.
bool IsFixedAddressModule(const QString& APath)
{
    QFile file(APath);
    // A module that cannot be opened counts as position-independent, so its offset is used.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The 18 bytes reach through the two-byte ELF type field at offset 16; requiring byte 17 to be
    // zero reads that field as little-endian.
    const QByteArray header = file.read(18);
    return header.size() == 18 && header.startsWith("\x7f" "ELF") && quint8(header[16]) == 2 && header[17] == 0;
}

struct TFrame
{
    void* Address = nullptr;
    QString Module;
    quintptr LookupAddress = 0;  // what addr2line is asked about
    QString Symbol;              // from the dynamic symbol table, when there is one
    QString Location;            // "Function at file:line" once resolved
};

// Every address yields a frame, even without dladdr info (empty Module, zero LookupAddress), so
// frame numbers match backtrace positions.
std::vector<TFrame> DescribeFrames(void* const* AAddresses, int ACount)
{
    std::vector<TFrame> frames;
    for (int index = 0; index < ACount; ++index) {
        TFrame frame;
        frame.Address = AAddresses[index];
        Dl_info info{};
        if (dladdr(frame.Address, &info) && info.dli_fname) {
            frame.Module = QString::fromLocal8Bit(info.dli_fname);
            // A return address points after the call; one byte back is inside the call's line.
            const quintptr address = quintptr(frame.Address) - 1;
            // For example, a library based at 0x7f0000000000 with return address 0x7f0000001235 is
            // looked up at 0x1234.
            frame.LookupAddress = IsFixedAddressModule(frame.Module) ? address : address - quintptr(info.dli_fbase);
            frame.Symbol = Demangle(info.dli_sname);
        }
        frames.push_back(frame);
    }
    return frames;
}

// Asks addr2line (binutils) for function, file and line of every frame, one run per module.
void ResolveLocations(std::vector<TFrame>& AFrames)
{
    // Without addr2line every frame keeps its fallback text of symbol, module and offset.
    const QString addr2line = QStandardPaths::findExecutable("addr2line");
    if (addr2line.isEmpty())
        return;
    // Holds pointers into AFrames; they stay valid because the vector is not resized while they
    // are used.
    QMap<QString, std::vector<TFrame*>> byModule;
    for (TFrame& frame : AFrames) {
        if (!frame.Module.isEmpty())
            byModule[frame.Module].push_back(&frame);
    }
    for (auto module = byModule.cbegin(); module != byModule.cend(); ++module) {
        // -f adds the function, -C demangles it and -p prints one line per address, so output line
        // N belongs to the module's Nth frame.
        QStringList arguments = {"-f", "-C", "-p", "-e", module.key()};
        for (const TFrame* frame : module.value())
            arguments << "0x" + QString::number(frame->LookupAddress, 16);
        QProcess process;
        process.start(addr2line, arguments);
        // A module whose run takes longer than 10 seconds keeps the fallback text for all its
        // frames.
        if (!process.waitForFinished(10000))
            continue;
        const QStringList lines = QString::fromLocal8Bit(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        // Bounded by both counts, so a short output leaves the remaining frames unresolved.
        for (size_t index = 0; index < module.value().size() && int(index) < lines.size(); ++index) {
            if (!lines[int(index)].startsWith("??"))
                module.value()[index]->Location = lines[int(index)];
        }
    }
}

QString FormatFrames(const std::vector<TFrame>& AFrames)
{
    QString text;
    for (size_t index = 0; index < AFrames.size(); ++index) {
        const TFrame& frame = AFrames[index];
        QString where = frame.Location;
        if (where.isEmpty() || where.startsWith("?? "))
            where = (frame.Symbol.isEmpty() ? QString("??") : frame.Symbol) + " in "
                    + (frame.Module.isEmpty() ? QString("??") : QFileInfo(frame.Module).fileName()) + " +0x"
                    + QString::number(frame.LookupAddress, 16);
        text += QString("#%1 %2\n").arg(index).arg(where);
    }
    return text;
}

QString CallstackFrom(void* const* AAddresses, int ACount)
{
    std::vector<TFrame> frames = DescribeFrames(AAddresses, ACount);
    ResolveLocations(frames);
    return FormatFrames(frames);
}

// The exception being thrown when terminate runs: its class name and message.
void CurrentException(QString& AClassName, QString& AMessage)
{
    // With no active exception, terminate was called directly, not by a throw.
    const std::exception_ptr current = std::current_exception();
    if (!current) {
        AClassName = "std::terminate";
        AMessage = "terminate called without an active exception";
        return;
    }
    try {
        // Rethrowing is the only way to recover the object; typeid on the caught reference gives
        // its dynamic class, not std::exception.
        std::rethrow_exception(current);
    } catch (const std::exception& error) {
        AClassName = Demangle(typeid(error).name());
        AMessage = QString::fromLocal8Bit(error.what());
    } catch (...) {
        // Covers thrown objects of other types, such as a thrown int.
        const std::type_info* type = abi::__cxa_current_exception_type();
        AClassName = type ? Demangle(type->name()) : QString("unknown");
        AMessage = "an exception that is not a std::exception";
    }
}

// The report is written once per process, by whichever failure comes first.
bool BeginReport()
{
    bool expected = false;
    // Only the first caller sees false and swaps in true, whether it comes from terminate or from
    // a signal handler on any thread.
    return GReporting.compare_exchange_strong(expected, true);
}

void Report(const QString& AClassName, const QString& AMessage, const QString& ACallstack)
{
    // filename is empty when the file could not be written; the journal and stderr lines are still
    // written.
    const QString filename = TCrashReporter::WriteExceptionReport(GLogsFolder, AClassName, AMessage, ACallstack);
    WriteLog(QString("Exception %1: %2 (report %3)").arg(AClassName, AMessage, filename), elError);
    std::fprintf(stderr, "%s\nReport: %s\n", qPrintable(TCrashReporter::ErrorMessageText(AClassName, AMessage)),
                 qPrintable(filename));
}

[[noreturn]] void OnTerminate()
{
    if (BeginReport()) {
        QString className;
        QString message;
        CurrentException(className, message);
        void* addresses[MaxFrames];
        const int count = backtrace(addresses, MaxFrames);
        Report(className, message, CallstackFrom(addresses, count));
        // The notify handler is called only here, for exceptions, and not for fatal signals.
        if (GNotifyHandler)
            GNotifyHandler(className, message);
    }
    // Resets SIGABRT to its default action, so that abort() ends the process instead of entering
    // OnFatalSignal.
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

void OnFatalSignal(int ASignal)
{
    // Whatever happens next, a second fault ends the process the ordinary way.
    for (const int fatal : FatalSignals)
        std::signal(fatal, SIG_DFL);
    if (BeginReport()) {
        void* addresses[MaxFrames];
        const int count = backtrace(addresses, MaxFrames);
        // The message reads like "SEGV (Segmentation fault)": the short signal name, then its
        // description.
        Report("Signal", QString("%1 (%2)").arg(sigabbrev_np(ASignal), strsignal(ASignal)),
               CallstackFrom(addresses, count));
    }
    // The handler is now the default action, so re-raising ends the process by the same signal as
    // it would have without the reporter.
    raise(ASignal);
}

void InstallSignalHandlers()
{
    // An own stack, so that a stack overflow can still be reported.
    static std::vector<char> alternateStack(64 * 1024);
    stack_t stack{};
    stack.ss_sp = alternateStack.data();
    stack.ss_size = alternateStack.size();
    sigaltstack(&stack, nullptr);
    struct sigaction action{};
    action.sa_handler = OnFatalSignal;
    // SA_ONSTACK runs the handler on the alternate stack registered above.
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int fatal : FatalSignals)
        sigaction(fatal, &action, nullptr);
}

} // namespace

void TCrashReporter::Install(const QString& ALogsFolder)
{
    GLogsFolder = ALogsFolder;
    std::set_terminate(OnTerminate);
    InstallSignalHandlers();
}

void TCrashReporter::SetNotifyHandler(std::function<void(const QString&, const QString&)> AHandler)
{
    GNotifyHandler = std::move(AHandler);
}

// noinline keeps a frame of its own, so that __builtin_return_address(0) is the return address
// into the real caller.
[[gnu::noinline]] QString TCrashReporter::DumpCallstack(int ASkipFrames)
{
    void* addresses[MaxFrames];
    const int count = backtrace(addresses, MaxFrames);
    // The trace starts at our caller: frames up to the return address into it are our own.
    void* const caller = __builtin_return_address(0);
    int first = 0;
    // For example, with the trace [DumpCallstack, caller, main], first becomes 1; with ASkipFrames
    // 1 it becomes 2, and the trace starts at main.
    while (first < count && addresses[first] != caller)
        ++first;
    // If the caller's address is not found, the whole trace is kept.
    if (first == count)
        first = 0;
    // A negative skip counts as 0, and first never passes count, so the slice can be empty but
    // never negative.
    first = qMin(first + qMax(ASkipFrames, 0), count);
    return CallstackFrom(addresses + first, count - first);
}

QString TCrashReporter::ExceptionReportFilename(const QString& AFolder, const QDateTime& AWhen,
                                               const QLocale& ALocale)
{
    // The locale's short date with the time to the second, so reports of one minute stay apart.
    const QString when = ALocale.toString(AWhen.date(), QLocale::ShortFormat) + ' ' + AWhen.time().toString("HH:mm:ss");
    const QString name = QString("exception %1").arg(TOSKClassHelper::ReplaceIllegalChars(when, "_"));
    return TOSKClassHelper::GetUniqueFilenameAppendNumber(AFolder, name + ".txt", QString(), ".txt");
}

QString TCrashReporter::ContactAddress()
{
    return TACGlobal::GetBaseURL() + "/contact/";
}

QString TCrashReporter::ErrorMessageText(const QString& AClassName, const QString& AMessage)
{
    return QString("An error has occured. \r\nPlease contact us at %1 for further help.\r\n\r\n"
                   "Detailed information:\r\nClass: %2 \r\nMessage: %3")
        .arg(ContactAddress(), AClassName, AMessage);
}

QString TCrashReporter::WriteExceptionReport(const QString& AFolder, const QString& AClassName,
                                             const QString& AMessage, const QString& ACallstack)
{
    const QDateTime now = QDateTime::currentDateTime();
    // The result of mkpath is not checked; a folder that cannot be made makes open fail, and an
    // empty name is returned.
    QDir().mkpath(AFolder);
    const QString filename = ExceptionReportFilename(AFolder, now);
    QFile file(filename);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return QString();
    const QString report = QString("Telvane Audio Converter %1 exception report\n"
                                   "Date: %2\nProcess: %3\nThread: %4\n\nClass: %5\nMessage: %6\n\nCall stack:\n%7")
                               .arg(TACGlobal::GetVersionText(), now.toString(Qt::ISODateWithMs))
                               .arg(QCoreApplication::applicationFilePath().isEmpty()
                                        ? QString::number(getpid())
                                        : QCoreApplication::applicationFilePath() + " (" + QString::number(getpid()) + ")")
                               .arg(QThread::currentThread() && !QThread::currentThread()->objectName().isEmpty()
                                        ? QThread::currentThread()->objectName()
                                        : QString::number(quintptr(QThread::currentThreadId()), 16))
                               .arg(AClassName, AMessage, ACallstack);
    file.write(report.toUtf8());
    // The name is returned only when the flush succeeds; otherwise the result is empty even though
    // the file exists.
    return file.flush() ? filename : QString();
}
