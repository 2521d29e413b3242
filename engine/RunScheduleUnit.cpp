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
    : FWorkers(std::max(AWorkers, 1)), FOrder(LargestFirst(AFiles)), FRunning(FWorkers)
{
    const QString extension = TEncodingHelpers::GetFileExtByType(AJob.EncoderMode);
    for (int i = 0; i < AFiles.GetCount(); ++i) {
        const QString source = AFiles.GetFilename(i);
        FPlanned << Clean(TResultPlacement::PlannedName(AJob, source, AFiles.GetBaseFolder(i), extension, source));
        FRowsByPlannedName[FPlanned.last()] << i;
    }
}

QList<int> TRunSchedule::LargestFirst(const TToolFileList& AFiles)
{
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
    return --FRunning == 0;
}

bool TRunSchedule::PlannedByEarlierRow(const QString& AFinal, int AIndex) const
{
    const QList<int> rows = FRowsByPlannedName.value(Clean(AFinal));
    return !rows.isEmpty() && rows.first() < AIndex;
}

bool TRunSchedule::PlannedByOtherRow(const QString& AFinal, int AIndex) const
{
    const QList<int> rows = FRowsByPlannedName.value(Clean(AFinal));
    return std::any_of(rows.begin(), rows.end(), [AIndex](int ARow) { return ARow != AIndex; });
}

void TRunSchedule::AddResult(const QString& AFinal, int AIndex)
{
    QMutexLocker lock(&FLock);
    FResults << qMakePair(Clean(AFinal), AIndex);
    FResultPaths.insert(FResults.last().first);
    const TFileKey key = KeyOf(AFinal);
    if (key != TFileKey())
        FResultKeys.insert(key);
}

bool TRunSchedule::IsResult(const QString& APath) const
{
    const TFileKey key = KeyOf(APath);
    QMutexLocker lock(&FLock);
    return FResultPaths.contains(Clean(APath)) || (key != TFileKey() && FResultKeys.contains(key));
}

int TRunSchedule::ItemOfResult(const QString& AResult) const
{
    const QString path = Clean(AResult);
    QMutexLocker lock(&FLock);
    for (const auto& result : FResults)
        if (result.first == path)
            return result.second;
    return -1;
}

QStringList TRunSchedule::ResultsInListOrder() const
{
    QMutexLocker lock(&FLock);
    QList<QPair<QString, int>> results = FResults;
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
    return APath.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(APath).absoluteFilePath());
}

TRunSchedule::TFileKey TRunSchedule::KeyOf(const QString& APath)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(APath).constData(), &status) != 0)
        return TFileKey();
    return TFileKey(static_cast<quint64>(status.st_dev), static_cast<quint64>(status.st_ino) + 1);
}
