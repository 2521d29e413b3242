#pragma once

#include "engine/AudioLibraryUnit.h"
#include "engine/EncoderTypesUnit.h"
#include "engine/LosslessVerifierUnit.h"
#include "engine/ManualResetEventUnit.h"
#include "engine/OpenSourceFileUnit.h"
#include "engine/ResultFileDatesUnit.h"
#include "engine/RunScheduleUnit.h"
#include "engine/SourceIdentityUnit.h"
#include "engine/ToolFileListUnit.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

// What became of one item of a run once its steps are over.
enum class TFileOutcome { foConverted, foFailed, foCancelled };

// A file's device and inode (plus one, so that no file has the empty key).
using TFileKey = QPair<quint64, quint64>;

// The worker of one conversion job. For every source it opens the file once and decodes it where
// it is, streaming the PCM into the chosen encoder and writing the result into a private run
// folder; then it carries the source's tags into the result, checks that the result holds the
// source's audio and moves it to its final name at once, so that a cancel or a crash keeps every
// finished file. After the last file it runs the ReplayGain program over exactly this run's
// results (album gain on the final files) and removes the run folder.
//
// Progress is reported through one callback, called on this thread; the fields it reads
// (EncoderOperation(), CurrentFile(), ...) are stable while it runs. Error texts, error records
// and the final file list are read by the owner once the thread has finished. No exception
// leaves the thread: a failing file becomes an error record and the run goes on.
class TEncodeThread : public QThread
{
    Q_OBJECT

public:
    // Copies the job and deep-copies its file list. ACommand is passed on to the tag transfer.
    TEncodeThread(const TEncodeParams& AEncodeParams, void* ACommand, QObject* AParent = nullptr);
    ~TEncodeThread() override;

    // Pausing holds the worker at its next pause point: before each file, in every round of the
    // decode pump and before each tag transfer. Callable from any thread.
    void Pause();
    void Unpause();
    bool IsPaused() const { return FIsPaused; }
    // Asks the worker to stop after the block it is on; it also lets a paused worker go on.
    void RequestTermination();

    void SetThreadMethod(std::function<void()> AThreadMethod) { FThreadMethod = std::move(AThreadMethod); }
    // With a schedule the worker is one of several: it converts the items the schedule hands it,
    // runs the track gain of each file as it is finished, and, as the last worker to end, the
    // album gain over every result of the run. Set before the thread starts.
    void SetSchedule(std::shared_ptr<TRunSchedule> ASchedule) { FSchedule = std::move(ASchedule); }
    // Called on this thread once an item's steps are over, with their outcome: converted only
    // when the result is encoded, checked, tagged, verified and in place.
    void SetFileDoneMethod(std::function<void(int, TFileOutcome)> AFileDoneMethod)
    {
        FFileDoneMethod = std::move(AFileDoneMethod);
    }
    // Which error lines and error records each converted item added: [first, end) of each.
    struct TItemOutput
    {
        int Index;
        int FirstLine, EndLine;
        size_t FirstRecord, EndRecord;
    };
    const QList<TItemOutput>& ItemOutputs() const { return FItemOutputs; }
    // The OldFilename of every item, in order.
    void GetEncodedFileNames(QStringList& AList) const;
    // The final paths of this run's results, in the order they were put in place.
    const QStringList& RunResults() const { return FRunResults; }
    // Each item's source as it was read (invalid for items not read); a source is deleted only
    // while it is still that file.
    const QList<TSourceIdentity>& SourceIdentities() const { return FSourceIdentities; }

    // Where the run folder goes; the system's temporary folder by default.
    void SetTempFolder(const QString& AFolder) { FTempFolder = AFolder; }

    // Read from inside the callback.
    TEncoderOperation EncoderOperation() const { return FEncoderOperation; }
    int CurrentFile() const { return FCurrentFile; }
    QString Length() const { return FLength; }
    quint8 Percent() const { return FPercent; }
    QString CurrentPosition() const { return FCurrentPosition; }
    bool IsTrackGain() const { return FIsTrackGain; }

    // Read once the thread has finished.
    const QStringList& ErrorList() const { return FErrorList; }
    const TEncoderErrorList& ErrorFileList() const { return FErrorFileList; }
    const TToolFileList& FileList() const { return FFileList; }
    const QStringList& Log() const { return FLog; }

protected:
    void run() override; // Execute

private:
    bool Terminated() const { return isInterruptionRequested(); }
    void WaitWhilePaused();
    void AddTraceLine(const QString& AText);
    void AddErrorItem(const QString& AText);
    // The current file converts, but its result lacks what AText says; also written to the journal.
    void AddWarningItem(const QString& AText);
    // The current file was not converted because the run was cancelled.
    void AddCancelledItem();
    TFileOutcome OutcomeOf(int AIndex) const;
    void ReportProgress();

