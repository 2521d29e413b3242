#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// "Working...": a small generic progress window with a label, a bar (or a moving marquee), an
// optional "Cancel" and an optional file-name line.
class TSmallProgressForm : public QDialog
{
    Q_OBJECT

public:
    explicit TSmallProgressForm(QWidget* AParent = nullptr);

    // Current position and maximum (-1 hides bar and button), caption (kept when empty), text.
    void SetParams(int ACurrent, int AMaximum, const QString& ACaption, const QString& AText);
    // One step on, with "Item %d of %d" as the text.
    void UpdateUI();
    void ShowMarquee(bool AWithCancel);
    void ActivateFilename(bool AHideCancel);
    void SetStatusTextMode(const QString& AText);
    void SetMaxvalue();
    void SetFilename(const QString& AFilename);

    QLabel* TextLabel() const { return FLabel; }
    QProgressBar* ProgressBar() const { return FProgressBar; }
    QProgressBar* MarqueeBar() const { return FMarqueeBar; }
    QPushButton* CancelButton() const { return FCancelButton; }

signals:
    void CancelRequested();

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    QLabel* FLabel;
    QProgressBar* FMarqueeBar;
    QProgressBar* FProgressBar;
    QPushButton* FCancelButton;
    QLabel* FFilenameLabel;
};
