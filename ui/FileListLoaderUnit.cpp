/*
 * Reads file-list rows off the GUI thread. The Add methods wrap their input in requests and push
 * them on a queue under FMutex. A single worker thread, started in the constructor, takes one
 * request at a time, expands it into file paths, turns them into rows, and hands the rows back in
 * batches through queued calls. As a result, RowsRead and Finished are emitted on the loader's own
 * thread. FPending counts queued and running requests; when it reaches zero, OnWorkDone emits
 * Finished once per busy spell. Stop and the destructor bump FGeneration, so a running request
 * gives up at its next file.
 */
#include "ui/FileListLoaderUnit.h"

#include "util/OSKClassHelperUnit.h"
#include "engine/AlbumImageUnit.h"
#include "engine/AlbumSourcesUnit.h"
#include "engine/RecursiveScanUnit.h"
#include "util/ACGlobalUnit.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QMetaObject>

namespace {

// Rows are handed over at least this often while a batch is read, and in groups of at most this
// many, so the list grows visibly without a model update per file.
constexpr qint64 DeliveryMilliseconds = 100;
constexpr int LargestBatch = 50;

} // namespace

TFileListLoader::TFileListLoader(QObject* AParent) : QObject(AParent)
{
    // The worker sleeps on FWake while the queue is empty and runs until the destructor sets
    // FClosing.
    FWorker = std::thread([this] { Work(); });
}

TFileListLoader::~TFileListLoader()
{
    {
        std::lock_guard<std::mutex> lock(FMutex);
        // Clearing the queue and setting FClosing under the lock makes the worker return at its
        // next wait. Bumping the generation ends a running request at its next file, so join does
        // not wait for the rest of that request.
        FClosing = true;
        FQueue.clear();
    }
    ++FGeneration;
    FWake.notify_all();
    FWorker.join();
}

