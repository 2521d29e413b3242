/*
 * Edits the proxy settings. LoadSettings copies the four stored values into the fields, and
 * StoreSettings writes them back under the same keys. ChangeProxySettings wraps loading, the modal
 * run and storing on OK around the global settings store. A note appears when the store reports
 * that secrets are not kept in the keyring.
 */
#include "ui/ProxyFormUnit.h"

#include "util/ACGlobalUnit.h"
#include "util/ACRegistryUnit.h"
#include "ui/UIHelpersUnit.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

using UIHelpers::Named;

namespace {

QLabel* Caption(const QString& AText, const char* AName, QWidget* AParent)
{
    return Named(new QLabel(AText, AParent), AName);
}

} // namespace

TProxyForm::TProxyForm(QWidget* AParent)
    : QDialog(AParent)
{
    setObjectName("TProxyForm");
    setWindowTitle("Proxy Options");
    FAddressEdit = Named(new QLineEdit(this), "AddressEdit");
    FUsernameEdit = Named(new QLineEdit(this), "UsernameEdit");
    FPasswordEdit = Named(new QLineEdit(this), "PasswordEdit");
    // Password echo hides the text on screen only; the field still hands the plain text to
    // StoreSettings.
    FPasswordEdit->setEchoMode(QLineEdit::Password);
    FPortEdit = Named(new QSpinBox(this), "PortEdit");
    // The range starts at -1, so the fallback -1 of a missing ProxyPort setting is shown as it is
    // instead of being raised to 0.
    FPortEdit->setRange(-1, 65535);
    auto* note = Caption("These settings are used when downloading information from the Internet. Default settings "
                         "is empty fields and Port 0.",
                         "NoteLabel", this);
    note->setWordWrap(true);
    FSessionOnlyLabel = Caption("No desktop keyring answered: the password is kept for this session only.",
                                "SessionOnlyLabel", this);
    FSessionOnlyLabel->setWordWrap(true);
    // The note stays hidden until LoadSettings knows where the password is kept.
    FSessionOnlyLabel->setVisible(false);

    auto* fields = new QFormLayout;
    fields->addRow(Caption("Address", "AddressLabel", this), FAddressEdit);
    fields->addRow(Caption("Username", "UsernameLabel", this), FUsernameEdit);
    fields->addRow(Caption("Password", "PasswordLabel", this), FPasswordEdit);
    fields->addRow(Caption("Port", "PortLabel", this), FPortEdit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(note);
    layout->addWidget(FSessionOnlyLabel);
    layout->addWidget(UIHelpers::CreateOKCancelButtons(this));
    setFixedWidth(400);
    UIHelpers::TranslateWindow(this);
}

void TProxyForm::LoadSettings(const TACRegistryUnit& AReg)
{
    FAddressEdit->setText(AReg.GetString("ProxyAddress"));
    FUsernameEdit->setText(AReg.GetString("ProxyUser"));
    FPasswordEdit->setText(AReg.GetString("ProxyPassword"));
    FPortEdit->setValue(AReg.GetInteger("ProxyPort", -1));
    FSessionOnlyLabel->setVisible(!AReg.SecretsKeptInKeyring());
}

void TProxyForm::StoreSettings(TACRegistryUnit& AReg) const
{
    AReg.SetString("ProxyAddress", FAddressEdit->text());
    AReg.SetString("ProxyUser", FUsernameEdit->text());
    AReg.SetString("ProxyPassword", FPasswordEdit->text());
    AReg.SetInteger("ProxyPort", FPortEdit->value());
}

void TProxyForm::ChangeProxySettings(QWidget* AParent)
{
    // Without the global settings object there is nothing to edit, so no dialog opens.
    if (!ACGlobal())
        return;
    TProxyForm form(AParent);
    form.LoadSettings(*ACGlobal()->Reg());
    // Cancel leaves every stored value as it was, the password included.
    if (form.exec() == QDialog::Accepted)
        form.StoreSettings(*ACGlobal()->Reg());
}
