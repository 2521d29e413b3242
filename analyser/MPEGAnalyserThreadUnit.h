#pragma once

#include "analyser/MPEGCheckerObjectUnit.h"

#include <QMutex>
#include <QSemaphore>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// The grade of one analysed file; the numbers are the analyse window's icon indexes.
enum class TQualityRating { qrNotScanned = 0, qrGood = 1, qrMedium = 2, qrPoor = 3, qrBad = 4 };

// The result of one file.
struct TMPEGNode
{
    TQualityRating Quality = TQualityRating::qrNotScanned;
    QString Filename; // set by the window, not by the analysis
    QString Report;   // the checker's XML report
    bool IllegalStartData = false;
    bool CBRButVBR = false;
    uint32_t SyncErrors = 0;
    bool BadLastFrame = false;
    int32_t BRCIndex = -1; // index of the file's distribution in the run's bit-rate list
    bool BadAPICTags = false;
    qint64 StartOffset = 0;
    uint32_t Bitrate = 0;
    bool NullFile = false;
    bool BadAPE = false;
    qint64 FileSize = 0;
    bool BrokenXINGHeader = false;
    bool VBRFile = false;
    bool FLACHasID3v2 = false;
    QString FLACError;
    QString FLACState;
    bool HasFLACError = false;
    bool IsVBRButNotDetected = false;
    // Why a file could not be analysed at all (it could not be read); empty otherwise.
    QString ErrorMessage;
    // The checker's error score and the frame headers its walk read (for the command line).
    int32_t ErrorScore = 0;
    int32_t Frames = 0;
    bool IncorrectVBR = false; // the VBR header's length does not fit the file
};

struct TMPEGAnalyzeItem
{
    TMPEGNode Item;
};

using TMPEGAnalyzeItemList = std::vector<std::unique_ptr<TMPEGAnalyzeItem>>;
using TBitrateItemList = std::vector<std::unique_ptr<TBitrateItem>>;

// The worker of an analysis run: MP3 files through the stream checker, FLAC files through the
// FLAC test, other files left unscanned; one result item per file, in file order. The lists are
// the caller's and must not be touched until the run has ended.
class TMP3AnalyzeThread : public QThread
{
    Q_OBJECT

public:
    // CreateThread: copies the names; the thread does not run yet.
    TMP3AnalyzeThread(const QStringList& AFileList, TBitrateItemList* ABitrateList, TMPEGAnalyzeItemList* AResultList,
                      QObject* AParent = nullptr);
    ~TMP3AnalyzeThread() override;

    // Analyses one file with the given checker; an MP3's distribution is appended to ABitrateList.
    // Never raises: a file that cannot be read is left unscanned with its reason.
    static std::unique_ptr<TMPEGAnalyzeItem> AnalyseFile(TMPEGCheckerObject& AChecker, const QString& AFilename,
                                                         TBitrateItemList& ABitrateList);

    int Iterator() const { return FIterator.load(); }
    QString ActiveFilename() const;

    // With a relay, the worker waits after each FileStarted until RelayDone() is called (or the
    // thread is asked to stop), so that the caller's progress display and a cancel given there
    // take effect before the worker moves on.
    void SetWaitsForRelay(bool AValue) { FWaitsForRelay = AValue; }
    void RelayDone() { FRelayDone.release(); }

signals:
    // A file is about to be analysed (emitted on the worker's thread).
    void FileStarted(int AIterator, const QString& AFilename);

protected:
    void run() override; // Execute

private:
    static void AnalyseMP3(TMPEGCheckerObject& AChecker, const QString& AFilename, TBitrateItemList& ABitrateList,
                           TMPEGNode& ANode);
    static void AnalyseFLAC(const QString& AFilename, TMPEGNode& ANode);

    TBitrateItemList* FBRFilesList;
    TMPEGAnalyzeItemList* FResultList;
    std::unique_ptr<TMPEGCheckerObject> FMPEGCheckerObject;
    QStringList FFileList;
    std::atomic<int> FIterator{0};
    mutable QMutex FNameMutex;
    QString FActiveFilename;
    bool FWaitsForRelay = false;
    QSemaphore FRelayDone;
};

// Starts the worker, relays its progress to the thread that created this object (ThreadMethod
// runs there after Iterator and ActiveFilename have been copied), and ends when the worker has
// ended, however it ended: finished() is the run's end notification. Destroying it stops the
// worker after its current file and waits for it.
class TMP3AnalyzeWaitThread : public QThread
{
    Q_OBJECT

public:
    TMP3AnalyzeWaitThread(const QStringList& AFileList, TBitrateItemList* ABitrateList,
                          TMPEGAnalyzeItemList* AResultList, QObject* AParent = nullptr);
    ~TMP3AnalyzeWaitThread() override;

    // Asks the worker to stop before its next file.
    void TerminateThread();
    void SetThreadMethod(std::function<void()> AThreadMethod) { FThreadMethod = std::move(AThreadMethod); }

    int Iterator() const { return FIterator; }
    int IteratorMax() const { return FIteratorMax; }
    const QString& ActiveFilename() const { return FActiveFilename; }

protected:
    void run() override; // Execute

private:
    void Relay(int AIterator, const QString& AFilename);

    int FIterator = 0;
    int FIteratorMax = 0;
    std::unique_ptr<TMP3AnalyzeThread> FAnalyzeThread;
    std::function<void()> FThreadMethod;
    QString FActiveFilename;
};
