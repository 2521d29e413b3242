/*
 * Edits one TMP3EncodeParams record in a dialog: a constant or variable bitrate preset, optional
 * custom encoder switches, and a normalisation choice whose box can be hidden. MP3Settings is the
 * entry point: it builds the form, loads the record, runs the dialog modally and writes the
 * controls back only on OK. UpdateEnabling enables each combo box, the switches edit and the two
 * gain radios only while the control that governs them is checked.
 */
#include "ui/MP3SettingsFormUnit.h"

#include "ui/UIHelpersUnit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using UIHelpers::Named;

TMP3SettingsForm::TMP3SettingsForm(bool AShowNormalisation, QWidget* AParent)
    : QDialog(AParent)
{
    setObjectName("TMP3SettingsForm");
    setWindowTitle("MP3 Encoding Options");

    auto* encoderGroup = Named(new QGroupBox("Encoder", this), "EncoderGroupBox");
    FCBRRadioButton = Named(new QRadioButton("Constant bitrate", encoderGroup), "CBRRadioButton");
    FCBRComboBox = Named(new QComboBox(encoderGroup), "CBRComboBox");
    // The presets are stored as indexes into these items, so the order of the lists is part of the
    // saved settings.
    FCBRComboBox->addItems({"96 kbps", "128 kbps", "160 kbps", "192 kbps", "256 kbps", "320 kbps"});
    FVBRRadioButton = Named(new QRadioButton("Variable bitrate", encoderGroup), "VBRRadioButton");
    FVBRComboBox = Named(new QComboBox(encoderGroup), "VBRComboBox");
    FVBRComboBox->addItems({"96-128 kbps", "128-160 kbps", "160-192 kbps", "192-256 kbps", "256-320 kbps"});
    FCustomParamsCheckBox = Named(new QCheckBox("Custom parameters", encoderGroup), "CustomParamsCheckBox");
    FCustomParamsEdit = Named(new QLineEdit(encoderGroup), "CustomParamsEdit");
    auto* encoderLayout = new QGridLayout(encoderGroup);
    encoderLayout->addWidget(FCBRRadioButton, 0, 0);
    encoderLayout->addWidget(FCBRComboBox, 0, 1);
    encoderLayout->addWidget(FVBRRadioButton, 1, 0);
    encoderLayout->addWidget(FVBRComboBox, 1, 1);
    encoderLayout->addWidget(FCustomParamsCheckBox, 2, 0);
    encoderLayout->addWidget(FCustomParamsEdit, 2, 1);

    FNormalizationGroupBox = Named(new QGroupBox("Normalization", this), "NormalizationGroupBox");
    FUseGainCheckBox = Named(new QCheckBox("Use normalization", FNormalizationGroupBox), "UseGainCheckBox");
    FTrackGainRadioButton = Named(new QRadioButton("Track normalization", FNormalizationGroupBox), "TrackGainRadioButton");
    FAlbumGainRadioButton = Named(new QRadioButton("Album normalization", FNormalizationGroupBox), "AlbumGainRadioButton");
    // Track is the default, so one of the pair is checked even for a record with normalisation
    // turned off.
    FTrackGainRadioButton->setChecked(true);
    auto* gainLayout = new QVBoxLayout(FNormalizationGroupBox);
    gainLayout->addWidget(FUseGainCheckBox);
    gainLayout->addWidget(FTrackGainRadioButton);
    gainLayout->addWidget(FAlbumGainRadioButton);
    // Hiding the box leaves its controls in place, and StoreSettings still reads them.
    FNormalizationGroupBox->setVisible(AShowNormalisation);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(encoderGroup);
    layout->addWidget(FNormalizationGroupBox);
    layout->addStretch();
    layout->addWidget(UIHelpers::CreateOKCancelButtons(this));

    UIHelpers::TranslateWindow(this);
    // These connections are made before LoadSettings runs, so every later toggle, including those
    // LoadSettings causes, runs UpdateEnabling again.
    for (QObject* control : {static_cast<QObject*>(FCBRRadioButton), static_cast<QObject*>(FVBRRadioButton),
                             static_cast<QObject*>(FCustomParamsCheckBox), static_cast<QObject*>(FUseGainCheckBox)})
        connect(qobject_cast<QAbstractButton*>(control), &QAbstractButton::toggled, this, &TMP3SettingsForm::UpdateEnabling);
    if (!AShowNormalisation)
        resize(width(), 324);
}

bool TMP3SettingsForm::MP3Settings(TMP3EncodeParams& ASettings, bool AShowNormalisation, QWidget* AParent)
{
    TMP3SettingsForm form(AShowNormalisation, AParent);
    form.LoadSettings(ASettings);
    if (form.exec() != QDialog::Accepted)
        return false;
    form.StoreSettings(ASettings);
    return true;
}

void TMP3SettingsForm::LoadSettings(const TMP3EncodeParams& ASettings)
{
    (ASettings.EncodeInCBR ? FCBRRadioButton : FVBRRadioButton)->setChecked(true);
    FCBRComboBox->setCurrentIndex(ASettings.CBRPreset);
    FVBRComboBox->setCurrentIndex(ASettings.VBRPreset);
    FUseGainCheckBox->setChecked(ASettings.UseMP3Gain);
    // An empty custom string leaves the box unticked and the edit unchanged.
    if (!ASettings.CustomLameParams.isEmpty()) {
        FCustomParamsCheckBox->setChecked(true);
        FCustomParamsEdit->setText(ASettings.CustomLameParams);
    }
    // The gain radios are set only when gain is on; otherwise Track stays checked from the
    // constructor. These radios are auto-exclusive, so clearing the checked one with
    // setChecked(false) is ignored.
    if (ASettings.UseMP3Gain) {
        FTrackGainRadioButton->setChecked(ASettings.UseMP3TrackGain);
        FAlbumGainRadioButton->setChecked(ASettings.UseMP3AlbumGain);
    }
    // Called directly because checking a radio that is already checked emits no toggled signal.
    UpdateEnabling();
}

void TMP3SettingsForm::StoreSettings(TMP3EncodeParams& ASettings) const
{
    ASettings.EncodeInCBR = FCBRRadioButton->isChecked();
    ASettings.CBRPreset = FCBRComboBox->currentIndex();
    ASettings.VBRPreset = FVBRComboBox->currentIndex();
    ASettings.UseMP3Gain = FUseGainCheckBox->isChecked();
    ASettings.UseMP3AlbumGain = FAlbumGainRadioButton->isChecked();
    ASettings.UseMP3TrackGain = FTrackGainRadioButton->isChecked();
    // A ticked box holding only spaces stores an empty string, which the next LoadSettings shows
    // as unticked.
    ASettings.CustomLameParams = FCustomParamsCheckBox->isChecked() ? FCustomParamsEdit->text().trimmed() : QString();
}

void TMP3SettingsForm::UpdateEnabling()
{
    FCBRComboBox->setEnabled(FCBRRadioButton->isChecked());
    FVBRComboBox->setEnabled(FVBRRadioButton->isChecked());
    FCustomParamsEdit->setEnabled(FCustomParamsCheckBox->isChecked());
    FTrackGainRadioButton->setEnabled(FUseGainCheckBox->isChecked());
    FAlbumGainRadioButton->setEnabled(FUseGainCheckBox->isChecked());
}
