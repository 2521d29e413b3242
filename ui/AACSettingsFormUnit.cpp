/*
 * Builds the quality dialog for the AAC, MP4 and M4A outputs on top of the shared quality-settings
 * form. It uses a fixed layout of eleven bitrate presets, plus a window caption and header text
 * chosen by encoder mode. AACSettings creates the form, copies the params into the preset combo
 * box and the custom-parameters edit, runs it modally, and writes the values back only when OK is
 * pressed. The preset's row index is the VBRQuality value itself.
 */
#include "ui/AACSettingsFormUnit.h"

#include "ui/UIHelpersUnit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

struct TAACModeTexts
{
    int CaptionIndex;
    const char* Caption;
    int HeaderIndex;
    const char* Header;
};

// MP4 and M4A get their own texts, and any other mode falls to the AAC ones; each text is looked
// up by its index, with the English string as the fallback.
TAACModeTexts TextsOfMode(TEncoderMode AMode)
{
    switch (AMode) {
    case TEncoderMode::emToMP4:
        return {16, "MP4 Encoding Options", 19, "Choose the quality of the MP4 files."};
    case TEncoderMode::emToM4A:
        return {17, "M4A Encoding Options", 20, "Choose the quality of the M4A files."};
    default:
        return {15, "AAC Encoding Options", 18, "Choose the quality of the AAC files."};
    }
}

TQualitySettingsForm::TLayout AACLayout()
{
    TQualitySettingsForm::TLayout layout;
    layout.FormName = "TAACSettingsForm";
    layout.Caption = "AAC Encoding Options";
    // Eleven presets, so combo rows 0 to 10 are the VBRQuality values stored and loaded.
    layout.Items = {"~25-35 kbps",   "~65-75 kbps",   "~120-145 kbps", "~175-205 kbps",
                    "~200-230 kbps", "~220-250 kbps", "~235-270 kbps", "~250-285 kbps",
                    "~260-300 kbps", "~275-310 kbps", "~285-320 kbps"};
    return layout;
}

} // namespace

TAACSettingsForm::TAACSettingsForm(TEncoderMode AMode, QWidget* AParent)
    : TQualitySettingsForm(AACLayout(), AParent)
{
    const TAACModeTexts texts = TextsOfMode(AMode);
    setWindowTitle(UIHelpers::MiscString(texts.CaptionIndex, texts.Caption));
    FHeaderLabel->setText(UIHelpers::MiscString(texts.HeaderIndex, texts.Header));
    FHeaderLabel->setVisible(true);
}

bool TAACSettingsForm::AACSettings(TAACEncodeParams& ASettings, TEncoderMode AMode, QWidget* AParent)
{
    TAACSettingsForm form(AMode, AParent);
    form.LoadSettings(ASettings);
    // On cancel, ASettings is left exactly as the caller passed it.
    if (form.exec() != QDialog::Accepted)
        return false;
    form.StoreSettings(ASettings);
    return true;
}

void TAACSettingsForm::LoadSettings(const TAACEncodeParams& ASettings)
{
    // The stored quality is used directly as the row index, so it must stay within the eleven
    // presets above.
    PresetComboBox()->setCurrentIndex(ASettings.VBRQuality);
    CustomParamsEdit()->setText(ASettings.CustomString);
}

void TAACSettingsForm::StoreSettings(TAACEncodeParams& ASettings) const
{
    ASettings.VBRQuality = PresetComboBox()->currentIndex();
    ASettings.CustomString = CustomParamsEdit()->text();
}
