/*
 * Builds the Opus options dialog on top of the shared quality-settings form. The shared layout
 * supplies the rate-mode combo, the custom switches and the gain controls, and the constructor
 * adds bit rate and complexity spin boxes to the same form layout. OpusSettings runs LoadSettings,
 * then the modal loop, then StoreSettings only on OK, so a cancelled dialog leaves the caller's
 * parameters untouched.
 */
#include "ui/OpusSettingsFormUnit.h"

#include "engine/OpusEncoderUnit.h"
#include "ui/UIHelpersUnit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <algorithm>

using UIHelpers::Named;

namespace {

// The combo items are read by position, because RateMode is stored as the combo index. Reordering
// these strings changes what every stored value means.
TQualitySettingsForm::TLayout OpusLayout(bool AShowNormalisation)
{
    TQualitySettingsForm::TLayout layout;
    layout.FormName = "TOpusSettingsForm";
    layout.Caption = "Opus Encoding Options";
    layout.ComboLabelName = "RateModeLabel";
    layout.ComboLabelText = "Bit rate mode:";
    layout.ComboName = "RateModeComboBox";
    // In the order of TOpusRateMode.
    layout.Items = {"Variable bitrate (VBR)", "Constrained variable bitrate (CVBR)", "Constant bitrate (CBR)"};
    layout.Gain = TQualitySettingsForm::TGainControls::TrackAndAlbum;
    layout.ShowNormalisation = AShowNormalisation;
    return layout;
}

QSpinBox* SpinBox(QWidget* AParent, const char* AName, int AMinimum, int AMaximum)
{
    auto* spin = Named(new QSpinBox(AParent), AName);
    spin->setRange(AMinimum, AMaximum);
    return spin;
}

} // namespace

TOpusSettingsForm::TOpusSettingsForm(bool AShowNormalisation, QWidget* AParent)
    : TQualitySettingsForm(OpusLayout(AShowNormalisation), AParent)
{
    // The new rows go into the group that holds the preset combo, found through the combo's
    // parent. This relies on that group's layout being a QFormLayout; for any other layout
    // qobject_cast gives null.
    QWidget* group = PresetComboBox()->parentWidget();
    auto* form = qobject_cast<QFormLayout*>(group->layout());
    FBitrateSpinBox = SpinBox(group, "BitrateSpinBox", TOpusEncoder::MinimumBitrate, TOpusEncoder::MaximumBitrate);
    FBitrateSpinBox->setSuffix(" kbit/s");
    FComplexitySpinBox = SpinBox(group, "ComplexitySpinBox", 0, TOpusEncoder::MaximumComplexity);
    // Row 0 is inserted first, so the later insert at index 2 already counts it: complexity lands
    // just below the row that stood first before.
    form->insertRow(0, Named(new QLabel("Bit rate:", group), "BitrateLabel"), FBitrateSpinBox);
    form->insertRow(2, Named(new QLabel("Complexity:", group), "ComplexityLabel"), FComplexitySpinBox);
    // Translation runs after the extra rows exist, so their labels are translated too.
    UIHelpers::TranslateWindow(this);
}

bool TOpusSettingsForm::OpusSettings(TOpusEncodeParams& ASettings, bool AShowNormalisation, QWidget* AParent)
{
    TOpusSettingsForm form(AShowNormalisation, AParent);
    form.LoadSettings(ASettings);
    if (form.exec() != QDialog::Accepted)
        return false;
    form.StoreSettings(ASettings);
    return true;
}

void TOpusSettingsForm::LoadSettings(const TOpusEncodeParams& ASettings)
{
    FBitrateSpinBox->setValue(ASettings.Bitrate);
    PresetComboBox()->setCurrentIndex(ASettings.RateMode);
    FComplexitySpinBox->setValue(ASettings.Complexity);
    CustomParamsEdit()->setText(ASettings.CustomString);
    LoadGain(ASettings.UseLoudGain, ASettings.UseLoudTrackGain, ASettings.UseLoudAlbumGain);
}

void TOpusSettingsForm::StoreSettings(TOpusEncodeParams& ASettings) const
{
    ASettings.Bitrate = FBitrateSpinBox->value();
    // An empty combo reports -1; the clamp stores 0, the first mode, instead.
    ASettings.RateMode = std::max(0, PresetComboBox()->currentIndex());
    ASettings.Complexity = FComplexitySpinBox->value();
    StoreGain(ASettings.UseLoudGain, ASettings.UseLoudTrackGain, ASettings.UseLoudAlbumGain);
    ASettings.CustomString = CustomParamsEdit()->text();
}
