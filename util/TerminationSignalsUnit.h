#pragma once

#include <QList>
#include <QObject>

#include <memory>

class QSocketNotifier;

// The signals that end a program from outside (the terminal's Ctrl+C, SIGTERM from a session or
// a service manager, SIGHUP when the terminal goes, SIGQUIT) are turned into a Qt signal on the
// thread that created this object, so that they cancel a run like the Cancel button: the encoder
// is ended, partial results and the run folder are removed. The handler only writes the signal's
// number to a pipe (the self-pipe pattern); the event loop does the rest. One object at a time;
// the previous handlers come back when it goes.
class TTerminationSignals : public QObject
{
    Q_OBJECT

public:
    // SIGINT, SIGTERM, SIGHUP and SIGQUIT.
    static QList<int> CancellingSignals();

    explicit TTerminationSignals(const QList<int>& ASignals = CancellingSignals(), QObject* AParent = nullptr);
    ~TTerminationSignals() override;
    TTerminationSignals(const TTerminationSignals&) = delete;
    TTerminationSignals& operator=(const TTerminationSignals&) = delete;

    // Whether the handlers are in place.
    bool Installed() const { return !FInstalled.isEmpty(); }
    // "SIGTERM" and so on.
    static QString SignalName(int ASignal);

signals:
    // Emitted once for every signal that arrived.
    void Received(int ASignal);

private:
    void ReadPipe();

    QList<int> FInstalled;
    std::unique_ptr<QSocketNotifier> FNotifier;
};
