// The encoder option dialogs, opened from the main window's "Encoder Options..." as a user does.
#include "UITestEnvironment.h"

#include "engine/AudioLibraryUnit.h"
#include "ui/MP3SettingsFormUnit.h"
#include "ui/QAVMainFormUnit.h"
#include "ui/WMASettingsFormUnit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace {

// Adds nothing to UITestEnvironment; the tests below use its Reg() to read back what OK saved.
class EncoderDialogsTest : public UITestEnvironment
{
};

// Picks the combo item of one dialog and presses OK or Cancel.
struct TDialogCase
{
    QString Format;   // item of the format combo box
    QString Form;     // the dialog's object name
    QString Combo;    // the combo box changed in the dialog
    // The combo index picked in the dialog. For every case but WMA it is also the value the record
    // must hold after OK.
    int NewIndex;
    // Reads from the main form's settings the one field that the changed combo sets, so a single
    // loop can check records of different types.
    std::function<int(const TEncodeParams&)> Field;
};

TEST_F(EncoderDialogsTest, OKStoresTheDialogAndCancelKeepsTheRecord)
{
    // MP4 and M4A open the same AAC dialog as AAC, but each reads its own record; the check after
    // the loop relies on that.
    const TDialogCase cases[] = {
        {"MP3", "TMP3SettingsForm", "VBRComboBox", 1, [](const TEncodeParams& P) { return P.MP3EncodeParams.VBRPreset; }},
        {"FLAC", "TFLACSettingsForm", "CompressionComboBox", 8, [](const TEncodeParams& P) { return P.FLACEncodeParams.FLACCompression; }},
        {"Ogg Vorbis", "TOggSettingsForm", "QualityComboBox", 9, [](const TEncodeParams& P) { return P.OggEncodeParams.OggQuality; }},
        {"MPC", "TMPCSettingsForm", "QualityComboBox", 4, [](const TEncodeParams& P) { return P.MPCEncodeParams.Quality; }},
        {"WAVPack", "TWAVPackSettingsForm", "QualityComboBox", 1, [](const TEncodeParams& P) { return P.WAVPackEncodeParams.Quality; }},
        {"AAC", "TAACSettingsForm", "QualityComboBox", 10, [](const TEncodeParams& P) { return P.AACEncodeParams.VBRQuality; }},
        {"MP4", "TAACSettingsForm", "QualityComboBox", 0, [](const TEncodeParams& P) { return P.MP4EncodeParams.VBRQuality; }},
        {"M4A", "TAACSettingsForm", "QualityComboBox", 7, [](const TEncodeParams& P) { return P.M4AEncodeParams.VBRQuality; }},
        {"WMA", "TWMASettingsForm", "FrequencyComboBox", 1, [](const TEncodeParams& P) { return P.WMAEncodeParams.Frequency; }},
    };
    TQAVMainForm form;
    auto* formats = form.findChild<QComboBox*>("EncodeToComboBox");
    // Despite its name, this one action opens the options dialog of whichever format the combo
    // shows, as the Form column checks case by case.
    QAction* options = form.findChild<QAction*>("MP3SettingsAction");
    for (const TDialogCase& entry : cases) {
        SCOPED_TRACE(entry.Format.toStdString());
        // The format must be selected before the trigger, because the action picks its dialog from
        // it.
        formats->setCurrentIndex(formats->findText(entry.Format));
        // Taken before either dialog run, so the Cancel check compares against the value from
        // before any change.
        const int before = entry.Field(form.Settings());
        QString seenCaption;
        // Cancel must run first. The same combo change is made both times, so if OK ran first the
        // record would already hold the new value and the Cancel check would fail for the wrong
        // reason.
        for (const QString button : {"CancelButton", "OKButton"}) {
            // Each run gets a fresh driver. Its callback is handed the modal window that the
            // trigger opens and must close that window itself.
            TModalDriver driver;
            driver.Then([&](QWidget* AWindow) {
                EXPECT_EQ(AWindow->objectName(), entry.Form);
                // Kept from both runs; only the MP4 case checks it after the loop.
                seenCaption = AWindow->windowTitle();
                AWindow->findChild<QComboBox*>(entry.Combo)->setCurrentIndex(entry.NewIndex);
                AWindow->findChild<QPushButton*>(button)->click();
            });
            // Blocks while the dialog runs; the driver's callback makes the change and presses the
            // button.
            options->trigger();
            // Done() stays false if the callback never ran, for example when no modal window
            // appeared.
            EXPECT_TRUE(driver.Done());
            if (button == "CancelButton")
                EXPECT_EQ(entry.Field(form.Settings()), before);
        }
        // The WMA combo lists sample rates, so picking index 1 stores 48000 Hz rather than the
        // index.
        const int expected = entry.Format == "WMA" ? 48000 : entry.NewIndex;
        EXPECT_EQ(entry.Field(form.Settings()), expected);
        // MP4 shares the AAC dialog, yet its caption must name MP4.
        if (entry.Format == "MP4")
            EXPECT_EQ(seenCaption, "MP4 Encoding Options");
        // OK saves the settings at once.
        if (entry.Format == "FLAC")
            EXPECT_EQ(Reg()->GetInteger("FLAC_Compression", -1), 8);
    }
    // AAC stored 10 in its own case. MP4 then chose 0 and M4A chose 7 in the same dialog class,
    // and neither may overwrite the AAC record.
    EXPECT_EQ(form.Settings().AACEncodeParams.VBRQuality, 10); // MP4 and M4A have records of their own
}

