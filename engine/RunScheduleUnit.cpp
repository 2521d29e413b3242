/*
 * Plans a run's rows at construction and then holds the state that its workers share under FLock.
 * For each row, the constructor records the cleaned final name it plans and the hand-out order,
 * largest first with rows of one name kept in list order. Next hands out rows. MarkFinal wakes
 * threads blocked in WaitForEarlierRows so that rows planning one name are placed in list order.
 * AddResult records each result by cleaned path and by device/inode key, which IsResult and
 * ItemOfResult consult.
 */
#include "engine/RunScheduleUnit.h"

#include "engine/EncodingHelpersUnit.h"
#include "engine/ResultPlacementUnit.h"
#include "engine/ToolFileListUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <algorithm>
#include <sys/stat.h>

TRunSchedule::TRunSchedule(const TEncodeParams& AJob, const TToolFileList& AFiles, int AWorkers)
    : FWorkers(std::max(AWorkers, 1)), FRunning(FWorkers)
{
    const QString extension = TEncodingHelpers::GetFileExtByType(AJob.EncoderMode);
    for (int i = 0; i < AFiles.GetCount(); ++i) {
        const QString source = AFiles.GetFilename(i);
        // Cleaning turns each planned name into an absolute path without "." or "..", so rows
        // spelling one path differently share one key.
        FPlanned << Clean(TResultPlacement::PlannedName(AJob, source, AFiles.GetBaseFolder(i), extension, source));
        // Rows are appended in rising index, so each list here is sorted, which WaitForEarlierRows
        // relies on.
        FRowsByPlannedName[FPlanned.last()] << i;
    }
    FOrder = EarlierRowsFirst(LargestFirst(AFiles), FPlanned);
}

// Example: AOrder [2,0,1] where rows 0 and 2 plan one name: that group holds places 0 and 1, its
// rows [2,0] sort to [0,2], giving [0,2,1].
QList<int> TRunSchedule::EarlierRowsFirst(const QList<int>& AOrder, const QStringList& APlannedNames)
{
    QHash<QString, QList<int>> placesByName;
    for (int place = 0; place < AOrder.size(); ++place)
        placesByName[APlannedNames.value(AOrder[place])] << place;
    QList<int> order = AOrder;
    for (const QList<int>& places : std::as_const(placesByName)) {
        QList<int> rows;
        for (const int place : places)
            rows << AOrder[place];
        std::sort(rows.begin(), rows.end());
        for (int k = 0; k < places.size(); ++k)
            order[places[k]] = rows[k];
    }
    return order;
}

QList<int> TRunSchedule::LargestFirst(const TToolFileList& AFiles)
{
    // QFileInfo reports size 0 for a missing file, so such rows go last; the stable sort keeps
    // list order among equal sizes, e.g. sizes [5,9,5] give [1,0,2].
    QList<QPair<qint64, int>> sizes;
    for (int i = 0; i < AFiles.GetCount(); ++i)
        sizes << qMakePair(QFileInfo(AFiles.GetFilename(i)).size(), i);
    std::stable_sort(sizes.begin(), sizes.end(), [](const auto& A, const auto& B) { return A.first > B.first; });
    QList<int> order;
    for (const auto& entry : sizes)
        order << entry.second;
    return order;
}

int TRunSchedule::Next()
{
    QMutexLocker lock(&FLock);
    // After Stop, rows left in FOrder are never handed out nor added to FTaken, which is how
    // WasTaken tells them apart.
    if (FStopped || FNext >= FOrder.size())
        return -1;
    const int index = FOrder[FNext++];
    FTaken.insert(index);
    return index;
}

void TRunSchedule::Stop()
{
    QMutexLocker lock(&FLock);
    FStopped = true;
}

bool TRunSchedule::WasTaken(int AIndex) const
{
    QMutexLocker lock(&FLock);
    return FTaken.contains(AIndex);
}

