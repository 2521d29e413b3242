/*
 * Builds small audio files by running ffmpeg, flac and lame as child processes, reads a file's
 * codec back with ffprobe, sends a file drag to a widget, and runs the event loop until a
 * condition holds or time runs out. MakeFLAC and MakeMP3 first write a tone to a side WAV through
 * MakeWave and delete it after encoding. Both wait helpers process events in slices of at most 20
 * ms.
 */
#include "UIFixtures.h"

#include "support/TestSupport.h"
#include "ui/QAVMainFormUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QDeadlineTimer>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace UIFixtures {

bool MakeWave(const QString& APath, double ASeconds)
{
    QDir().mkpath(QFileInfo(APath).absolutePath());
    // With the defaults, one second at 44100 Hz, mono, 16-bit, gives 44100 samples, or 88200 bytes
    // of sample data.
    const auto result = TestSupport::Run("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                                    QString("sine=frequency=440:duration=%1").arg(ASeconds), "-ac", "1",
                                                    "-ar", "44100", "-c:a", "pcm_s16le", APath});
    // A zero exit code alone does not count as success; the file must also have content.
    return result.ExitCode == 0 && QFileInfo(APath).size() > 0;
}

bool MakeFLAC(const QString& APath, const QString& AArtist, const QString& ATitle, double ASeconds)
{
    const QString wave = APath + ".source.wav";
    if (!MakeWave(wave, ASeconds))
        return false;
    const auto result = TestSupport::Run("flac", {"-s", "-f", "--tag=ARTIST=" + AArtist, "--tag=TITLE=" + ATitle, "-o",
                                                  APath, wave});
    // The side file is removed whether or not flac succeeded.
    QFile::remove(wave);
    return result.ExitCode == 0;
}

bool MakeMP3(const QString& APath, int AKbps, double ASeconds)
{
    const QString wave = APath + ".source.wav";
    if (!MakeWave(wave, ASeconds))
        return false;
    const auto result = TestSupport::Run("lame", {"--quiet", "-b", QString::number(AKbps), "--cbr", wave, APath});
    QFile::remove(wave);
    return result.ExitCode == 0;
}

QString ProbeCodec(const QString& APath)
{
    // nw=1:nk=1 drops the section wrappers and key names, so the output is only the codec name and
    // a newline.
    const auto result = TestSupport::Run("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                                     "stream=codec_name", "-of", "default=nw=1:nk=1", APath});
    return result.ExitCode == 0 ? QString::fromUtf8(result.StandardOutput).trimmed() : QString();
}

// Each event is sent synchronously, so the mime data held on the stack outlives all three events.
void DropFiles(QWidget* AList, const QStringList& APaths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : APaths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(AList, &enter);
    QDragMoveEvent move(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(AList, &move);
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(AList, &drop);
}

bool WaitForRows(const TQAVMainForm& AForm, int ATimeoutMs)
{
    const QDeadlineTimer deadline(ATimeoutMs);
    while (AForm.IsReadingRows() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The state is checked again after the loop, so reading that ends just as the deadline passes
    // still counts as done.
    return !AForm.IsReadingRows();
}

bool WaitFor(const std::function<bool()>& ACondition, int ATimeoutMs)
{
    const QDeadlineTimer deadline(ATimeoutMs);
    while (!ACondition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return ACondition();
}

} // namespace UIFixtures
