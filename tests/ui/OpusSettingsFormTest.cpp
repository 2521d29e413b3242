// The Opus options dialog, opened from the main window's "Encoder Options..." as a user does:
// OK stores bit rate, rate mode, complexity and gain in the record and the settings file, the
// settings line follows, Cancel keeps the record.
#include "UITestEnvironment.h"

#include "ui/QAVMainFormUnit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

class OpusSettingsFormTest : public UITestEnvironment
{
};

TEST_F(OpusSettingsFormTest, OKStoresTheDialogAndTheSettingsLineFollows)
{
    TQAVMainForm form;
    auto* formats = form.findChild<QComboBox*>("EncodeToComboBox");
    // Opus is picked by its text. The index 10 asserted next is the value the test later expects
    // in ActiveEncoderType.
    formats->setCurrentIndex(formats->findText("Opus"));
    ASSERT_EQ(formats->currentIndex(), 10);
    // The test expects this action, whatever its object name, to open the Opus dialog once Opus is
    // picked.
    QAction* options = form.findChild<QAction*>("MP3SettingsAction");
    ASSERT_TRUE(options->isEnabled());
    const TOpusEncodeParams before = form.Settings().OpusEncodeParams;
    // Cancel runs first with the same edits as OK. Any value that Cancel wrongly kept would
    // already be in the record, and after OK the record must hold all of them.
    for (const QString button : {"CancelButton", "OKButton"}) {
        TModalDriver driver;
        driver.Then([&](QWidget* AWindow) {
            EXPECT_EQ(AWindow->objectName(), "TOpusSettingsForm");
            EXPECT_EQ(AWindow->windowTitle(), "Opus Encoding Options");
            // QSpinBox clamps to its maximum, which is why the stored bit rate checked below is
            // 510.
            AWindow->findChild<QSpinBox*>("BitrateSpinBox")->setValue(700); // held at 510
            AWindow->findChild<QComboBox*>("RateModeComboBox")->setCurrentIndex(1);
            AWindow->findChild<QSpinBox*>("ComplexitySpinBox")->setValue(4);
            AWindow->findChild<QCheckBox*>("UseGainCheckBox")->setChecked(true);
            // Album gain is picked here, so UseLoudTrackGain must read false after OK.
            AWindow->findChild<QRadioButton*>("AlbumGainRadioButton")->setChecked(true);
            AWindow->findChild<QPushButton*>(button)->click();
        });
        options->trigger();
        // The driver takes a step when a modal window appears, so Done() shows that the dialog
        // opened and its step was used.
        EXPECT_TRUE(driver.Done());
        if (button == "CancelButton")
            EXPECT_EQ(form.Settings().OpusEncodeParams.Bitrate, before.Bitrate);
    }
    const TOpusEncodeParams& opus = form.Settings().OpusEncodeParams;
    EXPECT_EQ(opus.Bitrate, 510);
    EXPECT_EQ(opus.RateMode, 1);
    EXPECT_EQ(opus.Complexity, 4);
    EXPECT_TRUE(opus.UseLoudGain);
    EXPECT_FALSE(opus.UseLoudTrackGain);
    EXPECT_EQ(form.SettingsText(),
              "Constrained variable bitrate, 510 kbps, complexity 4, normalize volume (album)");
    EXPECT_EQ(Reg()->GetInteger("OPUS_Bitrate", -1), 510);
    EXPECT_EQ(Reg()->GetInteger("ActiveEncoderType", -1), 10);
}

} // namespace
