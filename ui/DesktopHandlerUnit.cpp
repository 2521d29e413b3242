/*
 * Starts the desktop handler on a target as a QProcess owned by the application and reports a
 * failure later, from the event loop. The process deletes itself when it fails to start or when it
 * finishes. A failed start, a crash or a non-zero exit shows a warning naming the target: local
 * paths in native separators, web addresses unchanged.
 */
#include "ui/DesktopHandlerUnit.h"

#include "ui/UIHelpersUnit.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QWidget>

namespace {

bool IsWebAddress(const QString& ATarget)
{
    const QString lower = ATarget.trimmed().toLower();
    // The check ignores case and surrounding spaces; only http and https count.
    return lower.startsWith("http://") || lower.startsWith("https://");
}

void ReportFailure(const QPointer<QWidget>& AParent, const QString& ATarget)
{
    const QString shown = IsWebAddress(ATarget) ? ATarget : QDir::toNativeSeparators(ATarget);
    QMessageBox::warning(AParent.data(), QApplication::applicationName(),
                         UIHelpers::Format(UIHelpers::MiscString(130, "The desktop could not open %s. Perhaps no "
                                                                      "program is set up to open it."),
                                           {shown}));
}

} // namespace

QString TDesktopHandler::HandlerProgram()
{
    return QStringLiteral("xdg-open");
}

void TDesktopHandler::Open(const QString& ATarget, QWidget* AParent)
{
    // The process belongs to the application: the window that asked may close before it ends.
    auto* process = new QProcess(qApp);
    process->setProgram(HandlerProgram());
    process->setArguments({ATarget});
    // Standard input comes from the null device, and output goes to this program's own channels.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // The QPointer becomes null if the window is destroyed, so the warning is then shown without a
    // parent.
    const QPointer<QWidget> parent(AParent);
    // Exactly one of the two ends the process's life: it could not start, or it finished.
    QObject::connect(process, &QProcess::errorOccurred, process, [process, parent, ATarget](QProcess::ProcessError AError) {
        // Errors other than FailedToStart are left to the finished handler.
        if (AError != QProcess::FailedToStart)
            return;
        process->deleteLater();
        ReportFailure(parent, ATarget);
    });
    QObject::connect(process, &QProcess::finished, process, [process, parent, ATarget](int AExitCode, QProcess::ExitStatus AStatus) {
        process->deleteLater();
        if (AStatus != QProcess::NormalExit || AExitCode != 0)
            ReportFailure(parent, ATarget);
    });
    process->start();
}
