/*
 * Runs one conversion job on one or more TEncodeThread workers and shows them to the caller as a
 * single thread. The constructor sizes the pool and, with more than one worker, gives them all one
 * shared TRunSchedule. run() starts every worker, waits for all of them and then gathers their
 * results. Workers report through OnInternalThreadUpdate and OnFileDone, which update per-file
 * progress under FProgressMutex. Each update is then passed to the caller's callback on this
 * object's own thread, and the worker waits until it has run; FRelayMutex, FClosing and the two
 * relay counters tie that handshake to destruction.
 */
#include "engine/EncodeWaitThreadUnit.h"

#include "engine/RunMessagesUnit.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QMutexLocker>

#include <algorithm>
#include <climits>

namespace {

// At least one worker and never more than there are files. With Jobs 0, eight ideal threads and
// three files, min gives 3 and the clamp keeps 3. With no files the clamp to [1, 1] still gives
// one worker.
int WorkerCount(const TEncodeParams& AJob)
{
    const int files = AJob.FileList ? AJob.FileList->GetCount() : 0;
    const int jobs = AJob.Jobs > 0 ? AJob.Jobs : QThread::idealThreadCount();
    return std::clamp(std::min(jobs, files), 1, std::max(files, 1));
}

} // namespace

TEncodeWaitThread::TEncodeWaitThread(const TEncodeParams& AEncodeParams, void* ACommand, QObject* AParent)
    : QThread(AParent)
{
    const int workers = WorkerCount(AEncodeParams);
    const int files = AEncodeParams.FileList ? AEncodeParams.FileList->GetCount() : 0;
    // One worker converts the files one after another, as it always did.
    if (workers > 1)
        FSchedule = std::make_shared<TRunSchedule>(AEncodeParams, *AEncodeParams.FileList, workers);
    // Each worker's progress callback carries its own index k, so OnInternalThreadUpdate reads the
    // fields of the worker that reported.
    for (int k = 0; k < workers; ++k) {
        FWorkers.push_back(std::make_unique<TEncodeThread>(AEncodeParams, ACommand));
        FWorkers.back()->SetThreadMethod([this, k] { OnInternalThreadUpdate(k); });
        FWorkers.back()->SetFileDoneMethod([this](int AIndex, TFileOutcome AOutcome) { OnFileDone(AIndex, AOutcome); });
        if (FSchedule)
            FWorkers.back()->SetSchedule(FSchedule);
    }
    // Weights start as source sizes in bytes, 0 when QFileInfo cannot find the file.
    // SetFileWeights may replace them, and OverallShare raises any weight below 1 to 1.
    for (int i = 0; i < files; ++i) {
        FFiles << TFileProgress();
        FWeights << static_cast<double>(QFileInfo(AEncodeParams.FileList->GetFilename(i)).size());
    }
}

TEncodeWaitThread::~TEncodeWaitThread()
{
    {
        // FClosing is set and the waiters are woken before the workers are stopped. Otherwise a
        // worker blocked in OnInternalThreadUpdate could wait for a queued call that never runs,
        // and wait() below, which joins run() and so every worker, would not return.
        QMutexLocker lock(&FRelayMutex);
        FClosing = true;
        FRelayDone.wakeAll();
    }
    for (const auto& worker : FWorkers)
        worker->RequestTermination();
    wait();
}

void TEncodeWaitThread::PauseThread()
{
    for (const auto& worker : FWorkers)
        worker->Pause();
}

void TEncodeWaitThread::UnpauseThread()
{
    for (const auto& worker : FWorkers)
        worker->Unpause();
}

void TEncodeWaitThread::TerminateThread()
{
    // Only the first call acts. FTerminationRequested also decides later which reason the items no
    // worker took are given.
    if (FTerminationRequested)
        return;
    FTerminationRequested = true;
    // Stopping the schedule first keeps it from handing out more items while the workers wind
    // down.
    if (FSchedule)
        FSchedule->Stop();
    for (const auto& worker : FWorkers)
        worker->RequestTermination();
}

