#pragma once

#include "ui/FileListModelUnit.h"

#include <QObject>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// Reads the rows of the file list away from the window's thread: folders are scanned and every
// file's tags and stream details read on a worker of its own, and the rows reach the window in
// small batches as they are read (RowsRead, on the loader's thread), so a large folder never
// freezes the window. Stop() gives up what is still to read; rows already delivered stay.
class TFileListLoader : public QObject
{
    Q_OBJECT

public:
    explicit TFileListLoader(QObject* AParent = nullptr);
    ~TFileListLoader() override;
    TFileListLoader(const TFileListLoader&) = delete;
    TFileListLoader& operator=(const TFileListLoader&) = delete;

    // Queues files to read, in order; they become rows whatever they hold.
    void AddFiles(const QStringList& AFiles);
    // Queues what a drop hands over: a folder is scanned recursively with AFilter ("*.MP3;..."),
    // and every existing file the filter names (found or given) becomes a row.
    void AddPaths(const QStringList& APaths, const QString& AFilter);
    // Queues a folder scanned for AFilter, with its subfolders or alone; every file found
    // becomes a row.
    void AddFolder(const QString& AFolder, bool ARecursive, const QString& AFilter);
    // Whether album images with a cue sheet (and .cue files) become one row per track, and the
    // code page of sheets that are not UTF-8; applies to what is queued afterwards.
    void SetCueSheets(bool AUseSheets, const QString& ACodePage, bool AKeepFirstGap);
    // Gives up every queued file; the worker ends after the file it is reading.
    void Stop();
    // True from the first queued path until Finished.
    bool IsBusy() const { return FBusy; }
    // Rows delivered since the loader last became busy.
    int RowsDelivered() const { return FRowsDelivered; }

    // A file the filter names by its extension.
    static bool MatchesFilter(const QString& APath, const QString& AFilter);

signals:
    void RowsRead(const QList<TFileListRow>& ARows);
    // Everything queued has been read (or given up after Stop).
    void Finished();

private:
    enum class TRequestKind { File, DroppedPath, Folder, SingleFolder };

    struct TRequest
    {
        QString Path;
        TRequestKind Kind = TRequestKind::File;
        QString Filter;
        quint64 Generation = 0; // requests of an older generation were given up by Stop
        // The album image settings, filled in when the request is queued.
        bool UseSheets = true;
        QString CodePage;
        bool KeepFirstGap = false;
    };

    void Enqueue(std::vector<TRequest> ARequests);
    void Work();
    // The files one request stands for.
    QStringList FilesOf(const TRequest& ARequest) const;
    // The folder a request's files were added with: the folder itself, none for a file.
    static QString BaseFolderOf(const TRequest& ARequest);
    // The rows of a request's files: album images and sheets as their tracks.
    static QList<TFileListRow> RowsOf(const TRequest& ARequest, const QStringList& AFiles, const QString& ABaseFolder);
    void Deliver(QList<TFileListRow>& ABatch);
    void OnDelivered(const QList<TFileListRow>& ARows);
    void OnWorkDone();

    std::mutex FMutex;
    std::condition_variable FWake;
    std::deque<TRequest> FQueue;
    int FPending = 0; // requests queued or being read
    bool FClosing = false;
    std::atomic<quint64> FGeneration{0};
    std::thread FWorker;
    bool FBusy = false;
    int FRowsDelivered = 0;
    bool FUseSheets = true;
    QString FCodePage;
    bool FKeepFirstGap = false;
};
