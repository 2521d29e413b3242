/*
 * FLAC options dialog built on the shared TQualitySettingsForm. FLACLayout supplies the names,
 * texts and nine compression items, and this class maps TFLACEncodeParams onto the base form's
 * preset combo, gain check box and custom-parameter edit. FLACSettings loads the values, runs the
 * dialog modally, and writes the settings back only on OK.
 */
#include "ui/FLACSettingsFormUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

TQualitySettingsForm::TLayout FLACLayout(bool AShowNormalisation)
{
    TQualitySettingsForm::TLayout layout;
    layout.FormName = "TFLACSettingsForm";
    layout.Caption = "FLAC Encoding Options";
    layout.ComboLabelName = "CompressionLabel";
    layout.ComboLabelText = "Compression";
    layout.ComboName = "CompressionComboBox";
    // Each item's index equals its compression level, 0 to 8. This lets LoadSettings and
    // StoreSettings pass currentIndex straight through.
    layout.Items = {"0 (Low)", "1", "2", "3", "4 (Medium)", "5", "6", "7", "8 (High)"};
    layout.CustomLabelText = "Custom parameters";
    layout.Gain = TQualitySettingsForm::TGainControls::UseOnly;
    layout.ShowNormalisation = AShowNormalisation;
    layout.HeightWithoutNormalisation = 248;
    return layout;
}

} // namespace

TFLACSettingsForm::TFLACSettingsForm(bool AShowNormalisation, QWidget* AParent)
    : TQualitySettingsForm(FLACLayout(AShowNormalisation), AParent)
{
}

bool TFLACSettingsForm::FLACSettings(TFLACEncodeParams& ASettings, bool AShowNormalisation, QWidget* AParent)
{
    TFLACSettingsForm form(AShowNormalisation, AParent);
    form.LoadSettings(ASettings);
    // On Cancel, ASettings is left as it was.
    if (form.exec() != QDialog::Accepted)
        return false;
    form.StoreSettings(ASettings);
    return true;
}

void TFLACSettingsForm::LoadSettings(const TFLACEncodeParams& ASettings)
{
    PresetComboBox()->setCurrentIndex(ASettings.FLACCompression);
    UseGainCheckBox()->setChecked(ASettings.UseFLACGain);
    CustomParamsEdit()->setText(ASettings.CustomString);
}

void TFLACSettingsForm::StoreSettings(TFLACEncodeParams& ASettings) const
{
    ASettings.FLACCompression = PresetComboBox()->currentIndex();
    ASettings.UseFLACGain = UseGainCheckBox()->isChecked();
    ASettings.CustomString = CustomParamsEdit()->text();
}
