/*
 * Builds the option dialog shared by several formats from a TLayout record: a preset combo box
 * with its label, a custom-parameters edit and, when the layout asks for gain controls, a
 * normalisation group. The constructor creates every control, translates the window, then ties
 * "Use normalization" to UpdateEnabling. The protected LoadGain and StoreGain move the three gain
 * flags in and out of these controls.
 */
#include "ui/QualitySettingsFormUnit.h"

#include "ui/UIHelpersUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using UIHelpers::Named;

TQualitySettingsForm::TQualitySettingsForm(const TLayout& ALayout, QWidget* AParent)
    : QDialog(AParent)
{
    setObjectName(ALayout.FormName);
    setWindowTitle(ALayout.Caption);

    auto* layout = new QVBoxLayout(this);
    FHeaderLabel = Named(new QLabel(this), "HeaderLabel");
    FHeaderLabel->setVisible(false);
    layout->addWidget(FHeaderLabel);

    auto* encoderGroup = Named(new QGroupBox("Encoder", this), "EncoderGroupBox");
    auto* form = new QFormLayout(encoderGroup);
    FPresetLabel = new QLabel(ALayout.ComboLabelText, encoderGroup);
    FPresetLabel->setObjectName(ALayout.ComboLabelName);
    FPresetComboBox = new QComboBox(encoderGroup);
    FPresetComboBox->setObjectName(ALayout.ComboName);
    FPresetComboBox->addItems(ALayout.Items);
    form->addRow(FPresetLabel, FPresetComboBox);
    auto* customLabel = Named(new QLabel(ALayout.CustomLabelText, encoderGroup), "CustomParamsLabel");
    FCustomParamsEdit = Named(new QLineEdit(encoderGroup), "CustomParamsEdit");
    form->addRow(customLabel, FCustomParamsEdit);
    layout->addWidget(encoderGroup);

    // With TGainControls::None the check box and radios stay null, so LoadGain and StoreGain,
    // which use FUseGainCheckBox directly, need a layout with UseOnly or TrackAndAlbum.
    if (ALayout.Gain != TGainControls::None) {
        FNormalizationGroupBox = Named(new QGroupBox("Normalization", this), "NormalizationGroupBox");
        auto* gainLayout = new QVBoxLayout(FNormalizationGroupBox);
        FUseGainCheckBox = Named(new QCheckBox("Use normalization", FNormalizationGroupBox), "UseGainCheckBox");
        gainLayout->addWidget(FUseGainCheckBox);
        if (ALayout.Gain == TGainControls::TrackAndAlbum) {
            FTrackGainRadioButton = Named(new QRadioButton("Track normalization", FNormalizationGroupBox), "TrackGainRadioButton");
            FAlbumGainRadioButton = Named(new QRadioButton("Album normalization", FNormalizationGroupBox), "AlbumGainRadioButton");
            // Track starts checked so one of the two sibling radios is always on before any
            // settings are loaded.
            FTrackGainRadioButton->setChecked(true);
            gainLayout->addWidget(FTrackGainRadioButton);
            gainLayout->addWidget(FAlbumGainRadioButton);
        }
        FNormalizationGroupBox->setVisible(ALayout.ShowNormalisation);
        layout->addWidget(FNormalizationGroupBox);
    }
    layout->addStretch();
    layout->addWidget(UIHelpers::CreateOKCancelButtons(this));

    // Runs after every control exists, so the translation reaches each one.
    UIHelpers::TranslateWindow(this);
    if (FUseGainCheckBox)
        connect(FUseGainCheckBox, &QCheckBox::toggled, this, &TQualitySettingsForm::UpdateEnabling);
    // A hidden group leaves empty space, so the dialog height drops to HeightWithoutNormalisation
    // (250 unless the layout says otherwise) while its width is kept.
    if (FNormalizationGroupBox && !ALayout.ShowNormalisation)
        resize(width(), ALayout.HeightWithoutNormalisation);
    // Sets the radios' first enabled state to match the check box.
    UpdateEnabling();
}

void TQualitySettingsForm::UpdateEnabling()
{
    // Only a TrackAndAlbum layout creates radios; for None or UseOnly there is nothing to enable.
    if (!FTrackGainRadioButton)
        return;
    FTrackGainRadioButton->setEnabled(FUseGainCheckBox->isChecked());
    FAlbumGainRadioButton->setEnabled(FUseGainCheckBox->isChecked());
}

void TQualitySettingsForm::LoadGain(bool AUseGain, bool ATrack, bool AAlbum)
{
    FUseGainCheckBox->setChecked(AUseGain);
    // With normalisation off the radios keep their state (track by default), so a stored album
    // choice only comes back when gain is on.
    if (AUseGain && FTrackGainRadioButton) {
        FTrackGainRadioButton->setChecked(ATrack);
        FAlbumGainRadioButton->setChecked(AAlbum);
    }
    UpdateEnabling();
}

void TQualitySettingsForm::StoreGain(bool& AUseGain, bool& ATrack, bool& AAlbum) const
{
    AUseGain = FUseGainCheckBox->isChecked();
    // Without radios, ATrack and AAlbum keep whatever values the caller passed in.
    if (FTrackGainRadioButton) {
        ATrack = FTrackGainRadioButton->isChecked();
        AAlbum = FAlbumGainRadioButton->isChecked();
    }
}
