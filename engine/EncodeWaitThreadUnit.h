#pragma once

#include "engine/EncodeThreadUnit.h"
#include "engine/EncoderTypesUnit.h"
#include "engine/RunScheduleUnit.h"
#include "engine/ToolFileListUnit.h"

#include <QList>
#include <QMutex>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>

#include <functional>
#include <memory>
#include <vector>

// Where one file of a run stands. Done, failed and cancelled are final; done means the result
// is in place.
enum class TFileRunState { frsWaiting, frsConverting, frsDone, frsFailed, frsCancelled };

inline bool IsFinalState(TFileRunState AState)
{
    return AState == TFileRunState::frsDone || AState == TFileRunState::frsFailed
           || AState == TFileRunState::frsCancelled;
}

struct TFileProgress
{
    TFileRunState State = TFileRunState::frsWaiting;
    quint8 Percent = 0;
    QString CurrentPosition;
    QString Length;
};

// Stands between the caller (the main window, the command-line converter) and the workers: it
// creates the encode threads (one, or up to the job's Jobs when several files convert at once),
// starts them and waits for them, copies their progress fields and hands every progress report
// to the caller's thread synchronously (the reporting worker waits until the callback has run
// there), and keeps copies of the workers' results once they have ended, merged in list order.
//
// The object must be created on the caller's thread, and that thread must keep processing
// events while the run lasts (the callback is delivered through its event loop). The run is
// over when finished() is emitted; the copies below are complete from then on. Destroying the
// object cancels a run still going and waits for it.
class TEncodeWaitThread : public QThread
{
    Q_OBJECT

public:
    // CreateThread: the workers are created with the same job; no thread runs yet.
    TEncodeWaitThread(const TEncodeParams& AEncodeParams, void* ACommand, QObject* AParent = nullptr);
    ~TEncodeWaitThread() override;

    // The callback run on the caller's thread for every progress report.
    void SetThreadMethod(std::function<void()> AThreadMethod) { FThreadMethod = std::move(AThreadMethod); }
    void PauseThread();
    void UnpauseThread();
    // Asks every worker to stop after the block it is on (once; later calls do nothing).
    void TerminateThread();
    // Where the workers put their run folders (the temporary folder by default).
    void SetTempFolder(const QString& AFolder);
    // How much each file counts in the overall progress (its duration); by default its size.
    void SetFileWeights(const QList<double>& AWeights);

    // How many files convert at once.
    int Workers() const { return static_cast<int>(FWorkers.size()); }

    // Progress fields, as copied at the last report (of any worker).
    TEncoderOperation EncoderOperation() const;
    int CurrentFile() const;
    QString Length() const;
    quint8 Percent() const;
    QString CurrentPosition() const;
    bool IsTrackGain() const;
    // Each file's progress, and the files converting now in list order.
    TFileProgress FileProgress(int AIndex) const;
    QList<int> RunningFiles() const;
    // The files whose steps are over, whatever their outcome.
    int FilesDone() const;
    // The run's progress 0..1: the finished files and the shares of the running ones, each
    // weighted by its duration.
    double OverallShare() const;

    // Copies of the workers' results, complete once finished() has been emitted.
    const QStringList& ErrorList() const { return FErrorList; }
    const TEncoderErrorList& ErrorFileList() const { return FErrorFileList; }
    const TToolFileList& ResultList() const { return FResultList; }
    const QStringList& DestList() const { return FDestList; }
    // The final paths of the run's results, and each item's source as it was read.
    const QStringList& RunResults() const { return FRunResults; }
    const QList<TSourceIdentity>& SourceIdentities() const { return FSourceIdentities; }
    // The workers' trace of the run.
    const QStringList& TraceLog() const { return FTraceLog; }

protected:
    void run() override; // Execute

private:
    void OnInternalThreadUpdate(int AWorker); // on the worker's thread
    void OnFileDone(int AIndex, TFileOutcome AOutcome); // on the worker's thread
    void OnInternalThreadDone();
    void TakeMergedResults();
    void RunThreadMethodOnCallerThread();

    QStringList FErrorList;
    std::vector<std::unique_ptr<TEncodeThread>> FWorkers;
    std::shared_ptr<TRunSchedule> FSchedule;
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
    QList<TFileProgress> FFiles;
    QList<double> FWeights;

    // The hand-over of reports: each reporting worker waits until the caller's thread has run
    // the callback for its report, or until this object is going away.
    QMutex FRelayMutex;
    QWaitCondition FRelayDone;
    quint64 FRelayRequested = 0;
    quint64 FRelayServed = 0;
    bool FClosing = false;
    bool FTerminationRequested = false;
};
