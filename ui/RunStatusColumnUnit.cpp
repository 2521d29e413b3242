/*
 * Keeps the file list's status column in step with one conversion run. Begin matches each job item
 * to a model row, marking matched rows Waiting and all others Skipped. Update turns the thread's
 * per-file progress into live texts, and Finish sets each item's final text from the results and
 * errors. All three work through FRowOfItem, so Begin runs first, and the row indices hold only
 * while the model's rows stay as Begin saw them.
 */
#include "ui/RunStatusColumnUnit.h"

#include "engine/EncodeWaitThreadUnit.h"
#include "engine/ToolFileListUnit.h"
#include "ui/FileListModelUnit.h"
#include "ui/UIHelpersUnit.h"

namespace {

// The column's words: the "MiscStrings" texts of the language file, English without one.
struct TStatusText
{
    // Index picks the MiscStrings entry; English is used when the language file has none.
    int Index;
    const char* English;
    QString Text() const { return UIHelpers::MiscString(Index, English); }
};

const TStatusText WaitingText{120, "Waiting"};
const TStatusText ConvertingText{121, "Converting %d%"};
const TStatusText DoneText{122, "Done"};
const TStatusText FailedText{123, "Failed"};
const TStatusText WarningText{124, "Warning"};
const TStatusText SkippedText{125, "Skipped"};
const TStatusText CancelledText{126, "Cancelled"};
const TStatusText NotConvertedText{127, "Not converted"};
const TStatusText ConvertedWithWarningsText{73, "Converted; %s"};

} // namespace

void TRunStatusColumn::Begin(const TToolFileList& AJob, const TPreConvertList& ASkipped)
{
    // used stops two items from claiming one row. A file listed twice gets two rows in order: rows
    // 0 and 1 both hold a.flac track 0, so item 0 takes row 0 and item 1 takes row 1.
    std::vector<bool> used(static_cast<size_t>(FModel.rowCount()), false);
    // -1 marks an item that matched no row.
    FRowOfItem.assign(static_cast<size_t>(AJob.GetCount()), -1);
    for (int item = 0; item < AJob.GetCount(); ++item) {
        for (int row = 0; row < FModel.rowCount(); ++row) {
            if (!used[row] && FModel.Row(row).IsSameSource(AJob.GetFilename(item), AJob.GetCueTrack(item))) {
                used[row] = true;
                FRowOfItem[item] = row;
                break;
            }
        }
    }
    for (int row = 0; row < FModel.rowCount(); ++row) {
        if (used[row]) {
            FModel.SetStatus(row, WaitingText.Text());
            continue;
        }
        QString reason;
        // Matches on path alone, not cue track. When several entries match, the last one's reason
        // wins; with none, the reason is empty.
        for (const auto& skipped : ASkipped)
            if (skipped->Filename == FModel.Row(row).Path)
                reason = skipped->Reason;
        FModel.SetStatus(row, SkippedText.Text(), reason);
    }
}

QList<double> TRunStatusColumn::Durations() const
{
    QList<double> durations;
    // One duration per job item, in item order, with 0.0 for an item that has no row.
    for (const int row : FRowOfItem)
        durations << (row >= 0 ? FModel.Row(row).Duration : 0.0);
    return durations;
}

void TRunStatusColumn::Update(const TEncodeWaitThread& AThread)
{
    for (size_t item = 0; item < FRowOfItem.size(); ++item) {
        const TFileProgress progress = AThread.FileProgress(static_cast<int>(item));
        // The reasons and the result's path come with the run's records at its end.
        switch (progress.State) {
        case TFileRunState::frsConverting:
            FModel.SetStatus(FRowOfItem[item], UIHelpers::Format(ConvertingText.Text(), {QString::number(progress.Percent)}));
            break;
        case TFileRunState::frsDone:
            FModel.SetStatus(FRowOfItem[item], DoneText.Text());
            break;
        case TFileRunState::frsFailed:
            FModel.SetStatus(FRowOfItem[item], FailedText.Text());
            break;
        case TFileRunState::frsCancelled:
            FModel.SetStatus(FRowOfItem[item], CancelledText.Text());
            break;
        // Waiting keeps the text Begin set.
        case TFileRunState::frsWaiting:
            break;
        }
    }
}

void TRunStatusColumn::Finish(const TToolFileList& AResults, const TEncoderErrorList& AErrors)
{
    // Stops at whichever is shorter, the results or the item-to-row map.
    for (int item = 0; item < AResults.GetCount() && item < static_cast<int>(FRowOfItem.size()); ++item) {
        const QString source = AResults.GetOldFilename(item);
        const int track = AResults.GetCueTrack(item);
        QStringList failures, warnings;
        bool cancelled = false;
        // Errors belong to this item by source path and cue track. Cancellations are only flagged,
        // and the rest are sorted by their Warning bit.
        for (const auto& error : AErrors) {
            if (error->Filename != source || error->Track != track)
                continue;
            if (error->Cancelled)
                cancelled = true;
            else
                (error->Warning ? warnings : failures) << error->Error;
        }
        const int row = FRowOfItem[item];
        // The order sets precedence: any failure wins, then a cancellation with no result, then no
        // result as "Not converted", then warnings, then Done with the result's path as detail.
        // For example, one warning "clipped" on a converted item shows Warning with "Converted;
        // clipped".
        if (!failures.isEmpty())
            FModel.SetStatus(row, FailedText.Text(), failures.join('\n'));
        else if (cancelled && !AResults.GetModified(item))
            FModel.SetStatus(row, CancelledText.Text());
        else if (!AResults.GetModified(item))
            FModel.SetStatus(row, FailedText.Text(), NotConvertedText.Text());
        else if (!warnings.isEmpty())
            FModel.SetStatus(row, WarningText.Text(), UIHelpers::Format(ConvertedWithWarningsText.Text(), {warnings.join("; ")}));
        else
            FModel.SetStatus(row, DoneText.Text(), AResults.GetFilename(item));
    }
}
