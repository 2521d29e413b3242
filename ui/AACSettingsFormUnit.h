#pragma once

#include "engine/EncoderTypesUnit.h"
#include "ui/QualitySettingsFormUnit.h"

// The options of the AAC, MP4 and M4A outputs: one dialog, captioned after the mode.
class TAACSettingsForm : public TQualitySettingsForm
{
    Q_OBJECT

public:
    explicit TAACSettingsForm(TEncoderMode AMode, QWidget* AParent = nullptr);
    static bool AACSettings(TAACEncodeParams& ASettings, TEncoderMode AMode, QWidget* AParent = nullptr);

    void LoadSettings(const TAACEncodeParams& ASettings);
    void StoreSettings(TAACEncodeParams& ASettings) const;
};
