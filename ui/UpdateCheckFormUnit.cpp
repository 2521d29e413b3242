/*
 * Runs the update check. CheckForUpdates shows the modal choice dialog and saves whether automatic
 * checks stay on and the chosen interval. It then either asks the service or only schedules the
 * next check. AskService starts an asynchronous HTTP fetch owned by the application. Its Finished
 * handler clears the running flag, turns the reply into an answer, schedules the next check and
 * shows the answer in a message box. GCheckRunning stops a second check from starting while one is
 * in flight.
 */
#include "ui/UpdateCheckFormUnit.h"

#include "util/ACGlobalUnit.h"
#include "util/ACRegistryUnit.h"
#include "util/HTTPFetchUnit.h"
#include "util/JournalUnit.h"
#include "util/UpdateAnswerUnit.h"
#include "ui/ProxyFormUnit.h"
#include "ui/UIHelpersUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using UIHelpers::MiscString;
using UIHelpers::Named;

namespace {

// The intervals in days; the combo box holds only these two, with index 0 for a week.
constexpr int OneWeek = 7;
constexpr int OneMonth = 30;
// How long the service may take before the check counts as failed; the setting
// "UpdateCheckTimeout" (seconds) overrides it.
constexpr int DefaultTimeoutSeconds = 20;

// Set by AskService and cleared by the fetch's Finished handler, so it covers every form and every
// caller.
bool GCheckRunning = false;

QLabel* InfoLabel(const QString& AText, const char* AName, QWidget* AParent)
{
    auto* label = Named(new QLabel(AText, AParent), AName);
    label->setWordWrap(true);
    return label;
}

THTTPProxySettings ProxySettings(const TACRegistryUnit& AReg)
{
    // A missing port setting reads as -1.
    return {AReg.GetString("ProxyAddress"), AReg.GetInteger("ProxyPort", -1), AReg.GetString("ProxyUser"),
            AReg.GetString("ProxyPassword")};
}

int TimeoutMs(const TACRegistryUnit& AReg)
{
    const int seconds = AReg.GetInteger("UpdateCheckTimeout", DefaultTimeoutSeconds);
    // A zero or negative setting falls back to the default: 0 gives 20000 ms, and 5 gives 5000 ms.
    return (seconds > 0 ? seconds : DefaultTimeoutSeconds) * 1000;
}

// What the service answered; a failed request is a failed check.
TUpdateAnswer AnswerOf(const THTTPFetchResult& AResult)
{
    if (!AResult.Ok) {
        WriteLog(QString("Update check failed: %1").arg(AResult.ErrorText), elWarning);
        // A failed request is logged with its error text and then parsed as an empty body, so it
        // goes through the same answer path as a reply.
        return TUpdateAnswer::Parse(QByteArray());
    }
    const TUpdateAnswer answer = TUpdateAnswer::Parse(AResult.Body);
    if (answer.Kind() == TUpdateAnswer::uaFailed)
        WriteLog(QString("Update check failed: the service's answer is not a short text (%1 bytes)")
                     .arg(AResult.Body.size()), elWarning);
    return answer;
}

void ShowAnswer(QWidget* AParent, const TUpdateAnswer& AAnswer)
{
    const QString title = QApplication::applicationName();
    switch (AAnswer.Kind()) {
    case TUpdateAnswer::uaFailed:
        QMessageBox::critical(AParent, title, MiscString(46, "The update check failed."));
        break;
    case TUpdateAnswer::uaNoUpdates:
        QMessageBox::information(AParent, title, AAnswer.Text());
        break;
    case TUpdateAnswer::uaUpdateAvailable:
        // Yes opens the download page, while No or closing the box does nothing more.
        if (QMessageBox::question(AParent, title,
                                  AAnswer.Text() + "\r\r" + MiscString(47, "Do you want to open the download page now?"),
                                  QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes)
            TACGlobal::ExecuteDocument(TACGlobal::GetDownloadURL());
        break;
    }
}

void ScheduleNextCheck(TACRegistryUnit& AReg)
{
    // The next day is today's day number plus the stored interval (default 30), so day 1000 with a
    // week's interval gives 1007.
    AReg.SetInteger("NextUpdateCheck", AReg.GetInteger("UpdateCheckInterval", OneMonth)
                                           + TACRegistryUnit::CurrentDayNumber());
}

// Asks the service without waiting for it: the answer is shown when it arrives, whatever window
// is open then. The fetch belongs to the application, so the window that started the check may
// close meanwhile (the answer then stands alone).
void AskService(const TACRegistryUnit& AReg, QWidget* AParent)
{
    GCheckRunning = true;
    auto* fetch = new THTTPFetch(qApp);
    // The QPointer becomes null if the starting window is destroyed before the reply, so the
    // message box then has no parent.
    const QPointer<QWidget> parent(AParent);
    // The fetch itself is the context object, and deleteLater defers its deletion until after this
    // handler returns.
    QObject::connect(fetch, &THTTPFetch::Finished, fetch, [fetch, parent](const THTTPFetchResult& AResult) {
        GCheckRunning = false;
        fetch->deleteLater();
        // Without the global object the flag is still cleared, but nothing is scheduled or shown.
        if (!ACGlobal())
            return;
        const TUpdateAnswer answer = AnswerOf(AResult);
        ScheduleNextCheck(*ACGlobal()->Reg());
        ShowAnswer(parent.data(), answer);
    });
    // Start comes after the connect, so even a Finished emitted at once reaches the handler.
    fetch->Start(QUrl(TUpdateCheckForm::UpdateCheckAddress(AReg)), ProxySettings(AReg), TimeoutMs(AReg));
}

} // namespace

TUpdateCheckForm::TUpdateCheckForm(QWidget* AParent)
    : QDialog(AParent)
{
    setObjectName("TUpdateCheckForm");
    setWindowTitle("Update Check - Telvane Audio Converter");
    auto* info1 = InfoLabel("Telvane Audio Converter can contact the Oskavel Software server to check if there are "
                            "any program updates available.",
                            "InfoLabel1", this);
    auto* info2 = InfoLabel("If you are running personal firewall software you may be asked to grant permission for "
                            "Telvane Audio Converter to access the Internet.",
                            "InfoLabel2", this);
    auto* info3 = InfoLabel("This process will not disclose any personal information and will not automatically "
                            "install new software on your computer.",
                            "InfoLabel3", this);
    FProceedRadioButton = Named(new QRadioButton("Proceed with Update Check", this), "ProceedRadioButton");
    FSkipRadioButton = Named(new QRadioButton("Skip Update Check this time", this), "SkipRadioButton");
    FDisableRadioButton = Named(new QRadioButton("Disable automatic Update Check", this), "DisableRadioButton");
    FProceedRadioButton->setChecked(true);
    FAskAgainLabel = Named(new QLabel("Ask me again in:", this), "AskAgainLabel");
    FIntervalComboBox = Named(new QComboBox(this), "IntervalComboBox");
    FIntervalComboBox->addItems({"One week", "One month"});

    auto* buttons = UIHelpers::CreateOKCancelButtons(this);
    auto* options = Named(buttons->addButton("Options...", QDialogButtonBox::ActionRole), "OptionsButton");
    // Options opens the proxy settings on top of this dialog, which stays open.
    connect(options, &QPushButton::clicked, this, [this] { TProxyForm::ChangeProxySettings(this); });

    auto* askAgain = new QHBoxLayout;
    askAgain->addSpacing(20);
    askAgain->addWidget(FAskAgainLabel);
    askAgain->addWidget(FIntervalComboBox);
    askAgain->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    for (QWidget* widget : std::initializer_list<QWidget*>{info1, info2, info3, FProceedRadioButton, FSkipRadioButton})
        layout->addWidget(widget);
    layout->addLayout(askAgain);
    layout->addWidget(FDisableRadioButton);
    layout->addWidget(buttons);
    setFixedWidth(460);

    UIHelpers::TranslateWindow(this);
    // Only the Skip choice enables the interval controls; the direct call sets their starting
    // state, which is off because Proceed is checked.
    connect(FSkipRadioButton, &QRadioButton::toggled, this, &TUpdateCheckForm::UpdateIntervalEnabling);
    UpdateIntervalEnabling();
}

void TUpdateCheckForm::UpdateIntervalEnabling()
{
    // A disabled list shows the button face colour, the palette's disabled role, by itself.
    FAskAgainLabel->setEnabled(FSkipRadioButton->isChecked());
    FIntervalComboBox->setEnabled(FSkipRadioButton->isChecked());
}

TUpdateCheckForm::TChoice TUpdateCheckForm::Choice() const
{
    if (FSkipRadioButton->isChecked())
        return ucSkip;
    if (FDisableRadioButton->isChecked())
        return ucDisable;
    return ucProceed;
}

int TUpdateCheckForm::IntervalDays() const
{
    // Index 0 is a week; any other index is a month.
    return FIntervalComboBox->currentIndex() == 0 ? OneWeek : OneMonth;
}

void TUpdateCheckForm::SetIntervalDays(int ADays)
{
    // Any value but 7 selects a month, so a stored 14 shows as "One month".
    FIntervalComboBox->setCurrentIndex(ADays == OneWeek ? 0 : 1);
}

bool TUpdateCheckForm::AutomaticCheckDue(const TACRegistryUnit& AReg)
{
    // A missing "NextUpdateCheck" reads as 0, so once automatic checks are on the first check is
    // due at once.
    return AReg.GetBoolean("AutoCheckForUpdates")
           && TACRegistryUnit::CurrentDayNumber() >= AReg.GetInteger("NextUpdateCheck", 0);
}

QString TUpdateCheckForm::UpdateCheckAddress(const TACRegistryUnit& AReg)
{
    // Without a setting the address is built anew, so it always carries the running version.
    const QString address = AReg.GetString("UpdateCheckURL").trimmed();
    return address.isEmpty() ? TACGlobal::GetUpdatesURL() : address;
}

bool TUpdateCheckForm::CheckRunning()
{
    return GCheckRunning;
}

void TUpdateCheckForm::CheckForUpdates(QWidget* AParent)
{
    // Returns silently without the global object or while a check is in flight.
    if (!ACGlobal() || GCheckRunning)
        return;
    TACRegistryUnit& reg = *ACGlobal()->Reg();
    const QPointer<QWidget> parent(AParent);
    TChoice choice = ucProceed;
    {
        // The form is scoped so it is destroyed before the fetch starts; the parent was taken into
        // a QPointer before the modal loop.
        TUpdateCheckForm form(AParent);
        form.SetIntervalDays(reg.GetInteger("UpdateCheckInterval", OneMonth));
        if (form.exec() != QDialog::Accepted) {
            // Cancelling keeps the stored choices but still postpones the next automatic check by
            // the stored interval.
            ScheduleNextCheck(reg);
            return;
        }
        choice = form.Choice();
        // Only Disable turns automatic checks off, and the interval is saved for every choice.
        reg.SetBoolean("AutoCheckForUpdates", choice != ucDisable);
        reg.SetInteger("UpdateCheckInterval", form.IntervalDays());
    }
    // The global object is checked again after the modal dialog's event loop. Skip and Disable
    // schedule the next check with the new interval, but AutomaticCheckDue stays false while
    // checks are disabled.
    if (choice == ucProceed && ACGlobal())
        AskService(*ACGlobal()->Reg(), parent.data());
    else if (ACGlobal())
        ScheduleNextCheck(*ACGlobal()->Reg());
}
