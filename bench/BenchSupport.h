#pragma once

#include "engine/CommandLineConverterUnit.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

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

// The whole of a file, or nothing when it cannot be read.
inline QByteArray ReadAll(const QString& APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Music-like input for an encoder: a chord over pink noise (AIndex varies the chord), so that
// lossy encoders have real work and lossless ones real entropy.
inline bool MakeMusicLikeFLAC(const QString& APath, int AIndex, int ASeconds)
{
    const QString signal = QString("sine=frequency=%1:duration=%3,volume=0.3[a];sine=frequency=%2:duration=%3,volume=0.3[b];"
                                   "anoisesrc=color=pink:amplitude=0.2:duration=%3[c];[a][b][c]amix=inputs=3,aformat=channel_layouts=stereo")
                               .arg(220 + 20 * AIndex)
                               .arg(330 + 15 * AIndex)
                               .arg(ASeconds);
    return RunTool("ffmpeg", {"-v", "error", "-y", "-filter_complex", signal, "-ar", "44100", "-c:a", "flac", APath});
}

// The seconds the command-line converter takes for AArguments, or -1 when it fails or leaves
// other than AExpectedFiles files in AOutputFolder.
inline double TimedConversion(const QStringList& AArguments, const QString& AOutputFolder, int AExpectedFiles)
{
    QElapsedTimer timer;
    timer.start();
    const int status = RunConvertCommand(AArguments);
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (status != 0 || QDir(AOutputFolder).entryList(QDir::Files).size() != AExpectedFiles)
        return -1;
    return seconds;
}

// The best rate of three rounds of ALoad over ANames, in files per second. AChecksum keeps what
// the last round read, so that the work cannot be left out.
template <class TLoad>
double BestFilesPerSecond(TLoad ALoad, const std::vector<QString>& ANames, size_t& AChecksum)
{
    double best = 0;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        AChecksum = ALoad(ANames);
        const double seconds = std::max<qint64>(timer.nsecsElapsed(), 1) / 1e9;
        best = std::max(best, ANames.size() / seconds);
    }
    return best;
}

// Loads ANames with our tag library and with TagLib (the file cache warmed first for both) and
// prints both rates and their ratio under ATitle.
template <class TOurs, class TTagLib>
void CompareLoads(const char* ATitle, TOurs ALoadWithOurs, TTagLib ALoadWithTagLib, const std::vector<QString>& ANames)
{
    size_t ours = 0;
    size_t theirs = 0;
    ALoadWithOurs(ANames);
    const double oursPerSecond = BestFilesPerSecond(ALoadWithOurs, ANames, ours);
    const double tagLibPerSecond = BestFilesPerSecond(ALoadWithTagLib, ANames, theirs);
    std::printf("%s of %zu generated files (best of 3 rounds)\n", ATitle, ANames.size());
    std::printf("  our tag library: %10.0f files/s\n", oursPerSecond);
    std::printf("  TagLib:          %10.0f files/s\n", tagLibPerSecond);
    std::printf("  ratio (ours / TagLib): %.2f (target: at least 1.00)\n", oursPerSecond / tagLibPerSecond);
    if (ours == 0 || theirs == 0)
        std::printf("  warning: a side loaded nothing\n");
}

} // namespace BenchSupport
