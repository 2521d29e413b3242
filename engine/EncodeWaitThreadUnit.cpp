#include "engine/EncodeWaitThreadUnit.h"

#include <QMetaObject>
#include <QMutexLocker>

TEncodeWaitThread::TEncodeWaitThread(const TEncodeParams& AEncodeParams, void* ACommand, QObject* AParent)
    : QThread(AParent), FEncodeThread(std::make_unique<TEncodeThread>(AEncodeParams, ACommand))
{
    FEncodeThread->SetThreadMethod([this] { OnInternalThreadUpdate(); });
}

TEncodeWaitThread::~TEncodeWaitThread()
{
    {
        QMutexLocker lock(&FRelayMutex);
        FClosing = true;
        FRelayDone.wakeAll();
    }
    FEncodeThread->RequestTermination();
    wait();
}

void TEncodeWaitThread::PauseThread()
{
    FEncodeThread->Pause();
}

void TEncodeWaitThread::UnpauseThread()
{
    FEncodeThread->Unpause();
}

void TEncodeWaitThread::TerminateThread()
{
    if (FTerminationRequested)
        return;
    FTerminationRequested = true;
    FEncodeThread->RequestTermination();
}

void TEncodeWaitThread::SetTempFolder(const QString& AFolder)
{
    FEncodeThread->SetTempFolder(AFolder);
}

void TEncodeWaitThread::run()
{
    FEncodeThread->start();
    FEncodeThread->wait();
    OnInternalThreadDone();
}

void TEncodeWaitThread::OnInternalThreadUpdate()
{
    {
        QMutexLocker lock(&FProgressMutex);
        FEncoderOperation = FEncodeThread->EncoderOperation();
        FCurrentFile = FEncodeThread->CurrentFile();
        FLength = FEncodeThread->Length();
        FPercent = FEncodeThread->Percent();
        FCurrentPosition = FEncodeThread->CurrentPosition();
        FIsTrackGain = FEncodeThread->IsTrackGain();
    }
    if (!FThreadMethod)
        return;
    QMutexLocker lock(&FRelayMutex);
    if (FClosing)
        return;
    FRelayPending = true;
    QMetaObject::invokeMethod(this, [this] { RunThreadMethodOnCallerThread(); }, Qt::QueuedConnection);
    while (FRelayPending && !FClosing)
        FRelayDone.wait(&FRelayMutex);
}

void TEncodeWaitThread::RunThreadMethodOnCallerThread()
{
    bool closing;
    {
        QMutexLocker lock(&FRelayMutex);
        closing = FClosing;
    }
    if (!closing)
        FThreadMethod();
    QMutexLocker lock(&FRelayMutex);
    FRelayPending = false;
    FRelayDone.wakeAll();
}

// Runs on this thread once the worker has ended, before finished() reaches the caller.
void TEncodeWaitThread::OnInternalThreadDone()
{
    FErrorList = FEncodeThread->ErrorList();
    FEncodeThread->GetEncodedFileNames(FDestList);
    FResultList.CopyFrom(FEncodeThread->FileList(), false);
    for (const auto& item : FEncodeThread->ErrorFileList())
        FErrorFileList.push_back(std::make_unique<TEncoderErrorItem>(*item));
    FTraceLog = FEncodeThread->Log();
    FRunResults = FEncodeThread->RunResults();
    FSourceIdentities = FEncodeThread->SourceIdentities();
}

TEncoderOperation TEncodeWaitThread::EncoderOperation() const
{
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
