#pragma once

#include "engine/EncoderTypesUnit.h"
#include "ui/QualitySettingsFormUnit.h"

// "FLAC Encoding Options": compression level, custom switches and ReplayGain on or off.
class TFLACSettingsForm : public TQualitySettingsForm
{
    Q_OBJECT

public:
    explicit TFLACSettingsForm(bool AShowNormalisation, QWidget* AParent = nullptr);
    static bool FLACSettings(TFLACEncodeParams& ASettings, bool AShowNormalisation, QWidget* AParent = nullptr);

    void LoadSettings(const TFLACEncodeParams& ASettings);
    void StoreSettings(TFLACEncodeParams& ASettings) const;
};
