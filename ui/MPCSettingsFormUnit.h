#pragma once

#include "engine/EncoderTypesUnit.h"
#include "ui/QualitySettingsFormUnit.h"

// "MPC Encoding Options": the quality preset and custom switches.
class TMPCSettingsForm : public TQualitySettingsForm
{
    Q_OBJECT

public:
    explicit TMPCSettingsForm(QWidget* AParent = nullptr);
    static bool MPCSettings(TMPCEncodeParams& ASettings, QWidget* AParent = nullptr);

    void LoadSettings(const TMPCEncodeParams& ASettings);
    void StoreSettings(TMPCEncodeParams& ASettings) const;
};
