#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QSpinBox;
class TACRegistryUnit;

// "Proxy Options": the proxy the update request goes through. The password is kept in the
// desktop keyring by the settings store, never in Options.dat.
class TProxyForm : public QDialog
{
    Q_OBJECT

public:
    explicit TProxyForm(QWidget* AParent = nullptr);

    // Shows the dialog filled from the settings; OK writes the four fields back.
    static void ChangeProxySettings(QWidget* AParent = nullptr);

    void LoadSettings(const TACRegistryUnit& AReg);
    void StoreSettings(TACRegistryUnit& AReg) const;

private:
    QLineEdit* FAddressEdit;
    QLineEdit* FUsernameEdit;
    QLineEdit* FPasswordEdit;
    QSpinBox* FPortEdit;
    QLabel* FSessionOnlyLabel;
};
