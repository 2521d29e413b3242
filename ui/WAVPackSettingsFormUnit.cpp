/*
 * Shows the WavPack options dialog on the shared quality-settings form. The layout gives it two
 * presets, track and album gain, and normalisation when asked for; WavPackSettings runs it
 * modally. LoadSettings copies the parameters into the controls before the dialog opens, and
 * StoreSettings copies them back only when the dialog is accepted, so a cancelled dialog leaves
 * the caller's parameters untouched.
 */
#include "ui/WAVPackSettingsFormUnit.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

TQualitySettingsForm::TLayout WAVPackLayout(bool AShowNormalisation)
{
    TQualitySettingsForm::TLayout layout;
    layout.FormName = "TWAVPackSettingsForm";
    layout.Caption = "WavPack Encoding Options";
    layout.Items = {"Fast mode", "High quality"};
    layout.Gain = TQualitySettingsForm::TGainControls::TrackAndAlbum;
    layout.ShowNormalisation = AShowNormalisation;
    return layout;
}

} // namespace

TWAVPackSettingsForm::TWAVPackSettingsForm(bool AShowNormalisation, QWidget* AParent)
    : TQualitySettingsForm(WAVPackLayout(AShowNormalisation), AParent)
{
}

bool TWAVPackSettingsForm::WavPackSettings(TWAVPackEncodeParams& ASettings, bool AShowNormalisation, QWidget* AParent)
{
    TWAVPackSettingsForm form(AShowNormalisation, AParent);
    form.LoadSettings(ASettings);
    if (form.exec() != QDialog::Accepted)
        return false;
    form.StoreSettings(ASettings);
    return true;
}

void TWAVPackSettingsForm::LoadSettings(const TWAVPackEncodeParams& ASettings)
{
    // Quality is used directly as the preset index, so 0 selects "Fast mode" and 1 "High quality",
    // in the order of layout.Items.
    PresetComboBox()->setCurrentIndex(ASettings.Quality);
    CustomParamsEdit()->setText(ASettings.CustomString);
    LoadGain(ASettings.UseWVPackGain, ASettings.UseWVPackTrackGain, ASettings.UseWVPackAlbumGain);
}

void TWAVPackSettingsForm::StoreSettings(TWAVPackEncodeParams& ASettings) const
{
    ASettings.Quality = PresetComboBox()->currentIndex();
    StoreGain(ASettings.UseWVPackGain, ASettings.UseWVPackTrackGain, ASettings.UseWVPackAlbumGain);
    ASettings.CustomString = CustomParamsEdit()->text();
}
