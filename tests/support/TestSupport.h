#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// Shared helpers for the test suites: where things are, and running outside programs.
namespace TestSupport {

// The build folder (Encoders/, Languages/ and the programs live there) and the source folder.
QString BuildDir();
QString SourceDir();

struct ProgramOutput
{
    int ExitCode = -1;
    QByteArray StandardOutput;
    QByteArray StandardError;
};

// Runs a program with an argument vector and waits up to ATimeoutMs for it.
ProgramOutput Run(const QString& AProgram, const QStringList& AArguments, int ATimeoutMs = 120000,
                  const QByteArray& AInput = QByteArray());

// Runs a Python snippet with the system's interpreter (which has mutagen); the arguments are
// available as sys.argv[1:].
ProgramOutput RunPython(const QString& ACode, const QStringList& AArguments = {});

// Writes a file, creating its folder; returns false on failure.
bool WriteFile(const QString& APath, const QByteArray& AData);
QByteArray ReadFile(const QString& APath);

// Runs AWork in a child process in which no file may grow beyond ALimit bytes (writes past it
// fail as on a full disc) and returns the child's exit code, AWork's result (-1 when the child
// did not exit normally).
int ExitCodeUnderFileSizeLimit(qint64 ALimit, const std::function<int()>& AWork);

} // namespace TestSupport
