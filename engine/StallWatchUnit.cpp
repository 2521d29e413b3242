/*
 * Keeps a timer since the last sign of progress and, each time Stalled is asked, compares the
 * watched signs with the previous look. The signs are the size and modification time of files
 * named by path, the size of open descriptors, and the unread bytes of the program's input pipe.
 * Any change restarts the timer. The caller calls Restart when a wait begins or when it sees
 * progress itself, then polls Stalled while it waits.
 */
#include "engine/StallWatchUnit.h"

#include "util/ACRegistryUnit.h"

#include <QFile>

#include <sys/ioctl.h>
#include <sys/stat.h>

int TStallWatch::StallSecondsFromSettings(const TACRegistryUnit& ASettings)
{
    const int seconds = ASettings.GetInteger("EncoderStallSeconds", DefaultStallSeconds);
    // A negative value is not a time: the watch keeps its usual limit rather than none.
    return seconds < 0 ? DefaultStallSeconds : seconds;
}

// A limit of 0 or less becomes 0, which Stalled reads as off; the timer starts here so that it
// counts even before any Restart.
TStallWatch::TStallWatch(qint64 ALimitMilliseconds) : FLimit(ALimitMilliseconds > 0 ? ALimitMilliseconds : 0)
{
    FSinceProgress.start();
}

void TStallWatch::WatchFiles(const QStringList& APaths)
{
    for (const QString& path : APaths) {
        FFiles << path;
        // The first sign is taken now; a missing file gives -1 for both size and time, so its
        // appearing counts as a change.
        FFileSigns << SignOfPath(path);
    }
}

void TStallWatch::WatchDescriptor(int ADescriptor)
{
    if (ADescriptor < 0)
        return;
    FDescriptors << ADescriptor;
    FDescriptorSigns << SignOfDescriptor(ADescriptor);
}

void TStallWatch::WatchInputPipe(int ADescriptor)
{
    FInputPipe = ADescriptor;
    // -1 marks no earlier count, so the first reading of the pipe cannot count as progress.
    FUnreadInput = -1;
}

void TStallWatch::Restart()
{
    FSinceProgress.restart();
}

bool TStallWatch::Stalled()
{
    if (FLimit <= 0)
        return false;
    if (SignsChanged()) {
        Restart();
        return false;
    }
    return FSinceProgress.elapsed() >= FLimit;
}

bool TStallWatch::SignsChanged()
{
    bool changed = false;
    for (qsizetype i = 0; i < FFiles.size(); ++i) {
        const TFileSign sign = SignOfPath(FFiles[i]);
        // Every sign is still refreshed after a change has been found, so the next look compares
        // against current values.
        changed = changed || !(sign == FFileSigns[i]);
        FFileSigns[i] = sign;
    }
    for (qsizetype i = 0; i < FDescriptors.size(); ++i) {
        const TFileSign sign = SignOfDescriptor(FDescriptors[i]);
        changed = changed || !(sign == FDescriptorSigns[i]);
        FDescriptorSigns[i] = sign;
    }
    // The unread bytes of a pipe can be asked at either end.
    int unread = -1;
    if (FInputPipe >= 0 && ::ioctl(FInputPipe, FIONREAD, &unread) == 0) {
        // Only a drop counts: 4096 unread bytes then 1024 means the program read 3072; a rise
        // comes from the writer alone. A failed ioctl keeps the old count.
        changed = changed || (FUnreadInput >= 0 && unread < FUnreadInput);
        FUnreadInput = unread;
    }
    return changed;
}

TStallWatch::TFileSign TStallWatch::SignOfPath(const QString& APath)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(APath).constData(), &status) != 0)
        return TFileSign();
    return TFileSign{static_cast<qint64>(status.st_size),
                     static_cast<qint64>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

TStallWatch::TFileSign TStallWatch::SignOfDescriptor(int ADescriptor)
{
    struct stat status = {};
    if (::fstat(ADescriptor, &status) != 0)
        return TFileSign();
    // A modification time of -1 for every descriptor means only the size counts.
    return TFileSign{static_cast<qint64>(status.st_size), -1};
}
