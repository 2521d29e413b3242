/*
 * Runs an analysis over a list of files on a worker thread and reports each file's start to the
 * thread that created the run. TMP3AnalyzeThread walks the list and sorts each file into FLAC,
 * MPEG or neither. It appends one result item per file to the caller's list, and MP3 bitrate
 * distributions go to a second list whose index the result records. TMP3AnalyzeWaitThread owns the
 * worker, starts it from its own run and answers each FileStarted over a queued connection. With
 * relaying on, the worker blocks on a semaphore until Relay has run the caller's callback.
 */
#include "analyser/MPEGAnalyserThreadUnit.h"

#include "analyser/FLACTesterUnit.h"
#include "analyser/MPEGATextsUnit.h"
#include "taglib/OSKAudioFileUnit.h"
#include "taglib/model/OSKTagLibraryErrorUnit.h"
#include "util/OSKClassHelperUnit.h"

#include <QFileInfo>
#include <QMutexLocker>

#include <algorithm>
#include <exception>

namespace {

// Shown in place of an empty FLAC error or state text.
const QString UndefinedText = QStringLiteral("<Undefined>");

// Maps a score word back to a rating by comparing it with the current language's quality words.
// This works only because the checker builds its words through the same QualityWord. A word that
// matches none gives qrNotScanned.
TQualityRating RatingOf(const QString& AScoreWord)
{
    const std::pair<TQualityWord, TQualityRating> ratings[] = {
        {TQualityWord::Good, TQualityRating::qrGood},
        {TQualityWord::Medium, TQualityRating::qrMedium},
        {TQualityWord::Poor, TQualityRating::qrPoor},
        {TQualityWord::Bad, TQualityRating::qrBad},
    };
    for (const auto& [word, rating] : ratings)
        if (AScoreWord == QualityWord(word))
            return rating;
    return TQualityRating::qrNotScanned;
}

QString OrUndefined(const QString& AText) { return AText.isEmpty() ? UndefinedText : AText; }

} // namespace

// The two lists are borrowed from the caller; the checker is owned and reused for every file of
// the run.
TMP3AnalyzeThread::TMP3AnalyzeThread(const QStringList& AFileList, TBitrateItemList* ABitrateList,
                                     TMPEGAnalyzeItemList* AResultList, QObject* AParent)
    : QThread(AParent),
      FBRFilesList(ABitrateList),
      FResultList(AResultList),
      FMPEGCheckerObject(std::make_unique<TMPEGCheckerObject>()),
      FFileList(AFileList)
{
}

TMP3AnalyzeThread::~TMP3AnalyzeThread()
{
    // Interruption is seen only between files or in the relay wait, so destruction waits for the
    // current file to finish.
    requestInterruption();
    wait();
}

QString TMP3AnalyzeThread::ActiveFilename() const
{
    const QMutexLocker lock(&FNameMutex);
    return FActiveFilename;
}

void TMP3AnalyzeThread::run()
{
    // A cancel takes effect before the next file, never in the middle of one.
    for (int index = 0; index < FFileList.size() && !isInterruptionRequested(); ++index) {
        {
            // Locked because ActiveFilename() is read from other threads while this one runs.
            const QMutexLocker lock(&FNameMutex);
            FActiveFilename = FFileList[index];
        }
        // FIterator is atomic, so Iterator() can read it from any thread without the mutex.
        FIterator = index;
        emit FileStarted(index, FFileList[index]);
        // Polls the semaphore in 50 ms slices, so an interruption request can end the wait even if
        // RelayDone never comes.
        while (FWaitsForRelay && !FRelayDone.tryAcquire(1, 50) && !isInterruptionRequested()) {
        }
        // Only this thread appends to the lists during a run, one item per file, in file order.
        FResultList->push_back(AnalyseFile(*FMPEGCheckerObject, FFileList[index], *FBRFilesList));
    }
}

std::unique_ptr<TMPEGAnalyzeItem> TMP3AnalyzeThread::AnalyseFile(TMPEGCheckerObject& AChecker,
                                                                 const QString& AFilename,
                                                                 TBitrateItemList& ABitrateList)
{
    // The default item stays qrNotScanned for a file that is neither FLAC nor MPEG.
    auto item = std::make_unique<TMPEGAnalyzeItem>();
    // A worker must not let an exception escape its thread: a file that cannot be read is
    // reported as such and the run goes on.
    try {
        const QFileInfo info(AFilename);
        // Opening a pipe or a device would wait for a writer or read without end.
        if (info.exists() && !info.isFile())
            throw EOSKTagLibraryError(QStringLiteral("Not a regular file"));
        // The FLAC check comes first; a file that passes neither check produces an item with no
        // findings.
        if (TOSKClassHelper::IsFLACFile(AFilename))
            AnalyseFLAC(AFilename, item->Item);
        else if (TOSKClassHelper::IsMPEGFile(AFilename))
            AnalyseMP3(AChecker, AFilename, ABitrateList, item->Item);
    } catch (const std::exception& error) {
        // Replaces the node, so findings made before the exception don't mix with the error
        // message.
        item->Item = TMPEGNode();
        item->Item.ErrorMessage = QString::fromLocal8Bit(error.what());
    }
    return item;
}