void TEncodeWaitThread::SetTempFolder(const QString& AFolder)
{
    for (const auto& worker : FWorkers)
        worker->SetTempFolder(AFolder);
}

void TEncodeWaitThread::SetFileWeights(const QList<double>& AWeights)
{
    // Taken under the progress lock because OverallShare reads the weights. Indices present in
    // only one of the two lists are left as they are.
    QMutexLocker lock(&FProgressMutex);
    for (int i = 0; i < FWeights.size() && i < AWeights.size(); ++i)
        FWeights[i] = AWeights[i];
}

void TEncodeWaitThread::run()
{
    for (const auto& worker : FWorkers)
        worker->start();
    for (const auto& worker : FWorkers)
        worker->wait();
    // Results are gathered on this thread before run() returns, so they are complete by the time
    // finished() is emitted.
    OnInternalThreadDone();
}

void TEncodeWaitThread::OnInternalThreadUpdate(int AWorker)
{
    // Runs on worker AWorker's thread. The shared fields take the values of whichever worker
    // reported last.
    const TEncodeThread& worker = *FWorkers[AWorker];
    {
        QMutexLocker lock(&FProgressMutex);
        FEncoderOperation = worker.EncoderOperation();
        FCurrentFile = worker.CurrentFile();
        FLength = worker.Length();
        FPercent = worker.Percent();
        FCurrentPosition = worker.CurrentPosition();
        FIsTrackGain = worker.IsTrackGain();
        // eoNormalizing reports and rows already in a final state leave a file's row alone. Only
        // transcoding moves percent, position and length, so the other steps keep the last
        // transcoding values.
        if (FEncoderOperation != TEncoderOperation::eoNormalizing && FCurrentFile >= 0 && FCurrentFile < FFiles.size()
            && !IsFinalState(FFiles[FCurrentFile].State)) {
            TFileProgress& file = FFiles[FCurrentFile];
            file.State = TFileRunState::frsConverting;
            if (FEncoderOperation == TEncoderOperation::eoTranscoding) {
                file.Percent = FPercent;
                file.CurrentPosition = FCurrentPosition;
                file.Length = FLength;
            }
        }
    }
    if (!FThreadMethod)
        return;
    // Each update takes a ticket, queues RunThreadMethodOnCallerThread on this object's thread and
    // blocks until the served count reaches the ticket, so the worker's fields stay unchanged
    // while the callback reads them. Queued calls run in order: tickets 1, 2 and 3 from three
    // workers are released as served becomes 1, 2 and 3.
    QMutexLocker lock(&FRelayMutex);
    if (FClosing)
        return;
    const quint64 ticket = ++FRelayRequested;
    QMetaObject::invokeMethod(this, [this] { RunThreadMethodOnCallerThread(); }, Qt::QueuedConnection);
    // FClosing also ends the wait, so destruction cannot leave a worker blocked here.
    while (FRelayServed < ticket && !FClosing)
        FRelayDone.wait(&FRelayMutex);
}

void TEncodeWaitThread::OnFileDone(int AIndex, TFileOutcome AOutcome)
{
    QMutexLocker lock(&FProgressMutex);
    if (AIndex < 0 || AIndex >= FFiles.size())
        return;
    // Percent 100 is stored whatever the outcome; OverallShare counts any final row in full.
    FFiles[AIndex].State = AOutcome == TFileOutcome::foConverted ? TFileRunState::frsDone
                           : AOutcome == TFileOutcome::foCancelled ? TFileRunState::frsCancelled
                                                                   : TFileRunState::frsFailed;
    FFiles[AIndex].Percent = 100;
}

