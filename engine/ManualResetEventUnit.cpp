/*
 * A flag guarded by a mutex with a wait condition: SetEvent wakes every waiter, and WaitFor
 * rechecks the flag after each wake-up.
 */
#include "engine/ManualResetEventUnit.h"

#include <QMutexLocker>

void TManualResetEvent::SetEvent()
{
    QMutexLocker lock(&FMutex);
    FSet = true;
    FChanged.wakeAll();
}

void TManualResetEvent::ResetEvent()
{
    QMutexLocker lock(&FMutex);
    FSet = false;
}

bool TManualResetEvent::IsSet() const
{
    QMutexLocker lock(&FMutex);
    return FSet;
}

void TManualResetEvent::WaitFor()
{
    QMutexLocker lock(&FMutex);
    while (!FSet)
        FChanged.wait(&FMutex);
}
