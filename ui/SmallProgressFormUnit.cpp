/*
 * Builds a small progress dialog whose marquee bar and normal bar share one grid cell, with only
 * one of them shown at a time. ShowMarquee switches to the marquee, and the next SetParams
 * switches back to the normal bar and Cancel. The bar moves forward through SetParams, UpdateUI or
 * SetMaxvalue. ActivateFilename shows an extra file-name line that SetFilename fills, and Cancel
 * emits CancelRequested.
 */
#include "ui/SmallProgressFormUnit.h"

#include "ui/UIHelpersUnit.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

using UIHelpers::Named;

TSmallProgressForm::TSmallProgressForm(QWidget* AParent)
    : QDialog(AParent)
{
    setObjectName("TSmallProgressForm");
    setWindowTitle("Working...");
    // Fixed starting size in pixels. ActivateFilename later raises the height to 72 for the
    // file-name line.
    resize(428, 66);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    FLabel = Named(new QLabel(this), "TextLabel");
    FMarqueeBar = Named(new QProgressBar(this), "MarqueeBar");
    FMarqueeBar->setRange(0, 0); // an indeterminate bar moves by itself
    FMarqueeBar->setVisible(false);
    FProgressBar = Named(new QProgressBar(this), "ProgressBar");
    FCancelButton = Named(new QPushButton("Cancel", this), "CancelButton");
    FFilenameLabel = Named(new QLabel(this), "FilenameLabel");
    FFilenameLabel->setVisible(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(FLabel, 0, 0, 1, 2);
    // Both bars sit in cell (1,0), and their visibility decides which one is seen next to Cancel.
    layout->addWidget(FMarqueeBar, 1, 0);
    layout->addWidget(FProgressBar, 1, 0);
    layout->addWidget(FCancelButton, 1, 1);
    layout->addWidget(FFilenameLabel, 2, 0, 1, 2);

    UIHelpers::TranslateWindow(this);
    connect(FCancelButton, &QPushButton::clicked, this, &TSmallProgressForm::CancelRequested);
}

void TSmallProgressForm::showEvent(QShowEvent* AEvent)
{
    // The wait cursor is set each time the dialog is shown and is not reset in this file.
    setCursor(Qt::WaitCursor);
    QDialog::showEvent(AEvent);
}

void TSmallProgressForm::SetParams(int ACurrent, int AMaximum, const QString& ACaption, const QString& AText)
{
    // Leaving marquee mode brings back the normal bar and Cancel before the new values are
    // applied.
    if (FMarqueeBar->isVisible()) {
        FMarqueeBar->setVisible(false);
        FProgressBar->setVisible(true);
        FCancelButton->setVisible(true);
    }
    if (!ACaption.isEmpty())
        setWindowTitle(ACaption);
    if (AMaximum == -1) {
        FProgressBar->setVisible(false);
        FCancelButton->setVisible(false);
    } else {
        // The range is reset only when the maximum changes. It starts at 1 and its top is at least
        // 1, so a maximum of 0 gives the range 1..1.
        if (FProgressBar->maximum() != AMaximum)
            FProgressBar->setRange(1, qMax(1, AMaximum));
        FProgressBar->setValue(ACurrent);
    }
    FLabel->setText(AText);
}

void TSmallProgressForm::UpdateUI()
{
    // Moves one step and rewrites the label from the bar itself: at value 2 of 10 this shows "Item
    // 3 of 10".
    FProgressBar->setValue(FProgressBar->value() + 1);
    FLabel->setText(UIHelpers::Format(UIHelpers::MiscString(153, "Item %d of %d"),
                                      {QString::number(FProgressBar->value()), QString::number(FProgressBar->maximum())}));
}

void TSmallProgressForm::ShowMarquee(bool AWithCancel)
{
    FMarqueeBar->setVisible(true);
    FProgressBar->setVisible(false);
    FCancelButton->setVisible(AWithCancel);
    // With Cancel shown, the marquee gets a fixed width of 329 so the button fits beside it.
    if (AWithCancel)
        FMarqueeBar->setFixedWidth(329);
}

void TSmallProgressForm::ActivateFilename(bool AHideCancel)
{
    FFilenameLabel->setVisible(true);
    resize(width(), 72);
    if (AHideCancel) {
        FCancelButton->setVisible(false);
        // Without Cancel, the bar is widened to 412 to take over the button's space.
        FProgressBar->setFixedWidth(412);
    }
}

void TSmallProgressForm::SetStatusTextMode(const QString& AText)
{
    // Text-only mode hides the bar and the file-name line, but leaves the marquee and Cancel as
    // they were.
    FProgressBar->setVisible(false);
    FFilenameLabel->setVisible(false);
    FLabel->setText(AText);
}

void TSmallProgressForm::SetMaxvalue()
{
    FProgressBar->setValue(FProgressBar->maximum());
}

void TSmallProgressForm::SetFilename(const QString& AFilename)
{
    FFilenameLabel->setText(AFilename);
}
