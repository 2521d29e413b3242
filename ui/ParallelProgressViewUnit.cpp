/*
 * Fills the shared progress window from a thread that converts several files at once: one text
 * line per running file, the worker count, the overall bar and the count of finished files. It
 * only reads the thread and the list, so it can run on every progress report.
 */
#include "ui/ParallelProgressViewUnit.h"

#include "engine/EncodeWaitThreadUnit.h"
#include "engine/ToolFileListUnit.h"
#include "ui/TranscodeProgressFormUnit.h"
#include "ui/UIHelpersUnit.h"

#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>

namespace {

constexpr int OverallSteps = 1000;

} // namespace

void ParallelProgressView::Show(TTranscodeProgressForm& AForm, const TEncodeWaitThread& AThread, const TToolFileList& AFiles)
{
    QStringList lines;
    for (const int file : AThread.RunningFiles()) {
        const TFileProgress progress = AThread.FileProgress(file);
        // An index past the end of the list shows an empty name instead of reading outside the
        // list.
        const QString name = file < AFiles.GetCount() ? QFileInfo(AFiles.GetFilename(file)).fileName() : QString();
        lines << QString("%1%  %2  (%3)").arg(progress.Percent, 3).arg(name, UIHelpers::Format(UIHelpers::MiscString(5, "%s of %s"),
                                                                                            {progress.CurrentPosition, progress.Length}));
    }
    AForm.Label3->setText(
        UIHelpers::Format(UIHelpers::MiscString(150, "Converting %d files at once:"), {QString::number(AThread.Workers())}));
    AForm.ShowRunningFiles(lines);
    AForm.ProgressBar1->setRange(0, OverallSteps);
    AForm.ProgressBar1->setValue(qRound(AThread.OverallShare() * OverallSteps));
    AForm.Label2->setText(UIHelpers::Format(UIHelpers::MiscString(151, "%d of %d files done"),
                                            {QString::number(AThread.FilesDone()), QString::number(AFiles.GetCount())}));
}
