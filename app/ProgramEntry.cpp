// The program's entry point: the order in which the process-wide objects come and go.
//
//   journal -> crash reporter -> TACGlobal (settings, language, labeling.xsl)
//           -> the encoder settings' description words -> body
//   body ends -> TACGlobal destroyed (saves Options.dat) -> journal closed
//
// The Qt application object comes before all of them: the folders of the program and the
// keyring need it.
#include "util/ACGlobalUnit.h"
#include "util/ACTranslationUnit.h"
#include "util/CrashReporterUnit.h"
#include "app/AnalyseCommandUnit.h"
#include "app/FileInfoCommandUnit.h"
#include "app/SingleInstanceUnit.h"
#include "util/JournalUnit.h"
#include "util/PrivateTempFolderUnit.h"
#include "util/TerminationSignalsUnit.h"
#include "engine/AudioShapeUnit.h"
#include "engine/CommandLineConverterUnit.h"
#include "engine/EncodingHelpersUnit.h"
#include "engine/RunMessagesUnit.h"
#include "ui/ProgramIconUnit.h"
#include "ui/QAVMainFormUnit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QThread>

#include <cstdio>
#include <memory>

namespace {

const char* const ProgramName = "Telvane Audio Converter";
// As a cancelled -convert run ends.
constexpr int CancelledExitCode = 1;

// A window needs a display; without one Qt would abort with a less helpful message.
bool HasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// "-convert" or "/convert" in any case, anywhere among the arguments; -1 when absent.
int SwitchPosition(const QStringList& AArguments, const QString& ASwitch)
{
    for (int index = 0; index < AArguments.size(); ++index) {
        const QString& argument = AArguments[index];
        if ((argument.startsWith('-') || argument.startsWith('/'))
            && argument.mid(1).compare(ASwitch, Qt::CaseInsensitive) == 0)
            return index;
    }
    return -1;
}

QStringList ArgumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int index = 1; index < argc; ++index)
        arguments << QString::fromLocal8Bit(argv[index]);
    return arguments;
}

// The journal, the crash reporter and the application object for the lifetime of a body.
class TProcessFrame
{
public:
    TProcessFrame()
    {
        OpenJournal(TACGlobal::GetLogsFolder());
        WriteLog(QString("%1 %2 started").arg(ProgramName, TACGlobal::GetVersionText()), elStart);
        TCrashReporter::Install(TACGlobal::GetLogsFolder());
        // Runs that were killed (or lost the power) left their temporary folders behind.
        TPrivateTempFolder::RemoveAbandonedFolders();
        FGlobal = std::make_unique<TACGlobal>();
        // The ten description words of the encoder settings follow the active language.
        TACTranslationEngine* translation = FGlobal->TM();
        translation->AddLanguageLoadedHandler([translation] {
            LoadDescriptionWords([translation](int AIndex) { return translation->MiscString(AIndex); });
            LoadAudioShapeWords([translation](int AIndex) { return translation->MiscString(AIndex); });
        });
    }
    ~TProcessFrame()
    {
        FGlobal.reset();
        WriteLog(QString("%1 ended").arg(ProgramName), elEnd);
        CloseJournal();
    }
    TProcessFrame(const TProcessFrame&) = delete;
    TProcessFrame& operator=(const TProcessFrame&) = delete;

private:
    std::unique_ptr<TACGlobal> FGlobal;
};

// Start-up failures (no native.xml, for one) end the process with their message; anything that
// escapes later is the crash reporter's.
std::unique_ptr<TProcessFrame> StartFrame()
{
    try {
        return std::make_unique<TProcessFrame>();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", ProgramName, error.what());
        WriteLog(QString("Start-up failed: %1").arg(QString::fromLocal8Bit(error.what())), elError);
        CloseJournal();
        return nullptr;
    }
}

int RunConsole(int argc, char** argv, const QStringList& AConverterArguments)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(ProgramName);
    const auto frame = StartFrame();
    if (!frame)
        return 1;
    return RunConvertCommand(AConverterArguments);
}

// "-analyse" runs with the application object too: the reports take their captions and the
// quality words from the active language.
int RunAnalyseConsole(int argc, char** argv, const QStringList& AArguments)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(ProgramName);
    const auto frame = StartFrame();
    if (!frame)
        return 1;
    return RunAnalyseCommand(AArguments);
}

