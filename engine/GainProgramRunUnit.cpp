/*
 * Starts a ReplayGain program with its switches followed by the files and polls it every 100 ms
 * until it exits. Meanwhile it gathers the output, restarts the stall watch whenever output
 * arrives, and ends the program on a cancel or a stall. A clean exit gives an empty result, and
 * anything else gives one line naming the program and why it ended.
 */
#include "engine/GainProgramRunUnit.h"

#include "engine/StallWatchUnit.h"

#include <QFileInfo>
#include <QProcess>

namespace {

constexpr int CancelCheckMilliseconds = 100;

// Ends the program (killed: it is one process of ours, with no group of its own) and reaps it.
void EndProgram(QProcess& AProcess)
{
    AProcess.kill();
    // Waiting without a limit reaps the killed process before Run returns.
    AProcess.waitForFinished(-1);
}

} // namespace

QString TGainProgramRun::Run(const TGainToolCommand& ACommand, const QStringList& AFiles,
                             const std::function<bool()>& ACancelled, qint64 AStallMilliseconds)
{
    const QString name = QFileInfo(ACommand.Program).fileName();
    QProcess process;
    process.setProgram(ACommand.Program);
    process.setArguments(ACommand.Switches + AFiles);
    // With standard input at the null device, the program cannot sit waiting for typed input.
    process.setStandardInputFile(QProcess::nullDevice());
    // Forwarded channels send the output to our own console, so readAll then yields nothing and
    // output cannot restart the stall watch.
    process.setProcessChannelMode(ACommand.ShowWindow ? QProcess::ForwardedChannels : QProcess::MergedChannels);
    process.start();
    if (!process.waitForStarted(-1))
        return QString("cannot start %1: %2").arg(ACommand.Program, process.errorString());
    TStallWatch watch(AStallMilliseconds);
    watch.WatchFiles(AFiles);
    QByteArray output;
    while (!process.waitForFinished(CancelCheckMilliseconds)) {
        const QByteArray more = process.readAll();
        if (!more.isEmpty())
            watch.Restart();
        output += more;
        if (ACancelled && ACancelled()) {
            EndProgram(process);
            return QString("%1 was stopped by the cancel").arg(name);
        }
        if (watch.Stalled()) {
            EndProgram(process);
            return QString("%1 stopped responding").arg(name);
        }
    }
    output += process.readAll();
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return QString();
    // Carriage returns become line breaks, so a progress line redrawn in place splits apart; the
    // message quotes the last non-empty line, as in "loudgain ended with exit status 1: <that
    // line>".
    const QStringList lines = QString::fromLocal8Bit(output).replace('\r', '\n').split('\n', Qt::SkipEmptyParts);
    const QString ending = process.exitStatus() == QProcess::NormalExit ? QString("exit status %1").arg(process.exitCode())
                                                                        : QString("it crashed");
    return QString("%1 ended with %2%3").arg(name, ending, lines.isEmpty() ? QString() : ": " + lines.last().trimmed());
}
