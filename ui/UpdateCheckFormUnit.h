#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QRadioButton;
class TACRegistryUnit;

// "Update Check": explains the check and lets the user proceed, skip it this time (and say when to
// ask again) or switch the automatic check off. On "Proceed" the update service is asked whether a
// newer version exists; the request runs in the background and its answer appears when it
// arrives, above whatever window is open then.
class TUpdateCheckForm : public QDialog
{
    Q_OBJECT

public:
    enum TChoice { ucProceed, ucSkip, ucDisable };

    explicit TUpdateCheckForm(QWidget* AParent = nullptr);

    // The whole check: the dialog, the schedule, the request and its answer. It returns once the
    // dialog is answered; the service's answer is shown when it arrives, on the event loop.
    static void CheckForUpdates(QWidget* AParent = nullptr);
    // True when the automatic check is on and its day (NextUpdateCheck) has come.
    static bool AutomaticCheckDue(const TACRegistryUnit& AReg);
    // The address asked: the setting "UpdateCheckURL" when it is set, else the service's own.
    static QString UpdateCheckAddress(const TACRegistryUnit& AReg);
    // True while a check is asking the service (a second one does not start meanwhile).
    static bool CheckRunning();

    TChoice Choice() const;
    // 7 for "One week", 30 for "One month".
    int IntervalDays() const;
    void SetIntervalDays(int ADays);

private:
    void UpdateIntervalEnabling();

    QRadioButton* FProceedRadioButton;
    QRadioButton* FSkipRadioButton;
    QRadioButton* FDisableRadioButton;
    QLabel* FAskAgainLabel;
    QComboBox* FIntervalComboBox;
};
