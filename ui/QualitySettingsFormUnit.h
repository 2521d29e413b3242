#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// The shape the FLAC, Ogg Vorbis, MPC, WavPack and AAC option dialogs share: one preset combo
// box with its label, a custom-switches edit and, for some, a normalisation group.
class TQualitySettingsForm : public QDialog
{
    Q_OBJECT

public:
    enum class TGainControls { None, UseOnly, TrackAndAlbum };

    struct TLayout
    {
        QString FormName;     // the object name the language file knows the window by
        QString Caption;
        QString ComboLabelName = "QualityLabel";
        QString ComboLabelText = "Quality:";
        QString ComboName = "QualityComboBox";
        QStringList Items;
        QString CustomLabelText = "Custom parameters:";
        TGainControls Gain = TGainControls::None;
        bool ShowNormalisation = true;
        int HeightWithoutNormalisation = 250;
    };

    explicit TQualitySettingsForm(const TLayout& ALayout, QWidget* AParent = nullptr);

    QComboBox* PresetComboBox() const { return FPresetComboBox; }
    QLineEdit* CustomParamsEdit() const { return FCustomParamsEdit; }
    QCheckBox* UseGainCheckBox() const { return FUseGainCheckBox; }
    QRadioButton* TrackGainRadioButton() const { return FTrackGainRadioButton; }
    QRadioButton* AlbumGainRadioButton() const { return FAlbumGainRadioButton; }

protected:
    // The gain radios follow "Use normalization".
    void UpdateEnabling();
    // Load and store of the gain controls for the formats with track and album choice.
    void LoadGain(bool AUseGain, bool ATrack, bool AAlbum);
    void StoreGain(bool& AUseGain, bool& ATrack, bool& AAlbum) const;

    QLabel* FHeaderLabel = nullptr;

private:
    QLabel* FPresetLabel;
    QComboBox* FPresetComboBox;
    QLineEdit* FCustomParamsEdit;
    QGroupBox* FNormalizationGroupBox = nullptr;
    QCheckBox* FUseGainCheckBox = nullptr;
    QRadioButton* FTrackGainRadioButton = nullptr;
    QRadioButton* FAlbumGainRadioButton = nullptr;
};
