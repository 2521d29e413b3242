/*
 * Builds the fixed-size wait window of a conversion run: a current-file block (path, per-file bar,
 * status line) above an overall bar and counter line, with Cancel and a hidden Minimize button.
 * SetCurrentFile keeps the full path and shows an elided copy. ShowRunningFiles replaces the
 * single-file block with a multi-line label on its first call and grows the window to fit. Cancel
 * and closing the window both only emit CancelRequested.
 */
#include "ui/TranscodeProgressFormUnit.h"

#include "ui/UIHelpersUnit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using UIHelpers::Named;

namespace {

// Each bar starts at 0 of AMaximum, and "%p%" shows the value as a percentage of that range.
QProgressBar* CreateBar(QWidget* AParent, const char* AName, int AMaximum)
{
    auto* bar = Named(new QProgressBar(AParent), AName);
    bar->setRange(0, AMaximum);
    bar->setValue(0);
    bar->setFormat("%p%");
    return bar;
}

} // namespace

TTranscodeProgressForm::TTranscodeProgressForm(QWidget* AParent)
    : QDialog(AParent)
{
    setObjectName("TTranscodeProgressForm");
    setWindowTitle("Please wait. Transcoding files.");
    setCursor(Qt::WaitCursor);
    setFixedSize(432, 216);

    Label3 = Named(new QLabel("Current file:", this), "Label3");
    QFont bold = Label3->font();
    bold.setBold(true);
    Label3->setFont(bold);
    FLabel5 = Named(new QLabel(this), "Label5");
    FLabel5->setFixedWidth(405);
    // The per-file bar runs 0..101, and the overall bar starts with a range of 1.
    ProgressBar2 = CreateBar(this, "ProgressBar2", 101);
    FRunningFilesLabel = Named(new QLabel(this), "RunningFilesLabel");
    FRunningFilesLabel->setVisible(false);
    Label4 = Named(new QLabel(this), "Label4");
    Label1 = Named(new QLabel("Overall progress", this), "Label1");
    Label1->setFont(bold);
    ProgressBar1 = CreateBar(this, "ProgressBar1", 1);
    Label2 = Named(new QLabel(this), "Label2");
    auto* bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    CancelButton = Named(new QPushButton("Cancel", this), "CancelButton");
    MinimizeButton = Named(new QPushButton("Minimize", this), "MinimizeButton");
    MinimizeButton->setVisible(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(MinimizeButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    for (QWidget* widget : std::initializer_list<QWidget*>{Label3, FLabel5, FRunningFilesLabel, ProgressBar2, Label4, Label1, ProgressBar1, Label2, bevel})
        layout->addWidget(widget);
    layout->addLayout(buttons);

    // Translation runs after every control has its object name, because the language files address
    // controls by those names.
    UIHelpers::TranslateWindow(this);
    connect(CancelButton, &QPushButton::clicked, this, &TTranscodeProgressForm::CancelRequested);
}

void TTranscodeProgressForm::SetCurrentFile(const QString& APath)
{
    FCurrentFile = APath;
    // The label's fixed 405-pixel width is the elision width, so a long path keeps its start and
    // its end. CurrentFileText returns the unelided path.
    FLabel5->setText(FLabel5->fontMetrics().elidedText(APath, Qt::ElideMiddle, FLabel5->width()));
}

QString TTranscodeProgressForm::CurrentFileText() const
{
    return FCurrentFile;
}

void TTranscodeProgressForm::ShowRunningFiles(const QStringList& ALines)
{
    FRunningFiles = ALines;
    QStringList shown;
    for (const QString& line : ALines)
        shown << FRunningFilesLabel->fontMetrics().elidedText(line, Qt::ElideMiddle, 405);
    FRunningFilesLabel->setText(shown.join('\n'));
    // Only the first call hides the path, the bar and the status line and shows the list; later
    // calls only replace the text.
    if (!FRunningFilesLabel->isVisibleTo(this)) {
        for (QWidget* widget : std::initializer_list<QWidget*>{FLabel5, ProgressBar2, Label4})
            widget->setVisible(false);
        FRunningFilesLabel->setVisible(true);
    }
    // Grows by one line spacing per line beyond the first, from the base 216. For example, 4 lines
    // at a 17-pixel spacing give 216 + 3 × 17 = 267. An empty list counts as one line, and the
    // window only grows, never shrinks.
    const int lines = std::max(static_cast<int>(ALines.size()), 1);
    const int height = 216 + (lines - 1) * FRunningFilesLabel->fontMetrics().lineSpacing();
    if (height > this->height())
        setFixedSize(432, height);
}

void TTranscodeProgressForm::reject()
{
    // QDialog::reject is not called, so Escape or the window's close button leave the window open
    // and only ask for cancelling.
    emit CancelRequested();
}
