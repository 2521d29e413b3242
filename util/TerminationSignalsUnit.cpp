/*
 * Installs handlers that write each arriving signal's number as one byte into a non-blocking pipe.
 * A socket notifier on the pipe's read end turns those bytes into Received emissions inside the
 * event loop. The pipe and the saved previous actions are globals because the handler can reach
 * nothing else.
 */
#include "util/TerminationSignalsUnit.h"

#include <QSocketNotifier>
#include <QString>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace {

// The handler can only reach globals.
int GSignalPipe[2] = {-1, -1};
std::map<int, struct sigaction> GPreviousActions;

void OnSignal(int ASignal)
{
    // write may change errno while the interrupted code is relying on it, so the handler restores
    // it.
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(ASignal);
    [[maybe_unused]] const ssize_t written = ::write(GSignalPipe[1], &number, 1);
    errno = savedErrno;
}

} // namespace

QList<int> TTerminationSignals::CancellingSignals()
{
    return {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
}

QString TTerminationSignals::SignalName(int ASignal)
{
    const char* abbreviation = ::sigabbrev_np(ASignal);
    return abbreviation ? QString("SIG%1").arg(QLatin1String(abbreviation)) : QString("signal %1").arg(ASignal);
}

TTerminationSignals::TTerminationSignals(const QList<int>& ASignals, QObject* AParent) : QObject(AParent)
{
    // An open pipe means another object is active, so this one installs nothing and Installed()
    // stays false.
    if (GSignalPipe[0] >= 0 || ::pipe2(GSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    FNotifier = std::make_unique<QSocketNotifier>(GSignalPipe[0], QSocketNotifier::Read);
    connect(FNotifier.get(), &QSocketNotifier::activated, this, &TTerminationSignals::ReadPipe);
    for (const int number : ASignals) {
        struct sigaction action = {};
        action.sa_handler = OnSignal;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        struct sigaction previous = {};
        if (::sigaction(number, &action, &previous) == 0) {
            GPreviousActions[number] = previous;
            FInstalled << number;
        }
    }
}

TTerminationSignals::~TTerminationSignals()
{
    for (const int number : FInstalled)
        ::sigaction(number, &GPreviousActions[number], nullptr);
    GPreviousActions.clear();
    // Without a notifier, this object never opened the pipe, so it must leave the pipe alone.
    if (!FNotifier)
        return;
    FNotifier.reset();
    for (int& end : GSignalPipe) {
        ::close(end);
        end = -1;
    }
}

void TTerminationSignals::ReadPipe()
{
    unsigned char numbers[64];
    ssize_t count;
    // The read end is non-blocking, so the loop stops once the pipe is empty; several signals may
    // be queued by then.
    while ((count = ::read(GSignalPipe[0], numbers, sizeof numbers)) > 0) {
        for (ssize_t i = 0; i < count; ++i)
            emit Received(numbers[i]);
    }
}
