/*
 * Adapts the shared quality-settings dialog to one TMPCEncodeParams record. MPCLayout supplies the
 * form name, caption and preset list. Quality maps to the preset combo index and CustomString to
 * the custom edit, and MPCSettings writes them back only when the dialog is accepted.
 */
#include "ui/MPCSettingsFormUnit.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

TQualitySettingsForm::TLayout MPCLayout()
{
    TQualitySettingsForm::TLayout layout;
    layout.FormName = "TMPCSettingsForm";
    layout.Caption = "MPC Encoding Options";
    // Quality is stored as an index into this list, so the order of the items matters.
    layout.Items = {"Low/Medium (~90 kbps)", "Medium (~130 kbps)", "High (~180 kbps)", "Excellent (~210 kbps)",
                    "Insane (~240 kbps)"};
    return layout;
}

} // namespace

TMPCSettingsForm::TMPCSettingsForm(QWidget* AParent)
    : TQualitySettingsForm(MPCLayout(), AParent)
{
}

bool TMPCSettingsForm::MPCSettings(TMPCEncodeParams& ASettings, QWidget* AParent)
{
    TMPCSettingsForm form(AParent);
    form.LoadSettings(ASettings);
    if (form.exec() != QDialog::Accepted)
        return false;
    form.StoreSettings(ASettings);
    return true;
}

void TMPCSettingsForm::LoadSettings(const TMPCEncodeParams& ASettings)
{
    PresetComboBox()->setCurrentIndex(ASettings.Quality);
    CustomParamsEdit()->setText(ASettings.CustomString);
}

void TMPCSettingsForm::StoreSettings(TMPCEncodeParams& ASettings) const
{
    ASettings.Quality = PresetComboBox()->currentIndex();
    ASettings.CustomString = CustomParamsEdit()->text();
}