    bool StartAudioLibrary();
    void LoadPlugins();
    bool CreateRunFolder();
    void ProcessFile(int AIndex);
    void ProcessFileContained(int AIndex);
    void ProcessScheduledFiles();
    void RunGainAfterFiles();
    // One file's track gain, run as soon as its result is in place (several workers).
    void RunTrackGainOf(int AIndex);
    // Checks the current file's result and puts it in place, or removes it.
    void FinishResult(int AIndex, const TOpenSourceFile& ASource);
    void FailFile(int AIndex, const QString& AReason);
    void DiscardResult(int AIndex);
    // The decoded audio against the source's declared length; false when far too short.
    bool CheckDecodedLength();
    // Whether the result opens as audio as long as what was decoded.
    bool CheckResultAudio(const QString& AResult);
    // A lossless result decoded again must give exactly the PCM that went into it.
    bool VerifyLosslessResult(const QString& AResult);
    double DecodedSecondsOf(HSTREAM AStream);
    void MarkCancelled();
    QString FormTemporaryResultName();
    void EncodeCurrentFile();
    // False (and the file failed) when the item is a track of an album image that cannot be cut.
    bool CutToTrack();
    // Sets the PCM the encoder gets; false (and the file failed) when it cannot be made.
    bool NarrowToEncoderInput();
    // False (and the file fails) when the chosen format cannot hold the source's audio as it is.
    bool AcceptedByEncoder();
    HENCODE StartEncoder();
    bool PumpBlocks();
    bool CheckWMAWrite(bool AWritten);
    bool CheckEncoderState();
    void FailStalledEncoder();
    void CompleteEncoding(bool AErrorSeen);
    void TransferTagsOfFile(int AIndex);
    // The gain pass over exactly this run's results (never other files of their folder).
    void RunGainTools(const QStringList& AResults);
    // Runs the gain program over AFiles; the reason it failed, or empty. A cancel ends it.
    QString RunGainProgram(const TGainToolCommand& ACommand, const QStringList& AFiles);
    void WarnGainNotApplied(const QStringList& AResults, const QString& AReason);
    // The index of the item whose result is AResult, -1 when none is.
    int ItemOfResult(const QString& AResult) const;
    // The results of the files converted so far.
    QStringList CompletedResults() const;
    bool MoveResult(int AIndex);
    // Gives a result in place the dates ADates; a warning for the current file when that fails.
    void KeepDates(const QString& AResult, const TResultFileDates& ADates);
    // Why AFinal must not be taken by item AIndex's result; empty when it may.
    QString ClaimedByThisRun(const QString& AFinal, int AIndex);
    bool IsRunResult(const QString& APath) const;
    // With AFinal taken: the first free numbered name that no result of this run holds.
    QString FreeNumberedName(const QString& AFinal) const;
    // "No space left on device: <path>" when APath's file system is full, else AReason.
    static QString WithFullDiscReason(const QString& AReason, const QString& APath);
    void DeleteFolderContents(const QString& AFolder);
    void FailEveryFile(const QString& AText);

    // The fields of the job and the current file.
    HENCODE FEncodingChannel = 0;
    QString FOrgSourceName;
    int FOrgTrack = 0; // with FOrgSourceName, the track of an album image the records are about
    int FActiveIndex = -1;
    TManualResetEvent FPauseEvent{"TEncodeThreadPauseEvent", true};
    TEncoderErrorList FErrorFileList;
    TToolFileList FFileList;
    HSTREAM FChan = 0;
    qint64 FPos = 0;
    QString FSourceFile;
    QString FEncoderString;
    TEncoderCommand FEncoderCommand;
    TEncodeParams FEncodeParams;
    bool FIsTrackGain = false;
    QStringList FErrorList;
    QString FLength;
    QString FCurrentPosition;
    std::function<void()> FThreadMethod;
    quint8 FPercent = 0;
    int FCurrentFile = 0;
    TEncoderOperation FEncoderOperation = TEncoderOperation::eoUndefined;
    bool FBASSInited = false;
    void* FCommand = nullptr;
    std::atomic<bool> FIsPaused{false};
    QStringList FLog;
    QString FEncodedFileName;

    std::unique_ptr<TAudioLibrary> FLibrary;
    QString FTempFolder;
    QString FRunFolder;
    QString FTagSource;
    QStringList FRunResults;
    // For the collision checks: the run's results and sources by path and by file.
    QSet<QString> FRunResultPaths;
    QSet<TFileKey> FRunResultKeys;
    QHash<QString, int> FSourcePaths;
    QHash<TFileKey, int> FSourceKeys;
    QList<TSourceIdentity> FSourceIdentities;
    qint64 FDecodedBytes = 0;
    double FDeclaredSeconds = 0;
    double FDecodedSeconds = 0;
    int FSourceRate = 0;
    // The current source's dates as it was opened, before it was read.
    TResultFileDates FSourceDates;
    TLosslessVerifier FLosslessVerifier;
    std::shared_ptr<TRunSchedule> FSchedule;
    std::function<void(int, TFileOutcome)> FFileDoneMethod;
    QList<TItemOutput> FItemOutputs;
};

// "mm:ss" of a duration in seconds, rounded to the nearest second.
QString MinutesSecondsText(double ASeconds);
// The share of APosition in ALength as 0..100, rounded half to even; 0 when the length is unknown.
quint8 PercentOf(qint64 APosition, qint64 ALength);