TEST_F(EncoderDialogsTest, MP3CustomTextOfBlanksIsStoredEmptyAndControlsFollowTheirSwitches)
{
    // Constant bitrate, a custom parameter string and album gain: after loading, each of these
    // must show in a different control.
    TMP3EncodeParams settings;
    settings.EncodeInCBR = true;
    settings.CustomLameParams = "-V 0";
    settings.UseMP3Gain = true;
    settings.UseMP3AlbumGain = true;
    TMP3SettingsForm dialog(true);
    dialog.LoadSettings(settings);
    auto* custom = dialog.findChild<QCheckBox*>("CustomParamsCheckBox");
    auto* edit = dialog.findChild<QLineEdit*>("CustomParamsEdit");
    // Loading shows the custom string, the album gain choice and, because constant bitrate is on,
    // a disabled VBR list.
    EXPECT_TRUE(custom->isChecked());
    EXPECT_EQ(edit->text(), "-V 0");
    EXPECT_TRUE(dialog.findChild<QRadioButton*>("AlbumGainRadioButton")->isChecked());
    EXPECT_FALSE(dialog.findChild<QComboBox*>("VBRComboBox")->isEnabled());

    // Turning gain off must disable the track/album choice at once, and choosing VBR must enable
    // its list, with no reload in between.
    dialog.findChild<QCheckBox*>("UseGainCheckBox")->setChecked(false);
    EXPECT_FALSE(dialog.findChild<QRadioButton*>("TrackGainRadioButton")->isEnabled());
    dialog.findChild<QRadioButton*>("VBRRadioButton")->setChecked(true);
    EXPECT_TRUE(dialog.findChild<QComboBox*>("VBRComboBox")->isEnabled());
    // Only blanks, with the custom box still checked: storing must give an empty string rather
    // than "   ".
    edit->setText("   ");
    dialog.StoreSettings(settings);
    EXPECT_TRUE(settings.CustomLameParams.isEmpty());
    // The switch changes made above reach the record on store.
    EXPECT_FALSE(settings.EncodeInCBR);
    EXPECT_FALSE(settings.UseMP3Gain);
}

TEST_F(EncoderDialogsTest, WMAListsComeFromTheEncoder)
{
    // 44100 Hz, stereo, constant bitrate at 128 kbps.
    TWMAEncodeParams settings{44100, 2, true, 128, 0};
    TWMASettingsForm dialog;
    dialog.LoadSettings(settings);
    auto* rates = dialog.findChild<QComboBox*>("BitrateComboBox");
    ASSERT_GT(rates->count(), 0);
    // The same query the dialog makes for 44100 Hz stereo. One combo item is expected per rate it
    // returns; the rates are in bits per second, so 128 kbps matches 128000.
    const std::vector<int> offered = TAudioLibrary::WMAEncodeGetRates(44100, 2, 0);
    EXPECT_EQ(rates->count(), static_cast<int>(offered.size()));
    EXPECT_EQ(rates->currentText(), "128 kbps");
    // This encoder has no quality mode: the list is empty and its switch off.
    EXPECT_FALSE(dialog.findChild<QRadioButton*>("VBRRadioButton")->isEnabled());
    TWMAEncodeParams stored;
    dialog.StoreSettings(stored);
    EXPECT_EQ(stored.CBRBitrate, 128);
    // Loaded as 0 yet stored as 100: with no quality list, the dialog stores 100, as the next test
    // shows again for a loaded 50.
    EXPECT_EQ(stored.VBRBitrate, 100);
    EXPECT_EQ(stored.Frequency, 44100);
    EXPECT_EQ(stored.Channels, 2);
}