// An exception that escapes on the user-interface thread is shown before the process ends; its
// report is already written.
void ShowEscapedException(const QString& AClassName, const QString& AMessage)
{
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        QMessageBox::critical(nullptr, ProgramName, TCrashReporter::ErrorMessageText(AClassName, AMessage));
}

// Files and folders named on the command line (a desktop's "Open with" hands them over so)
// become rows of the list; switches and names that do not exist are passed over.
QStringList ExistingPaths(const QStringList& AArguments)
{
    QStringList paths;
    for (const QString& argument : AArguments) {
        const QFileInfo info(argument);
        if (!argument.startsWith('-') && info.exists())
            paths << info.absoluteFilePath();
    }
    return paths;
}

int RunWindow(int argc, char** argv, const QStringList& AArguments)
{
    if (!HasDisplay()) {
        std::fprintf(stderr, "%s needs a graphical display (DISPLAY or WAYLAND_DISPLAY is not set).\n", ProgramName);
        return 1;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(ProgramName);
    QApplication::setDesktopFileName("telvane-audio-converter");
    TProgramIcon::ApplyToApplication();
    // A window is open already: it takes the files, and this start ends before it reads or
    // writes any settings.
    QString refusal;
    if (TSingleInstance::HandOver(ExistingPaths(AArguments), &refusal))
        return 0;
    const auto frame = StartFrame();
    if (!frame)
        return 1;
    if (!refusal.isEmpty())
        TACGlobal::AddToLog("The window that may be open already was not asked: " + refusal);
    // The records of a conversion that the window shows follow its language; those the command
    // line prints stay English, as scripts read them.
    TACTranslationEngine* translation = ACGlobal()->TM();
    translation->AddLanguageLoadedHandler([translation] {
        TRunMessages::Load([translation](int AIndex) { return translation->MiscString(AIndex); });
    });
    TCrashReporter::SetNotifyHandler(ShowEscapedException);
    int result = 0;
    {
        // Ended from outside: the run is cancelled as by Cancel, and everything goes as after a
        // close (the encoder's group ended, the run folder and the socket removed), with the
        // exit status of a cancelled run. In place before the window and its socket exist; a
        // signal that comes before the event loop runs waits in the handler's pipe.
        TTerminationSignals endSignals;
        // The window saves its settings and column layout when it closes; the settings file is
        // written when the frame ends.
        TQAVMainForm window;
        QObject::connect(&endSignals, &TTerminationSignals::Received, &window, [&window](int ASignal) {
            TACGlobal::AddToLog(QString("Ended by %1").arg(TTerminationSignals::SignalName(ASignal)));
            window.EndWithoutAsking();
            QApplication::exit(CancelledExitCode);
        });
        window.show();
        window.AddPaths(ExistingPaths(AArguments));
        TSingleInstance instance;
        QObject::connect(&instance, &TSingleInstance::PathsReceived, &window, [&window](const QStringList& APaths) {
            for (const QString& path : APaths)
                TACGlobal::AddToLog("Opened by another start: " + path);
            window.AddPaths(APaths);
            window.raise();
            window.activateWindow();
        });
        QObject::connect(&instance, &TSingleInstance::PeerRefused, [](const QString& AText) { TACGlobal::AddToLog(AText); });
        if (!instance.Listen())
            TACGlobal::AddToLog("Files opened later start a window of their own: " + instance.Refusal());
        result = QApplication::exec();
    }
    TCrashReporter::SetNotifyHandler(nullptr);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    const QStringList arguments = ArgumentsOf(argc, argv);
    // "--version": the name and version only; nothing is read or written.
    if (arguments.value(0) == "--version") {
        std::printf("%s %s\n", ProgramName, qPrintable(TACGlobal::GetVersionText()));
        return 0;
    }
    const int convert = SwitchPosition(arguments, "convert");
    if (convert >= 0)
        return RunConsole(argc, argv, arguments.mid(convert + 1));
    // "-analyse FILE|FOLDER... [--report DIR]": one grade line per MP3 or FLAC file.
    const int analyse = SwitchPosition(arguments, "analyse");
    if (analyse >= 0)
        return RunAnalyseConsole(argc, argv, arguments.mid(analyse + 1));
    // "-info FILE...": what the tag library reads from each file, one JSON object a line.
    const int info = SwitchPosition(arguments, "info");
    if (info >= 0) {
        QCoreApplication application(argc, argv);
        QCoreApplication::setApplicationName(ProgramName);
        return RunFileInfoCommand(arguments.mid(info + 1));
    }
    return RunWindow(argc, argv, arguments);
}