void TEncodeWaitThread::RunThreadMethodOnCallerThread()
{
    // The callback runs without holding FRelayMutex, so other workers can still take tickets
    // meanwhile. Served is counted even when closing, so every waiting ticket is released.
    bool closing;
    {
        QMutexLocker lock(&FRelayMutex);
        closing = FClosing;
    }
    if (!closing)
        FThreadMethod();
    QMutexLocker lock(&FRelayMutex);
    ++FRelayServed;
    FRelayDone.wakeAll();
}

// Runs on this thread once the workers have ended, before finished() reaches the caller.
void TEncodeWaitThread::OnInternalThreadDone()
{
    // With one worker there is nothing to merge. Its lists are taken as they are, and the error
    // records are copied one by one because the list holds unique pointers.
    if (!FSchedule) {
        const TEncodeThread& worker = *FWorkers.front();
        FErrorList = worker.ErrorList();
        worker.GetEncodedFileNames(FDestList);
        FResultList.CopyFrom(worker.FileList(), false);
        for (const auto& item : worker.ErrorFileList())
            FErrorFileList.push_back(std::make_unique<TEncoderErrorItem>(*item));
        FTraceLog = worker.Log();
        FRunResults = worker.RunResults();
        FSourceIdentities = worker.SourceIdentities();
        return;
    }
    TakeMergedResults();
}

// Each item comes from the worker that converted it; error lines and records are put in the
// order of their items, so the run reads the same whichever worker finished first.
void TEncodeWaitThread::TakeMergedResults()
{
    // Every worker was built from the same job, so the first worker's list is the base. Each item
    // is then overwritten by the worker that lists it in ItemOutputs.
    FResultList.CopyFrom(FWorkers.front()->FileList(), false);
    const int count = FResultList.GetCount();
    QList<QPair<int, QString>> lines;
    QList<QPair<int, const TEncoderErrorItem*>> records;
    QList<bool> converted(count, false);
    // Returns INT_MAX when no item matches the source and track, so such a record sorts after
    // every item's records.
    auto firstItemOf = [this, count](const QString& ASource, int ATrack) {
        for (int i = 0; i < count; ++i)
            if (FResultList.Item(i).IsSameSource(ASource, ATrack))
                return i;
        return INT_MAX;
    };
    for (int i = 0; i < count; ++i)
        FSourceIdentities << TSourceIdentity();
    for (const auto& worker : FWorkers) {
        // Lines outside every item's range keep INT_MAX and go last. Records outside every range
        // keep -1 and are placed by their source and track instead.
        QList<int> lineItems(worker->ErrorList().size(), INT_MAX);
        std::vector<int> recordItems(worker->ErrorFileList().size(), -1);
        for (const TEncodeThread::TItemOutput& output : worker->ItemOutputs()) {
            FResultList.Item(output.Index) = worker->FileList().Item(output.Index);
            FSourceIdentities[output.Index] = worker->SourceIdentities().value(output.Index);
            converted[output.Index] = true;
            for (int l = output.FirstLine; l < output.EndLine; ++l)
                lineItems[l] = output.Index;
            for (size_t r = output.FirstRecord; r < output.EndRecord; ++r)
                recordItems[r] = output.Index;
        }
        for (int l = 0; l < lineItems.size(); ++l)
            lines << qMakePair(lineItems[l], worker->ErrorList()[l]);
        for (size_t r = 0; r < recordItems.size(); ++r) {
            const TEncoderErrorItem* record = worker->ErrorFileList()[r].get();
            records << qMakePair(recordItems[r] >= 0 ? recordItems[r] : firstItemOf(record->Filename, record->Track), record);
        }
        FTraceLog << worker->Log();
    }
    // stable_sort keeps each item's lines in the order they were added. Ties, the INT_MAX lines
    // among them, stay in worker order.
    auto byItem = [](const auto& A, const auto& B) { return A.first < B.first; };
    std::stable_sort(lines.begin(), lines.end(), byItem);
    std::stable_sort(records.begin(), records.end(), byItem);
    for (const auto& line : lines)
        FErrorList << line.second;
    for (const auto& record : records)
        FErrorFileList.push_back(std::make_unique<TEncoderErrorItem>(*record.second));
    // Items no worker took (a cancel, or workers that could not start) were not converted.
    const QString reason = FTerminationRequested ? CancelledReason() : TRunMessages::Text(rmConversionStopped);
    // An item in no worker's ItemOutputs gets one record: the cancelled reason if TerminateThread
    // was called, otherwise the stopped text. It is also marked unmodified.
    for (int i = 0; i < count; ++i) {
        if (converted[i])
            continue;
        FResultList.SetModified(i, false);
        FErrorFileList.push_back(std::make_unique<TEncoderErrorItem>(
            TEncoderErrorItem{FResultList.GetFilename(i), reason, false, FTerminationRequested, FResultList.GetCueTrack(i)}));
    }
    // This last sort places the records just added among the others, by the first item with the
    // same source and track.
    std::stable_sort(FErrorFileList.begin(), FErrorFileList.end(), [&](const auto& A, const auto& B) {
        return firstItemOf(A->Filename, A->Track) < firstItemOf(B->Filename, B->Track);
    });
    for (int i = 0; i < count; ++i)
        FDestList << FResultList.GetOldFilename(i);
    FRunResults = FSchedule->Results();
}

