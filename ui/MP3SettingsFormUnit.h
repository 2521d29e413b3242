#pragma once

#include "engine/EncoderTypesUnit.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

// "MP3 Encoding Options": constant or variable bit rate presets, custom switches and the
// ReplayGain choice of one TMP3EncodeParams record.
class TMP3SettingsForm : public QDialog
{
    Q_OBJECT

public:
    explicit TMP3SettingsForm(bool AShowNormalisation, QWidget* AParent = nullptr);

    // Shows the dialog on ASettings; on OK writes the controls back and returns true.
    static bool MP3Settings(TMP3EncodeParams& ASettings, bool AShowNormalisation, QWidget* AParent = nullptr);

    void LoadSettings(const TMP3EncodeParams& ASettings);
    void StoreSettings(TMP3EncodeParams& ASettings) const;

private:
    void UpdateEnabling();

    QRadioButton* FCBRRadioButton;
    QComboBox* FCBRComboBox;
    QRadioButton* FVBRRadioButton;
    QComboBox* FVBRComboBox;
    QCheckBox* FCustomParamsCheckBox;
    QLineEdit* FCustomParamsEdit;
    QGroupBox* FNormalizationGroupBox;
    QCheckBox* FUseGainCheckBox;
    QRadioButton* FTrackGainRadioButton;
    QRadioButton* FAlbumGainRadioButton;
};
