#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// "Please wait. Transcoding files.": the modal window of a running conversion, with the current
// file, its progress, the overall progress and "Cancel". The run that shows it frees it.
class TTranscodeProgressForm : public QDialog
{
    Q_OBJECT

public:
    explicit TTranscodeProgressForm(QWidget* AParent = nullptr);

    QLabel* Label1 = nullptr;       // "Overall progress"
    QLabel* Label2 = nullptr;       // counter line
    QLabel* Label3 = nullptr;       // "Current file:"
    QLabel* Label4 = nullptr;       // status line
    QProgressBar* ProgressBar1 = nullptr; // overall, 0..number of files
    QProgressBar* ProgressBar2 = nullptr; // current file, 0..101
    QPushButton* CancelButton = nullptr;
    QPushButton* MinimizeButton = nullptr;

    // Shows APath in Label5, the middle of a long path elided.
    void SetCurrentFile(const QString& APath);
    QString CurrentFileText() const;
    // Several files converting at once: one line each in place of the single file's path, bar
    // and status line; the window grows to hold them.
    void ShowRunningFiles(const QStringList& ALines);
    QStringList RunningFilesText() const { return FRunningFiles; }

protected:
    // Closing the window is the same as pressing "Cancel".
    void reject() override;

signals:
    void CancelRequested();

private:
    QLabel* FLabel5 = nullptr;
    QString FCurrentFile;
    QLabel* FRunningFilesLabel = nullptr;
    QStringList FRunningFiles;
};