bool TFileListLoader::MatchesFilter(const QString& APath, const QString& AFilter)
{
    // A path without an extension never matches.
    const QString extension = TOSKClassHelper::UpperExtension(APath);
    if (extension.isEmpty())
        return false;
    for (const QString& pattern : AFilter.split(';', Qt::SkipEmptyParts)) {
        // The pattern's first character is dropped and the rest is compared with the extension,
        // ignoring case; "*.flac", for instance, is compared as ".flac".
        if (pattern.mid(1).compare(extension, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void TFileListLoader::AddFiles(const QStringList& AFiles)
{
    std::vector<TRequest> requests;
    for (const QString& file : AFiles)
        requests.push_back(TRequest{file, TRequestKind::File, QString(), 0, true, QString(), false});
    Enqueue(std::move(requests));
}

void TFileListLoader::AddPaths(const QStringList& APaths, const QString& AFilter)
{
    std::vector<TRequest> requests;
    for (const QString& path : APaths)
        requests.push_back(TRequest{path, TRequestKind::DroppedPath, AFilter, 0, true, QString(), false});
    Enqueue(std::move(requests));
}

void TFileListLoader::AddFolder(const QString& AFolder, bool ARecursive, const QString& AFilter)
{
    std::vector<TRequest> requests;
    requests.push_back(TRequest{AFolder, ARecursive ? TRequestKind::Folder : TRequestKind::SingleFolder, AFilter, 0, true, QString(), false});
    Enqueue(std::move(requests));
}

void TFileListLoader::Enqueue(std::vector<TRequest> ARequests)
{
    if (ARequests.empty())
        return;
    // The first request of a busy spell resets the row count. Requests added while the loader is
    // busy add to the same count.
    if (!FBusy) {
        FBusy = true;
        FRowsDelivered = 0;
    }
    {
        std::lock_guard<std::mutex> lock(FMutex);
        for (TRequest& request : ARequests) {
            // Settings are captured when a request is queued, so SetCueSheets affects only later
            // requests.
            request.Generation = FGeneration;
            request.UseSheets = FUseSheets;
            request.CodePage = FCodePage;
            request.KeepFirstGap = FKeepFirstGap;
            FQueue.push_back(std::move(request));
            ++FPending;
        }
    }
    FWake.notify_all();
}

void TFileListLoader::SetCueSheets(bool AUseSheets, const QString& ACodePage, bool AKeepFirstGap)
{
    FUseSheets = AUseSheets;
    FCodePage = ACodePage;
    FKeepFirstGap = AKeepFirstGap;
}

void TFileListLoader::Stop()
{
    std::lock_guard<std::mutex> lock(FMutex);
    ++FGeneration;
    // Queued requests leave the pending count, but a running one stays counted until its loop
    // breaks. If nothing was running, the count reaches zero here, and a queued OnWorkDone still
    // produces Finished.
    FPending -= static_cast<int>(FQueue.size());
    FQueue.clear();
    if (FPending == 0)
        QMetaObject::invokeMethod(this, [this] { OnWorkDone(); }, Qt::QueuedConnection);
}

void TFileListLoader::Work()
{
    for (;;) {
        TRequest request;
        {
            std::unique_lock<std::mutex> lock(FMutex);
            // The predicate guards against spurious wakeups, and closing wins even when work is
            // queued.
            FWake.wait(lock, [this] { return FClosing || !FQueue.empty(); });
            if (FClosing)
                return;
            request = std::move(FQueue.front());
            FQueue.pop_front();
        }
        QList<TFileListRow> batch;
        QElapsedTimer sinceDelivery;
        sinceDelivery.start();
        const QString baseFolder = BaseFolderOf(request);
        // A folder request is scanned in full before the first row is read. The generation is then
        // checked before each file.
        for (const QString& file : FilesOf(request)) {
            if (request.Generation != FGeneration)
                break;
            // Files are read one by one, and a cue sheet can yield several rows.
            batch << RowsOf(request, {file}, baseFolder);
            // For example, a batch is handed over once it reaches 50 rows, or after 100 ms,
            // whichever comes first.
            if (batch.size() >= LargestBatch || sinceDelivery.elapsed() >= DeliveryMilliseconds) {
                Deliver(batch);
                sinceDelivery.restart();
            }
        }
        // The remainder is delivered even after a stop, so rows already read are not lost.
        Deliver(batch);
        std::lock_guard<std::mutex> lock(FMutex);
        // The count drops only after the last batch was queued. OnWorkDone is queued to the same
        // thread, so it runs after those rows.
        if (--FPending == 0)
            QMetaObject::invokeMethod(this, [this] { OnWorkDone(); }, Qt::QueuedConnection);
    }
}

QList<TFileListRow> TFileListLoader::RowsOf(const TRequest& ARequest, const QStringList& AFiles, const QString& ABaseFolder)
{
    // Each call uses a fresh TAlbumSources built with the request's code page and cue-sheet
    // choice.
    TAlbumSources sources(ARequest.CodePage, ARequest.UseSheets);
    for (const QString& file : AFiles)
        sources.Add(file, ABaseFolder);
    for (const QString& problem : sources.Problems() + sources.RefusedSheets())
        TACGlobal::AddToLog("Cue sheet refused: " + problem);
    QList<TFileListRow> rows;
    for (const TAlbumSource& source : sources.Sources()) {
        // A positive Track means a track of a cue-sheet album; otherwise the row is read from the
        // file itself.
        rows << (source.Track > 0 ? TFileListModel::TrackRow(source.Album, source.Track, ARequest.KeepFirstGap)
                                  : TFileListModel::ReadRow(source.Path));
        rows.back().BaseFolder = ABaseFolder;
    }
    return rows;
}

QString TFileListLoader::BaseFolderOf(const TRequest& ARequest)
{
    // Files added one by one get no base folder. Dropped or scanned folders use their absolute
    // path.
    if (ARequest.Kind == TRequestKind::File)
        return QString();
    const QFileInfo info(ARequest.Path);
    return info.isDir() ? info.absoluteFilePath() : QString();
}

QStringList TFileListLoader::FilesOf(const TRequest& ARequest) const
{
    TRecursiveScan scan;
    switch (ARequest.Kind) {
    case TRequestKind::File:
        return {ARequest.Path};
    case TRequestKind::Folder:
        scan.AddDirectories(ARequest.Path, ARequest.Filter);
        return scan.FileList();
    case TRequestKind::SingleFolder:
        scan.AddSingleDirectory(ARequest.Path, ARequest.Filter);
        return scan.FileList();
    case TRequestKind::DroppedPath:
        break;
    }
    // A dropped folder is scanned recursively, and each result is checked again for existence and
    // the filter. A dropped file is taken if it matches the filter, or if it is a cue sheet while
    // sheets are on.
    const QFileInfo info(ARequest.Path);
    QStringList files;
    if (info.isDir()) {
        scan.AddDirectories(info.absoluteFilePath(), ARequest.Filter);
        for (const QString& found : scan.FileList())
            if (QFileInfo::exists(found) && MatchesFilter(found, ARequest.Filter))
                files << found;
    } else if (info.exists() && (MatchesFilter(ARequest.Path, ARequest.Filter)
                                 || (ARequest.UseSheets && TAlbumImage::IsSheetFile(ARequest.Path)))) {
        files << info.absoluteFilePath();
    }
    return files;
}

void TFileListLoader::Deliver(QList<TFileListRow>& ABatch)
{
    if (ABatch.isEmpty())
        return;
    // The rows are moved into the queued call, and the batch is cleared afterwards so the caller
    // can reuse it.
    QMetaObject::invokeMethod(this, [this, rows = std::move(ABatch)] { OnDelivered(rows); }, Qt::QueuedConnection);
    ABatch.clear();
}

void TFileListLoader::OnDelivered(const QList<TFileListRow>& ARows)
{
    FRowsDelivered += static_cast<int>(ARows.size());
    emit RowsRead(ARows);
}

void TFileListLoader::OnWorkDone()
{
    {
        std::lock_guard<std::mutex> lock(FMutex);
        // The call returns early if more work was queued after this call was posted, or if
        // Finished was already emitted for this spell. This can happen when Stop and the worker
        // both post a call.
        if (FPending != 0 || !FBusy)
            return;
    }
    FBusy = false;
    emit Finished();
}
