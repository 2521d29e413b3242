/*
 * Shows the WMA encoding options, building the bit-rate and quality lists from what a rate source
 * returns for the chosen sample rate and channel count. The constructor lays out the controls and
 * trims the channel list to the counts the source has rates for. It then connects the mode buttons
 * to UpdateEnabling and the frequency and channel boxes to RefreshLists. LoadSettings selects the
 * channels and frequency with refreshing held off, builds the lists once and then picks the stored
 * values; StoreSettings reads the choices back as numbers.
 */
#include "ui/WMASettingsFormUnit.h"

#include "engine/AudioLibraryUnit.h"
#include "ui/UIHelpersUnit.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

using UIHelpers::Named;

namespace {

struct TChannelChoice
{
    int Channels;
    const char* Text;
};

// Order matters: KeepOfferedChannelChoices treats each entry's index as the position of its item
// in the channel box.
constexpr TChannelChoice ChannelChoices[] = {{2, "2 channels"}, {6, "5.1 channels"}, {8, "7.1 channels"}};
// Must match the frequency box's items in order; SelectedFrequency maps index 1 to 48000 and any
// other index to 44100.
constexpr int FrequencyChoices[] = {44100, 48000};

// Text of a number, or AFallback when the text is not one.
int NumberOr(const QString& AText, int AFallback)
{
    bool ok = false;
    // Surrounding spaces are cut first, so " 128 " gives 128; the empty text of an empty box gives
    // AFallback.
    const int value = AText.trimmed().toInt(&ok);
    return ok ? value : AFallback;
}

} // namespace

