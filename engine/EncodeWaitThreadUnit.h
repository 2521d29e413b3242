#pragma once

#include "engine/EncodeThreadUnit.h"
#include "engine/EncoderTypesUnit.h"
#include "engine/ToolFileListUnit.h"

#include <QMutex>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>

#include <functional>
#include <memory>

// Stands between the caller (the main window, the command-line converter) and the worker: it
// creates the encode thread, starts it and waits for it, copies its progress fields and hands
// every progress report to the caller's thread synchronously (the worker waits until the
// callback has run there), and keeps copies of the worker's results once it has ended.
//
// The object must be created on the caller's thread, and that thread must keep processing
// events while the run lasts (the callback is delivered through its event loop). The run is
// over when finished() is emitted; the copies below are complete from then on. Destroying the
// object cancels a run still going and waits for it.
class TEncodeWaitThread : public QThread
{
    Q_OBJECT

public:
    // CreateThread: the worker is created with the same job; neither thread runs yet.
    TEncodeWaitThread(const TEncodeParams& AEncodeParams, void* ACommand, QObject* AParent = nullptr);
    ~TEncodeWaitThread() override;

    // The callback run on the caller's thread for every progress report.
    void SetThreadMethod(std::function<void()> AThreadMethod) { FThreadMethod = std::move(AThreadMethod); }
    void PauseThread();
    void UnpauseThread();
    // Asks the worker to stop after the block it is on (once; later calls do nothing).
    void TerminateThread();
    // Where the worker puts its run folder and source copies (the temporary folder by default).
    void SetTempFolder(const QString& AFolder);

    // Progress fields, as copied at the last report.
    TEncoderOperation EncoderOperation() const;
    int CurrentFile() const;
    QString Length() const;
    quint8 Percent() const;
    QString CurrentPosition() const;
    bool IsTrackGain() const;

    // Copies of the worker's results, complete once finished() has been emitted.
    const QStringList& ErrorList() const { return FErrorList; }
    const TEncoderErrorList& ErrorFileList() const { return FErrorFileList; }
    const TToolFileList& ResultList() const { return FResultList; }
    const QStringList& DestList() const { return FDestList; }
    // The final paths of the run's results, and each item's source as it was read.
    const QStringList& RunResults() const { return FRunResults; }
    const QList<TSourceIdentity>& SourceIdentities() const { return FSourceIdentities; }
    // The worker's trace of the run.
    const QStringList& TraceLog() const { return FTraceLog; }

protected:
    void run() override; // Execute

private:
    void OnInternalThreadUpdate(); // on the worker's thread
    void OnInternalThreadDone();
    void RunThreadMethodOnCallerThread();

    QStringList FErrorList;
    std::unique_ptr<TEncodeThread> FEncodeThread;
    std::function<void()> FThreadMethod;
    TEncoderErrorList FErrorFileList;
    TToolFileList FResultList;
    QStringList FDestList;
    QStringList FRunResults;
    QList<TSourceIdentity> FSourceIdentities;
    QStringList FTraceLog;

    mutable QMutex FProgressMutex;
    int FCurrentFile = 0;
    QString FLength;
    quint8 FPercent = 0;
    QString FCurrentPosition;
    TEncoderOperation FEncoderOperation = TEncoderOperation::eoUndefined;
    bool FIsTrackGain = false;

    // The hand-over of one report: the worker waits until the caller's thread has run the
    // callback, or until this object is going away.
    QMutex FRelayMutex;
    QWaitCondition FRelayDone;
    bool FRelayPending = false;
    bool FClosing = false;
    bool FTerminationRequested = false;
};