void TMP3AnalyzeThread::AnalyseFLAC(const QString& AFilename, TMPEGNode& ANode)
{
    TFLACTester tester;
    QString scoreWord;
    if (tester.Test(AFilename)) {
        scoreWord = QualityWord(TQualityWord::Good);
    } else {
        scoreWord = QualityWord(TQualityWord::Bad);
        // The tester's texts may be empty, so each field gets the undefined text instead.
        ANode.FLACError = OrUndefined(tester.ErrorMessage());
        ANode.FLACState = OrUndefined(tester.DecoderState());
        ANode.HasFLACError = true;
    }
    // The ID3v2 check runs whatever the test's outcome; if loading fails, the flag keeps its false
    // default.
    TOSKAudioFile audioFile;
    if (audioFile.LoadFromFile(AFilename))
        ANode.FLACHasID3v2 = audioFile.GetTags().ID3v2;
    ANode.Quality = RatingOf(scoreWord);
}

void TMP3AnalyzeThread::AnalyseMP3(TMPEGCheckerObject& AChecker, const QString& AFilename,
                                   TBitrateItemList& ABitrateList, TMPEGNode& ANode)
{
    auto bitrates = std::make_unique<TBitrateItem>();
    QString scoreWord = AChecker.CheckMPEG(AFilename, bitrates.get(), ANode.BadAPICTags);
    // Taken before the move, because bitrates is null afterwards.
    const auto rows = bitrates->NumberList.size();
    ABitrateList.push_back(std::move(bitrates));
    // Frames of varying rates without a VBR header: seeking and the shown length may be wrong.
    if (AChecker.IsVBRButNotDetected() && scoreWord == QualityWord(TQualityWord::Good))
        scoreWord = QualityWord(TQualityWord::Medium);

    ANode.Report = AChecker.ExtractReport();
    ANode.IllegalStartData = AChecker.BadLeadingData();
    // NumberList holds one row per distinct bitrate, so this needs at least four different rates.
    // A file with frames at only 128, 160 and 192 kbps is not flagged.
    ANode.CBRButVBR = (AChecker.IsVBRButNotDetected() || AChecker.IncorrectVBR()) && rows > 3;
    ANode.SyncErrors = AChecker.SyncErrors();
    ANode.BadLastFrame = !AChecker.IsComplete();
    ANode.StartOffset = AChecker.MPEGStart();
    // A negative calculated bitrate is clamped to 0 before the unsigned cast.
    ANode.Bitrate = static_cast<uint32_t>(std::max(AChecker.CalculatedBitrate(), 0));
    ANode.NullFile = AChecker.NullFile();
    ANode.BadAPE = AChecker.BadAPE();
    ANode.FileSize = AChecker.AudioSize();
    ANode.BrokenXINGHeader = AChecker.BrokenXINGHeader();
    ANode.VBRFile = AChecker.IsVBR();
    ANode.IsVBRButNotDetected = AChecker.IsVBRButNotDetected();
    // This is the index of the distribution pushed above, so the window can find the file's chart.
    ANode.BRCIndex = static_cast<int32_t>(ABitrateList.size()) - 1;
    ANode.ErrorScore = AChecker.ErrorScore();
    ANode.Frames = AChecker.SyncsRead();
    ANode.IncorrectVBR = AChecker.IncorrectVBR();
    ANode.Quality = RatingOf(scoreWord);
}

TMP3AnalyzeWaitThread::TMP3AnalyzeWaitThread(const QStringList& AFileList, TBitrateItemList* ABitrateList,
                                             TMPEGAnalyzeItemList* AResultList, QObject* AParent)
    : QThread(AParent),
      FIteratorMax(static_cast<int>(AFileList.size())),
      FAnalyzeThread(std::make_unique<TMP3AnalyzeThread>(AFileList, ABitrateList, AResultList))
{
    // The worker's reports reach this object's thread (the caller's) through its event loop.
    FAnalyzeThread->SetWaitsForRelay(true);
    // Queued, so Relay runs on the thread that owns this object, through that thread's event loop,
    // not on the worker's thread.
    connect(FAnalyzeThread.get(), &TMP3AnalyzeThread::FileStarted, this, &TMP3AnalyzeWaitThread::Relay,
            Qt::QueuedConnection);
}

TMP3AnalyzeWaitThread::~TMP3AnalyzeWaitThread()
{
    // The request reaches the worker; wait() then ends when run() returns, which happens after the
    // worker has ended.
    TerminateThread();
    wait();
}

void TMP3AnalyzeWaitThread::TerminateThread()
{
    FAnalyzeThread->requestInterruption();
}

void TMP3AnalyzeWaitThread::run()
{
    // Blocks until the worker ends, however it ends, so this thread's finished() marks the end of
    // the whole run.
    FAnalyzeThread->start();
    FAnalyzeThread->wait();
}

void TMP3AnalyzeWaitThread::Relay(int AIterator, const QString& AFilename)
{
    // The fields are copied before the callback runs, so the callback reads this file's values.
    FIterator = AIterator;
    FActiveFilename = AFilename;
    if (FThreadMethod)
        FThreadMethod();
    // The worker is released only after the callback has run, so a cancel made inside it is seen
    // before the next file.
    FAnalyzeThread->RelayDone();
}
