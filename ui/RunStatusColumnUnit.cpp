#include "ui/RunStatusColumnUnit.h"

#include "engine/EncodeWaitThreadUnit.h"
#include "engine/ToolFileListUnit.h"
#include "ui/FileListModelUnit.h"

namespace {

// The column's texts.
const char* const WaitingText = "Waiting";
const char* const ConvertingText = "Converting %1%";
const char* const FinishedText = "Finished";
const char* const DoneText = "Done";
const char* const FailedText = "Failed";
const char* const WarningText = "Warning";
const char* const SkippedText = "Skipped";
const char* const NotConvertedText = "Not converted";

} // namespace

void TRunStatusColumn::Begin(const TToolFileList& AJob, const TPreConvertList& ASkipped)
{
    std::vector<bool> used(static_cast<size_t>(FModel.rowCount()), false);
    FRowOfItem.assign(static_cast<size_t>(AJob.GetCount()), -1);
    for (int item = 0; item < AJob.GetCount(); ++item) {
        for (int row = 0; row < FModel.rowCount(); ++row) {
            if (!used[row] && FModel.Row(row).Path == AJob.GetFilename(item)) {
                used[row] = true;
                FRowOfItem[item] = row;
                break;
            }
        }
    }
    for (int row = 0; row < FModel.rowCount(); ++row) {
        if (used[row]) {
            FModel.SetStatus(row, WaitingText);
            continue;
        }
        QString reason;
        for (const auto& skipped : ASkipped)
            if (skipped->Filename == FModel.Row(row).Path)
                reason = skipped->Reason;
        FModel.SetStatus(row, SkippedText, reason);
    }
}

QList<double> TRunStatusColumn::Durations() const
{
    QList<double> durations;
    for (const int row : FRowOfItem)
        durations << (row >= 0 ? FModel.Row(row).Duration : 0.0);
    return durations;
}

void TRunStatusColumn::Update(const TEncodeWaitThread& AThread)
{
    for (size_t item = 0; item < FRowOfItem.size(); ++item) {
        const TFileProgress progress = AThread.FileProgress(static_cast<int>(item));
        switch (progress.State) {
        case TFileRunState::frsConverting:
            FModel.SetStatus(FRowOfItem[item], QString(ConvertingText).arg(progress.Percent));
            break;
        case TFileRunState::frsDone:
            FModel.SetStatus(FRowOfItem[item], FinishedText);
            break;
        default:
            break;
        }
    }
}

void TRunStatusColumn::Finish(const TToolFileList& AResults, const TEncoderErrorList& AErrors)
{
    for (int item = 0; item < AResults.GetCount() && item < static_cast<int>(FRowOfItem.size()); ++item) {
        const QString source = AResults.GetOldFilename(item);
        QStringList failures, warnings;
        for (const auto& error : AErrors) {
            if (error->Filename == source)
                (error->Warning ? warnings : failures) << error->Error;
        }
        if (!failures.isEmpty())
            FModel.SetStatus(FRowOfItem[item], FailedText, failures.join('\n'));
        else if (!AResults.GetModified(item))
            FModel.SetStatus(FRowOfItem[item], FailedText, NotConvertedText);
        else if (!warnings.isEmpty())
            FModel.SetStatus(FRowOfItem[item], WarningText, "Converted; " + warnings.join("; "));
        else
            FModel.SetStatus(FRowOfItem[item], DoneText, AResults.GetFilename(item));
    }
}