bool TRunSchedule::LeaveRun()
{
    QMutexLocker lock(&FLock);
    // Each worker must call this exactly once; only the call that brings the count from FWorkers
    // down to zero returns true.
    return --FRunning == 0;
}

void TRunSchedule::MarkFinal(int AIndex)
{
    QMutexLocker lock(&FLock);
    FFinal.insert(AIndex);
    // wakeAll, since threads may be waiting for different rows; each rechecks the row it waits
    // for.
    FFinalChanged.wakeAll();
}

bool TRunSchedule::IsFinal(int AIndex) const
{
    QMutexLocker lock(&FLock);
    return FFinal.contains(AIndex);
}

void TRunSchedule::WaitForEarlierRows(int AIndex)
{
    // Read without the lock: FPlanned and FRowsByPlannedName are written only by the constructor.
    const QList<int> rows = FRowsByPlannedName.value(FPlanned.value(AIndex));
    QMutexLocker lock(&FLock);
    for (const int row : rows) {
        // The row list is sorted, so the first row not before AIndex ends the earlier ones.
        if (row >= AIndex)
            break;
        // The loop rechecks after every wake, which may be spurious or for another row; wait
        // releases FLock while blocked.
        while (!FFinal.contains(row))
            FFinalChanged.wait(&FLock);
    }
}

bool TRunSchedule::PlannedByOtherRow(const QString& AFinal, int AIndex) const
{
    // Needs no lock, since it reads only constructor data; AFinal is cleaned to match the planned
    // names' form.
    const QList<int> rows = FRowsByPlannedName.value(Clean(AFinal));
    return std::any_of(rows.begin(), rows.end(), [AIndex](int ARow) { return ARow != AIndex; });
}

void TRunSchedule::AddResult(const QString& AFinal, int AIndex)
{
    QMutexLocker lock(&FLock);
    FResults << qMakePair(Clean(AFinal), AIndex);
    FResultPaths.insert(FResults.last().first);
    // KeyOf gives the empty key when the file cannot be stat'ed, and such a key is not recorded.
    const TFileKey key = KeyOf(AFinal);
    if (key != TFileKey())
        FResultKeys.insert(key);
}

bool TRunSchedule::IsResult(const QString& APath) const
{
    // The stat runs before the lock is taken; the key also matches a result reached by another
    // path, such as a hard link.
    const TFileKey key = KeyOf(APath);
    QMutexLocker lock(&FLock);
    return FResultPaths.contains(Clean(APath)) || (key != TFileKey() && FResultKeys.contains(key));
}

int TRunSchedule::ItemOfResult(const QString& AResult) const
{
    const QString path = Clean(AResult);
    QMutexLocker lock(&FLock);
    // A linear search; the first result recorded at that path gives its item.
    for (const auto& result : FResults)
        if (result.first == path)
            return result.second;
    return -1;
}

QStringList TRunSchedule::ResultsInListOrder() const
{
    QMutexLocker lock(&FLock);
    QList<QPair<QString, int>> results = FResults;
    // A stable sort by row, so results of one row keep the order they were added in.
    std::stable_sort(results.begin(), results.end(), [](const auto& A, const auto& B) { return A.second < B.second; });
    QStringList paths;
    for (const auto& result : results)
        paths << result.first;
    return paths;
}

QStringList TRunSchedule::Results() const
{
    QMutexLocker lock(&FLock);
    QStringList paths;
    for (const auto& result : FResults)
        paths << result.first;
    return paths;
}

QString TRunSchedule::Clean(const QString& APath)
{
    // An empty path stays empty; a relative one is resolved against the current folder, and links
    // are not followed.
    return APath.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(APath).absoluteFilePath());
}

TRunSchedule::TFileKey TRunSchedule::KeyOf(const QString& APath)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(APath).constData(), &status) != 0)
        return TFileKey();
    // Adding 1 to the inode keeps every real key different from TFileKey(), even for device 0 and
    // inode 0.
    return TFileKey(static_cast<quint64>(status.st_dev), static_cast<quint64>(status.st_ino) + 1);
}