TEncoderOperation TEncodeWaitThread::EncoderOperation() const
{
    // Every getter copies its value under FProgressMutex, so a caller never reads a field that a
    // worker is halfway through updating.
    QMutexLocker lock(&FProgressMutex);
    return FEncoderOperation;
}

int TEncodeWaitThread::CurrentFile() const
{
    QMutexLocker lock(&FProgressMutex);
    return FCurrentFile;
}

QString TEncodeWaitThread::Length() const
{
    QMutexLocker lock(&FProgressMutex);
    return FLength;
}

quint8 TEncodeWaitThread::Percent() const
{
    QMutexLocker lock(&FProgressMutex);
    return FPercent;
}

QString TEncodeWaitThread::CurrentPosition() const
{
    QMutexLocker lock(&FProgressMutex);
    return FCurrentPosition;
}

bool TEncodeWaitThread::IsTrackGain() const
{
    QMutexLocker lock(&FProgressMutex);
    return FIsTrackGain;
}

TFileProgress TEncodeWaitThread::FileProgress(int AIndex) const
{
    QMutexLocker lock(&FProgressMutex);
    // value() returns a default TFileProgress for an index out of range.
    return FFiles.value(AIndex);
}

QList<int> TEncodeWaitThread::RunningFiles() const
{
    QMutexLocker lock(&FProgressMutex);
    // Collects every row in frsConverting, which can be more than one when several workers run.
    QList<int> running;
    for (int i = 0; i < FFiles.size(); ++i)
        if (FFiles[i].State == TFileRunState::frsConverting)
            running << i;
    return running;
}

int TEncodeWaitThread::FilesDone() const
{
    QMutexLocker lock(&FProgressMutex);
    return static_cast<int>(std::count_if(FFiles.begin(), FFiles.end(),
                                          [](const TFileProgress& AFile) { return IsFinalState(AFile.State); }));
}

double TEncodeWaitThread::OverallShare() const
{
    QMutexLocker lock(&FProgressMutex);
    double total = 0, done = 0;
    for (int i = 0; i < FFiles.size(); ++i) {
        // A file whose length is unknown still counts.
        const double weight = std::max(FWeights.value(i), 1.0);
        total += weight;
        if (IsFinalState(FFiles[i].State))
            done += weight;
        else if (FFiles[i].State == TFileRunState::frsConverting)
            done += weight * FFiles[i].Percent / 100.0;
    }
    // Example: weights 1000 and 3000, the first final and the second converting at 50, give (1000
    // + 1500) / 4000 = 0.625. With no files the result is 0.
    return total > 0 ? done / total : 0;
}
