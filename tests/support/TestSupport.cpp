/*
 * Shared test helpers: locating the build and source folders, running an outside program with
 * optional input and a time limit, reading and writing whole files, and running work in a forked
 * child under a file-size limit. The folder lookups take environment variables first and fall back
 * to the current folder or a compiled-in default.
 */
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport {

QString BuildDir()
{
    const QByteArray fromEnvironment = qgetenv("TAC_BUILD_DIR");
    return fromEnvironment.isEmpty() ? QDir::currentPath() : QString::fromLocal8Bit(fromEnvironment);
}

QString SourceDir()
{
    const QByteArray fromEnvironment = qgetenv("TAC_SOURCE_DIR");
    return fromEnvironment.isEmpty() ? QString(TAC_SOURCE_DIR_DEFAULT) : QString::fromLocal8Bit(fromEnvironment);
}

ProgramOutput Run(const QString& AProgram, const QStringList& AArguments, int ATimeoutMs, const QByteArray& AInput)
{
    ProgramOutput output;
    QProcess process;
    process.start(AProgram, AArguments);
    if (!process.waitForStarted()) {
        output.StandardError = "could not start " + AProgram.toLocal8Bit();
        return output;
    }
    // Whatever input is given is written before the write channel is closed. Closing it gives a
    // program that reads its standard input an end of input, so it can finish instead of waiting.
    if (!AInput.isEmpty())
        process.write(AInput);
    process.closeWriteChannel();
    // On timeout the process is killed and then waited for, so that it is reaped. No exit code is
    // read in that case.
    if (!process.waitForFinished(ATimeoutMs)) {
        process.kill();
        process.waitForFinished();
        output.StandardError = "timed out: " + AProgram.toLocal8Bit();
        return output;
    }
    // A program that crashed or was killed reports -1 rather than its exit code.
    output.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    output.StandardOutput = process.readAllStandardOutput();
    output.StandardError = process.readAllStandardError();
    return output;
}

ProgramOutput RunPython(const QString& ACode, const QStringList& AArguments)
{
    // /usr/bin/python3 is Debian's interpreter, the one python3-mutagen installs into.
    return Run("/usr/bin/python3", QStringList{"-c", ACode} + AArguments);
}

bool WriteFile(const QString& APath, const QByteArray& AData)
{
    QDir().mkpath(QFileInfo(APath).absolutePath());
    QFile file(APath);
    return file.open(QIODevice::WriteOnly) && file.write(AData) == AData.size();
}

QByteArray ReadFile(const QString& APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int ExitCodeUnderFileSizeLimit(qint64 ALimit, const std::function<int()>& AWork)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        // SIGXFSZ is ignored, so a write past the limit fails with an error the work can handle,
        // instead of the signal ending the child.
        std::signal(SIGXFSZ, SIG_IGN);
        // The soft and hard limits are both set to ALimit, so the work cannot raise its own limit.
        const rlimit size{static_cast<rlim_t>(ALimit), static_cast<rlim_t>(ALimit)};
        setrlimit(RLIMIT_FSIZE, &size);
        // _exit skips the atexit handlers and static destructors that the child copied from the
        // test process.
        _exit(AWork());
    }
    int status = 0;
    // -1 covers a failed fork, a failed wait, and a child ended by a signal, which keeps them
    // apart from any exit status the work returns.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace TestSupport
