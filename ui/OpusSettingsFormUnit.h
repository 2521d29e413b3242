#pragma once

#include "engine/EncoderTypesUnit.h"
#include "ui/QualitySettingsFormUnit.h"

class QSpinBox;

// "Opus Encoding Options": bit rate 6..510 kbit/s, rate mode (variable, constrained variable,
// constant), complexity 0..10, custom switches, track or album loudness gain.
class TOpusSettingsForm : public TQualitySettingsForm
{
    Q_OBJECT

public:
    explicit TOpusSettingsForm(bool AShowNormalisation, QWidget* AParent = nullptr);
    static bool OpusSettings(TOpusEncodeParams& ASettings, bool AShowNormalisation, QWidget* AParent = nullptr);

    void LoadSettings(const TOpusEncodeParams& ASettings);
    void StoreSettings(TOpusEncodeParams& ASettings) const;

    QSpinBox* BitrateSpinBox() const { return FBitrateSpinBox; }
    QSpinBox* ComplexitySpinBox() const { return FComplexitySpinBox; }

private:
    QSpinBox* FBitrateSpinBox;
    QSpinBox* FComplexitySpinBox;
};