// An empty ARateSource falls back to TAudioLibrary::WMAEncodeGetRates, so the dialog always has a
// source to ask.
TWMASettingsForm::TWMASettingsForm(QWidget* AParent, TRateSource ARateSource)
    : QDialog(AParent),
      FRateSource(ARateSource ? std::move(ARateSource) : TRateSource(&TAudioLibrary::WMAEncodeGetRates))
{
    setObjectName("TWMASettingsForm");
    setWindowTitle("WMA Encoding Options");

    auto* encoderGroup = Named(new QGroupBox("Encoder", this), "EncoderGroupBox");
    FCBRRadioButton = Named(new QRadioButton("Constant bitrate", encoderGroup), "CBRRadioButton");
    FBitrateLabel = Named(new QLabel("Bitrate (kbps):", encoderGroup), "BitrateLabel");
    FBitrateComboBox = Named(new QComboBox(encoderGroup), "BitrateComboBox");
    FVBRRadioButton = Named(new QRadioButton("Variable bitrate", encoderGroup), "VBRRadioButton");
    FQualityLabel = Named(new QLabel("Quality (higher value = better quality)", encoderGroup), "QualityLabel");
    FQualityComboBox = Named(new QComboBox(encoderGroup), "QualityComboBox");
    auto* frequencyLabel = Named(new QLabel("Frequency", encoderGroup), "FrequencyLabel");
    FFrequencyComboBox = Named(new QComboBox(encoderGroup), "FrequencyComboBox");
    FFrequencyComboBox->addItems({"44100", "48000"});
    auto* channelsLabel = Named(new QLabel("Channels", encoderGroup), "ChannelsLabel");
    FChannelsComboBox = Named(new QComboBox(encoderGroup), "ChannelsComboBox");
    for (const TChannelChoice& choice : ChannelChoices)
        FChannelsComboBox->addItem(QLatin1String(choice.Text));

    auto* grid = new QGridLayout(encoderGroup);
    grid->addWidget(FCBRRadioButton, 0, 0, 1, 2);
    grid->addWidget(FBitrateLabel, 1, 0);
    grid->addWidget(FBitrateComboBox, 1, 1);
    grid->addWidget(FVBRRadioButton, 2, 0, 1, 2);
    grid->addWidget(FQualityLabel, 3, 0);
    grid->addWidget(FQualityComboBox, 3, 1);
    grid->addWidget(frequencyLabel, 4, 0);
    grid->addWidget(FFrequencyComboBox, 4, 1);
    grid->addWidget(channelsLabel, 5, 0);
    grid->addWidget(FChannelsComboBox, 5, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(encoderGroup);
    layout->addStretch();
    layout->addWidget(UIHelpers::CreateOKCancelButtons(this));

    UIHelpers::TranslateWindow(this);
    // Runs before the signals are connected, so removing items does not trigger RefreshLists, and
    // while the items still follow ChannelChoices order, so removal by index hits the right entry.
    KeepOfferedChannelChoices();
    connect(FCBRRadioButton, &QRadioButton::toggled, this, &TWMASettingsForm::UpdateEnabling);
    connect(FVBRRadioButton, &QRadioButton::toggled, this, &TWMASettingsForm::UpdateEnabling);
    // The bit-rate and quality lists stay empty until LoadSettings calls RefreshLists; each later
    // change of frequency or channels rebuilds them and selects their first items.
    connect(FFrequencyComboBox, &QComboBox::currentIndexChanged, this, &TWMASettingsForm::RefreshLists);
    connect(FChannelsComboBox, &QComboBox::currentIndexChanged, this, &TWMASettingsForm::RefreshLists);
}

bool TWMASettingsForm::WMASettings(TWMAEncodeParams& ASettings, QWidget* AParent)
{
    TWMASettingsForm form(AParent);
    form.LoadSettings(ASettings);
    if (form.exec() != QDialog::Accepted)
        return false;
    form.StoreSettings(ASettings);
    return true;
}

// Stereo is always listed; surround only when the encoder has rates for it at some frequency
// (FFmpeg's WMA encoder takes at most two channels, so a surround choice would fail every file).
// The items keep their (translated) texts and carry their channel count.
void TWMASettingsForm::KeepOfferedChannelChoices()
{
    // Walks from the last entry down, so removing an item does not shift the entries still to be
    // checked. Example: a source with rates only for stereo removes 7.1 (index 2), then 5.1 (index
    // 1), and stereo is kept with data 2.
    for (int index = static_cast<int>(std::size(ChannelChoices)) - 1; index >= 0; --index) {
        const int channels = ChannelChoices[index].Channels;
        bool offered = channels == 2;
        for (const int frequency : FrequencyChoices)
            offered = offered || !FRateSource(frequency, channels, 0).empty();
        if (!offered)
            FChannelsComboBox->removeItem(index);
        else if (index < FChannelsComboBox->count())
            FChannelsComboBox->setItemData(index, channels);
    }
}

void TWMASettingsForm::LoadSettings(const TWMAEncodeParams& ASettings)
{
    (ASettings.IsCBR ? FCBRRadioButton : FVBRRadioButton)->setChecked(true);
    // Holds off RefreshLists while both boxes change, so the lists are built once, for the final
    // pair, and not for a half-set one.
    FSuppressRefresh = true;
    // A channel count not offered selects the first item, stereo.
    FChannelsComboBox->setCurrentIndex(std::max(0, FChannelsComboBox->findData(ASettings.Channels)));
    // A rate the list does not hold (32000) selects nothing; the lists are then made for 44100.
    FFrequencyComboBox->setCurrentIndex(FFrequencyComboBox->findText(QString::number(ASettings.Frequency)));
    FSuppressRefresh = false;
    RefreshLists();
    // A stored value the lists do not hold keeps their first item, so OK stores one the encoder takes.
    const int bitrate = FBitrateComboBox->findText(QString("%1 kbps").arg(ASettings.CBRBitrate));
    if (bitrate >= 0)
        FBitrateComboBox->setCurrentIndex(bitrate);
    const int quality = FQualityComboBox->findText(QString::number(ASettings.VBRBitrate));
    if (quality >= 0)
        FQualityComboBox->setCurrentIndex(quality);
    UpdateEnabling();
}

void TWMASettingsForm::StoreSettings(TWMAEncodeParams& ASettings) const
{
    ASettings.Frequency = SelectedFrequency();
    ASettings.Channels = SelectedChannels();
    ASettings.IsCBR = FCBRRadioButton->isChecked();
    // The " kbps" suffix is cut before parsing, so "128 kbps" stores 128; an empty box stores -1
    // for the bit rate and 100 for the quality.
    QString bitrate = FBitrateComboBox->currentText();
    bitrate.remove(" kbps");
    ASettings.CBRBitrate = NumberOr(bitrate, -1);
    ASettings.VBRBitrate = NumberOr(FQualityComboBox->currentText(), 100);
}

int TWMASettingsForm::SelectedFrequency() const
{
    return FFrequencyComboBox->currentIndex() == 1 ? 48000 : 44100;
}

int TWMASettingsForm::SelectedChannels() const
{
    // An item without channel data gives 0, which falls back to stereo.
    const int channels = FChannelsComboBox->currentData().toInt();
    return channels > 0 ? channels : 2;
}

void TWMASettingsForm::RefreshLists()
{
    if (FSuppressRefresh)
        return;
    // The lists are rebuilt from scratch, so any earlier selection is lost; LoadSettings reselects
    // its stored values afterwards.
    FBitrateComboBox->clear();
    FQualityComboBox->clear();
    for (int rate : FRateSource(SelectedFrequency(), SelectedChannels(), 0))
        FBitrateComboBox->addItem(QString("%1 kbps").arg(rate / 1000));
    // BASS_WMA_ENCODE_RATES_VBR asks for the quality levels instead of the bit rates.
    for (int quality : FRateSource(SelectedFrequency(), SelectedChannels(), BASS_WMA_ENCODE_RATES_VBR))
        FQualityComboBox->addItem(QString::number(quality));

    const bool hasRates = FBitrateComboBox->count() > 0;
    const bool hasQualities = FQualityComboBox->count() > 0;
    FCBRRadioButton->setEnabled(hasRates);
    FVBRRadioButton->setEnabled(hasQualities);
    FQualityLabel->setEnabled(hasQualities);
    FBitrateComboBox->setCurrentIndex(hasRates ? 0 : -1);
    FQualityComboBox->setCurrentIndex(hasQualities ? 0 : -1);
    // The choice moves to the mode the encoder offers, so OK never stores a mode it cannot take.
    if (FVBRRadioButton->isChecked() && !hasQualities && hasRates)
        FCBRRadioButton->setChecked(true);
    else if (FCBRRadioButton->isChecked() && !hasRates && hasQualities)
        FVBRRadioButton->setChecked(true);
    UpdateEnabling();
}

void TWMASettingsForm::UpdateEnabling()
{
    const bool cbr = FCBRRadioButton->isChecked();
    const bool vbr = FVBRRadioButton->isChecked();
    // A list and its label are active only when their mode is both chosen and offered.
    FBitrateComboBox->setEnabled(cbr && FCBRRadioButton->isEnabled());
    FBitrateLabel->setEnabled(cbr && FCBRRadioButton->isEnabled());
    FQualityComboBox->setEnabled(vbr && FVBRRadioButton->isEnabled());
    FQualityLabel->setEnabled(vbr && FVBRRadioButton->isEnabled());
}
