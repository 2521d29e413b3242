#pragma once

#include "engine/EncoderTypesUnit.h"

#include <QList>
#include <QString>

#include <vector>

class TEncodeWaitThread;
class TFileListModel;
class TToolFileList;

// The "Status" column of the main window's list: each row's place in the run (waiting,
// converting with its percentage, then done, failed or cancelled as soon as the file is over)
// while it lasts, and its outcome (done with the result's path, failed with the reason as a
// tooltip, cancelled, warning with what the result lacks) after it, until the next run. "Done"
// is shown only for a result that is in place.
class TRunStatusColumn
{
public:
    explicit TRunStatusColumn(TFileListModel& AModel) : FModel(AModel) {}

    // Matches every item of the job to its row (by path, in order), marks them waiting and
    // rows that are not in the job skipped (with ASkipped's reason).
    void Begin(const TToolFileList& AJob, const TPreConvertList& ASkipped);
    // Every item's duration as its row shows it, for weighting the overall progress.
    QList<double> Durations() const;
    void Update(const TEncodeWaitThread& AThread);
    // AResults: the window's list after the run (source in OldFilename, result in Filename).
    void Finish(const TToolFileList& AResults, const TEncoderErrorList& AErrors);

private:
    TFileListModel& FModel;
    std::vector<int> FRowOfItem;
};
