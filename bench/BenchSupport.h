#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// What the benchmark programs share.
namespace BenchSupport {

// Runs a tool (ffmpeg, lame, flac) with an argument vector, its output discarded; true when it
// ran to the end and succeeded.
inline bool RunTool(const QString& AProgram, const QStringList& AArguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(AProgram, AArguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace BenchSupport