TEST_F(EncoderDialogsTest, WMAWithoutAnEncoderDisablesBothChoices)
{
    // The second argument replaces the rate query with one that returns no rates for any
    // arguments.
    TWMASettingsForm dialog(nullptr, [](int, int, uint32_t) { return std::vector<int>(); });
    dialog.LoadSettings(TWMAEncodeParams{32000, 6, true, 128, 50});
    EXPECT_FALSE(dialog.findChild<QRadioButton*>("CBRRadioButton")->isEnabled());
    EXPECT_FALSE(dialog.findChild<QRadioButton*>("VBRRadioButton")->isEnabled());
    TWMAEncodeParams stored;
    dialog.StoreSettings(stored);
    // With no constant rate to select, the stored bitrate is -1.
    EXPECT_EQ(stored.CBRBitrate, -1);
    EXPECT_EQ(stored.VBRBitrate, 100);
    EXPECT_EQ(stored.Frequency, 44100); // 32000 selects no item; the lists are made for 44100
    EXPECT_EQ(stored.Channels, 2);      // surround is not offered without rates for it
}

// Settings from before (surround, quality mode) that the encoder cannot take become ones it can:
// OK never stores a choice that would fail every file.
TEST_F(EncoderDialogsTest, WMAOffersOnlyWhatTheEncoderTakes)
{
    TWMASettingsForm dialog;
    // Saved choices this encoder rejects: 48000 Hz, six channels and quality mode.
    dialog.LoadSettings(TWMAEncodeParams{48000, 6, false, 0, 50});
    auto* channels = dialog.findChild<QComboBox*>("ChannelsComboBox");
    // Six channels are not offered; the list holds stereo alone.
    ASSERT_EQ(channels->count(), 1);
    EXPECT_EQ(channels->itemText(0), "2 channels");
    // Loaded as quality mode, but since there is no quality list, the constant-rate switch is the
    // one checked.
    EXPECT_TRUE(dialog.findChild<QRadioButton*>("CBRRadioButton")->isChecked());
    TWMAEncodeParams stored;
    dialog.StoreSettings(stored);
    EXPECT_EQ(stored.Channels, 2);
    EXPECT_TRUE(stored.IsCBR);
    const std::vector<int> offered = TAudioLibrary::WMAEncodeGetRates(48000, 2, 0);
    // The stored rate must be one the encoder lists for 48000 Hz stereo. The list is in bits per
    // second, hence the factor of 1000.
    EXPECT_NE(std::find(offered.begin(), offered.end(), stored.CBRBitrate * 1000), offered.end());
}

} // namespace

namespace {

// The audio settings beside the format: the dialog offers what the format's encoder takes, OK
// stores the choice (also in the settings), and the description and the button say what results get.
TEST_F(EncoderDialogsTest, AudioSettingsOfferWhatTheEncoderTakesAndShowInTheDescription)
{
    TQAVMainForm form;
    auto* formats = form.findChild<QComboBox*>("EncodeToComboBox");
    auto* button = form.findChild<QPushButton*>("AudioShapeButton");
    ASSERT_NE(button, nullptr);
    // MPC is lossy, so the shape dialog must leave its bit depth list disabled.
    formats->setCurrentIndex(formats->findText("MPC"));
    // The text shown before any choice is made.
    EXPECT_EQ(button->text(), "Audio: keep as source");
    QStringList rates;
    bool bitsEnabled = true;
    TModalDriver driver;
    // Records what the dialog offers before changing anything, then picks 44100 Hz and mono and
    // presses OK.
    driver.Then([&](QWidget* AWindow) {
        EXPECT_EQ(AWindow->objectName(), "TAudioShapeForm");
        auto* rate = AWindow->findChild<QComboBox*>("RateComboBox");
        for (int i = 0; i < rate->count(); ++i)
            rates << rate->itemText(i);
        bitsEnabled = AWindow->findChild<QComboBox*>("BitsComboBox")->isEnabled();
        rate->setCurrentIndex(rate->findText("44100 Hz"));
        auto* channels = AWindow->findChild<QComboBox*>("ChannelsComboBox");
        channels->setCurrentIndex(channels->findText("mono"));
        AWindow->findChild<QPushButton*>("OKButton")->click();
    });
    button->click();
    EXPECT_TRUE(driver.Done());
    // For MPC the dialog offers three fixed rates after "keep as source".
    EXPECT_EQ(rates, QStringList({"keep as source", "32000 Hz", "44100 Hz", "48000 Hz"}));
    EXPECT_FALSE(bitsEnabled); // lossy results take no bit depth
    // OK writes the choice into the main form's settings and saves the rate in Reg() at once.
    EXPECT_EQ(form.Settings().AudioShape, (TAudioShape{44100, 0, 1}));
    EXPECT_EQ(Reg()->GetInteger("Audio_SampleRate", -1), 44100);
    EXPECT_EQ(button->text(), "Audio: 44100 Hz, mono");
    // The summary text ends with the same words as the button.
    EXPECT_TRUE(form.SettingsText().endsWith("; Audio: 44100 Hz, mono")) << form.SettingsText().toStdString();
    // WMA has rate and channel controls of its own.
    formats->setCurrentIndex(formats->findText("WMA"));
    // Choosing WMA disables the button and drops the audio part from the summary.
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(form.SettingsText().contains("Audio:"));
}

} // namespace
