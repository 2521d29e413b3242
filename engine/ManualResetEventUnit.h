#pragma once

#include <QMutex>
#include <QString>
#include <QWaitCondition>

// An event that stays set until it is reset, as the encode thread's pause event needs: set means
// "go on", reset means "paused". Any thread may set or reset it; waiters block while it is reset.
class TManualResetEvent
{
public:
    TManualResetEvent(const QString& AName, bool AInitiallySet) : FName(AName), FSet(AInitiallySet) {}

    void SetEvent();
    void ResetEvent();
    bool IsSet() const;
    // Blocks while the event is reset, without a time limit.
    void WaitFor();
    QString Name() const { return FName; }

private:
    const QString FName;
    mutable QMutex FMutex;
    QWaitCondition FChanged;
    bool FSet;
};
