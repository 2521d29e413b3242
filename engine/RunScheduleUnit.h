#pragma once

#include "engine/EncoderTypesUnit.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWaitCondition>

// What the workers of one run share when several convert at once: the order in which the files
// are handed out (the largest first, so that the last worker does not finish alone), the final
// name every row plans to take, which rows are final (done, failed or skipped), the results put
// in place so far, and the count of workers still running (the last one runs the album gain).
//
// Rows that plan the same name take their final names in list order, whichever is finished
// first: a row waits, before its result is moved, until every earlier row planning that name is
// final. A row that fails gives its name back; only a result in place (or a file that was there
// before) takes it. The hand-out order never gives a row out before an earlier row with the same
// name, so the row waited for is always being converted by another worker.
// Every operation may be called from any worker.
class TRunSchedule
{
public:
    // Plans the job's list for AWorkers workers.
    TRunSchedule(const TEncodeParams& AJob, const TToolFileList& AFiles, int AWorkers);

    int Workers() const { return FWorkers; }
    // The next item to convert, -1 when none is left (or after a cancel).
    int Next();
    // Stops handing out items; those not taken stay unconverted.
    void Stop();
    bool WasTaken(int AIndex) const;
    // Called by each worker once it has no more items; true for the last one.
    bool LeaveRun();

    // The final name row AIndex plans (clean absolute path).
    QString PlannedName(int AIndex) const { return FPlanned.value(AIndex); }
    // Row AIndex is over (converted, failed or cancelled); rows waiting for it go on.
    void MarkFinal(int AIndex);
    bool IsFinal(int AIndex) const;
    // Returns once every row before AIndex that plans AIndex's name is final.
    void WaitForEarlierRows(int AIndex);
    // Whether any row but AIndex plans the name AFinal.
    bool PlannedByOtherRow(const QString& AFinal, int AIndex) const;

    // Serialises choosing a final name and moving a result there, across the workers.
    QMutex& PlacementLock() { return FPlacementLock; }
    void AddResult(const QString& AFinal, int AIndex);
    bool IsResult(const QString& APath) const;
    // The item whose result is AResult, -1 when none is.
    int ItemOfResult(const QString& AResult) const;
    // The results in place, in the order of their rows.
    QStringList ResultsInListOrder() const;
    // The results in place, in the order they were put there.
    QStringList Results() const;

    // The order the items are handed out: the largest first, list order among equals.
    static QList<int> LargestFirst(const TToolFileList& AFiles);
    // AOrder with the rows of each group (rows planning one name) put in list order on the
    // places the group holds, so no row comes before an earlier row of its group.
    static QList<int> EarlierRowsFirst(const QList<int>& AOrder, const QStringList& APlannedNames);

private:
    using TFileKey = QPair<quint64, quint64>;
    static QString Clean(const QString& APath);
    static TFileKey KeyOf(const QString& APath);

    const int FWorkers;
    QList<int> FOrder;
    QStringList FPlanned;
    QHash<QString, QList<int>> FRowsByPlannedName;

    mutable QMutex FLock;
    int FNext = 0;
    bool FStopped = false;
    int FRunning;
    QSet<int> FTaken;
    QSet<int> FFinal;
    QWaitCondition FFinalChanged;
    QList<QPair<QString, int>> FResults; // final path (clean), item
    QSet<QString> FResultPaths;
    QSet<TFileKey> FResultKeys;

    QMutex FPlacementLock;
};
