#pragma once

#include "engine/EncoderTypesUnit.h"
#include "ui/QualitySettingsFormUnit.h"

// "Ogg Vorbis Encoding Options": quality 0..10, custom switches, track or album ReplayGain.
class TOggSettingsForm : public TQualitySettingsForm
{
    Q_OBJECT

public:
    explicit TOggSettingsForm(bool AShowNormalisation, QWidget* AParent = nullptr);
    static bool OggSettings(TOggEncodeParams& ASettings, bool AShowNormalisation, QWidget* AParent = nullptr);

    void LoadSettings(const TOggEncodeParams& ASettings);
    void StoreSettings(TOggEncodeParams& ASettings) const;
};
