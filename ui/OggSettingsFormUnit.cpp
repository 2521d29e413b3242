/*
 * Builds the Ogg Vorbis options dialog on the shared quality-settings form and moves a
 * TOggEncodeParams record into and out of it. OggLayout supplies the form name, caption, eleven
 * quality presets and the track-and-album gain controls. OggSettings loads the record into a modal
 * form and writes it back only when the user accepts.
 */
#include "ui/OggSettingsFormUnit.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

TQualitySettingsForm::TLayout OggLayout(bool AShowNormalisation)
{
    TQualitySettingsForm::TLayout layout;
    layout.FormName = "TOggSettingsForm";
    layout.Caption = "Ogg Vorbis Encoding Options";
    // A preset's position in this list is the OggQuality value itself, since LoadSettings and
    // StoreSettings use the combo box index directly: entry 4 means quality 4, so reordering or
    // inserting entries would shift every saved setting.
    layout.Items = {"0 (~64 kbps (64-80 kbps))",     "1 (~80 kbps (80-96 kbps))",   "2 (~96 kbps (96-112 kbps))",
                    "3 (~112 kbps (112-128 kbps))",  "4 (~128 kbps (128-160 kbps))", "5 (~160 kbps (160-192 kbps))",
                    "6 (~192 kbps (192-224 kbps))",  "7 (~224 kbps (224-256 kbps))", "8 (~256 kbps (256-320 kbps))",
                    "9 (~320 kbps (320-500 kbps))", "10 (~500 kbps (500-1000 kbps))"};
    layout.Gain = TQualitySettingsForm::TGainControls::TrackAndAlbum;
    layout.ShowNormalisation = AShowNormalisation;
    return layout;
}

} // namespace

TOggSettingsForm::TOggSettingsForm(bool AShowNormalisation, QWidget* AParent)
    : TQualitySettingsForm(OggLayout(AShowNormalisation), AParent)
{
}

bool TOggSettingsForm::OggSettings(TOggEncodeParams& ASettings, bool AShowNormalisation, QWidget* AParent)
{
    TOggSettingsForm form(AShowNormalisation, AParent);
    form.LoadSettings(ASettings);
    // On cancel the caller's record is left exactly as it was passed in.
    if (form.exec() != QDialog::Accepted)
        return false;
    form.StoreSettings(ASettings);
    return true;
}

void TOggSettingsForm::LoadSettings(const TOggEncodeParams& ASettings)
{
    PresetComboBox()->setCurrentIndex(ASettings.OggQuality);
    CustomParamsEdit()->setText(ASettings.CustomString);
    LoadGain(ASettings.UseVorbisGain, ASettings.UseVorbisTrackGain, ASettings.UseVorbisAlbumGain);
}

void TOggSettingsForm::StoreSettings(TOggEncodeParams& ASettings) const
{
    ASettings.OggQuality = PresetComboBox()->currentIndex();
    StoreGain(ASettings.UseVorbisGain, ASettings.UseVorbisTrackGain, ASettings.UseVorbisAlbumGain);
    ASettings.CustomString = CustomParamsEdit()->text();
}
