#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>

class TACRegistryUnit;

// Tells a program that has stopped working from one that is only slow. A program shows that it
// lives when it takes data from its input pipe, when a file it writes changes (its result, its
// error output) or when it writes output we read; when none of that happens for the limit while
// we wait for it, it has stalled. Only the time spent waiting counts: the watch starts again
// whenever a wait begins or the program shows progress.
class TStallWatch
{
public:
    // Gain programs and other helpers that work on finished files may be silent much longer.
    static constexpr int HelperLimitFactor = 10;
    // The setting "EncoderStallSeconds"; 0 switches the watch off.
    static constexpr int DefaultStallSeconds = 300;
    static int StallSecondsFromSettings(const TACRegistryUnit& ASettings);

    // ALimitMilliseconds 0 (or less): the program never counts as stalled.
    explicit TStallWatch(qint64 ALimitMilliseconds = 0);

    qint64 LimitMilliseconds() const { return FLimit; }
    // Files whose size or modification time changing is progress (missing ones may appear).
    void WatchFiles(const QStringList& APaths);
    // An open file the program writes, by its size.
    void WatchDescriptor(int ADescriptor);
    // The pipe the program reads: fewer unread bytes is progress.
    void WatchInputPipe(int ADescriptor);

    // Progress seen by the caller (data taken, output read), or the start of a wait.
    void Restart();
    // Looks at the signs of life; true once none has shown for the limit.
    bool Stalled();

private:
    struct TFileSign
    {
        qint64 Size = -1;
        qint64 ModifiedNanoseconds = -1;
        bool operator==(const TFileSign&) const = default;
    };
    static TFileSign SignOfPath(const QString& APath);
    static TFileSign SignOfDescriptor(int ADescriptor);
    // Whether anything moved since the last look (and remembers what it saw).
    bool SignsChanged();

    qint64 FLimit = 0;
    QStringList FFiles;
    QList<TFileSign> FFileSigns;
    QList<int> FDescriptors;
    QList<TFileSign> FDescriptorSigns;
    int FInputPipe = -1;
    int FUnreadInput = -1;
    QElapsedTimer FSinceProgress;
};
