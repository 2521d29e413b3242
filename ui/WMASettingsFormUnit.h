#pragma once

#include "engine/EncoderTypesUnit.h"

#include <QDialog>

#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QRadioButton;

// "WMA Encoding Options": constant bit rate or quality, sample rate and channels. The bit-rate
// and quality lists come from the WMA encoder for the chosen rate and channel count.
class TWMASettingsForm : public QDialog
{
    Q_OBJECT

public:
    // The rates the encoder offers for (frequency, channels, flags), as the audio library's
    // WMAEncodeGetRates answers; tests may put another source in its place.
    using TRateSource = std::function<std::vector<int>(int, int, uint32_t)>;

    explicit TWMASettingsForm(QWidget* AParent = nullptr, TRateSource ARateSource = {});
    static bool WMASettings(TWMAEncodeParams& ASettings, QWidget* AParent = nullptr);

    void LoadSettings(const TWMAEncodeParams& ASettings);
    void StoreSettings(TWMAEncodeParams& ASettings) const;

private:
    void KeepOfferedChannelChoices();
    void RefreshLists();
    void UpdateEnabling();
    int SelectedFrequency() const;
    int SelectedChannels() const;

    TRateSource FRateSource;
    bool FSuppressRefresh = false;
    QRadioButton* FCBRRadioButton;
    QLabel* FBitrateLabel;
    QComboBox* FBitrateComboBox;
    QRadioButton* FVBRRadioButton;
    QLabel* FQualityLabel;
    QComboBox* FQualityComboBox;
    QComboBox* FFrequencyComboBox;
    QComboBox* FChannelsComboBox;
};
