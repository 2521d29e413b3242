#pragma once

#include "engine/EncoderTypesUnit.h"
#include "ui/QualitySettingsFormUnit.h"

// "WavPack Encoding Options": fast or high quality mode, custom switches, track or album gain.
class TWAVPackSettingsForm : public TQualitySettingsForm
{
    Q_OBJECT

public:
    explicit TWAVPackSettingsForm(bool AShowNormalisation, QWidget* AParent = nullptr);
    static bool WavPackSettings(TWAVPackEncodeParams& ASettings, bool AShowNormalisation, QWidget* AParent = nullptr);

    void LoadSettings(const TWAVPackEncodeParams& ASettings);
    void StoreSettings(TWAVPackEncodeParams& ASettings) const;
};
