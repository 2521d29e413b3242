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

using UIHelpers::Named;

namespace {

// Text of a number, or AFallback when the text is not one.
int NumberOr(const QString& AText, int AFallback)
{
    bool ok = false;
    const int value = AText.trimmed().toInt(&ok);
    return ok ? value : AFallback;
}

} // namespace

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
    FChannelsComboBox->addItems({"2 channels", "5.1 channels", "7.1 channels"});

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
    connect(FCBRRadioButton, &QRadioButton::toggled, this, &TWMASettingsForm::UpdateEnabling);
    connect(FVBRRadioButton, &QRadioButton::toggled, this, &TWMASettingsForm::UpdateEnabling);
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

void TWMASettingsForm::LoadSettings(const TWMAEncodeParams& ASettings)
{
    (ASettings.IsCBR ? FCBRRadioButton : FVBRRadioButton)->setChecked(true);
    FSuppressRefresh = true;
    FChannelsComboBox->setCurrentIndex(ASettings.Channels == 6 ? 1 : ASettings.Channels == 8 ? 2 : 0);
    // A rate the list does not hold (32000) selects nothing; the lists are then made for 44100.
    FFrequencyComboBox->setCurrentIndex(FFrequencyComboBox->findText(QString::number(ASettings.Frequency)));
    FSuppressRefresh = false;
    RefreshLists();
    FBitrateComboBox->setCurrentIndex(FBitrateComboBox->findText(QString("%1 kbps").arg(ASettings.CBRBitrate)));
    FQualityComboBox->setCurrentIndex(FQualityComboBox->findText(QString::number(ASettings.VBRBitrate)));
    UpdateEnabling();
}

void TWMASettingsForm::StoreSettings(TWMAEncodeParams& ASettings) const
{
    ASettings.Frequency = SelectedFrequency();
    ASettings.Channels = SelectedChannels();
    ASettings.IsCBR = FCBRRadioButton->isChecked();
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
    const int index = FChannelsComboBox->currentIndex();
    return index == 1 ? 6 : index == 2 ? 8 : 2;
}

void TWMASettingsForm::RefreshLists()
{
    if (FSuppressRefresh)
        return;
    FBitrateComboBox->clear();
    FQualityComboBox->clear();
    for (int rate : FRateSource(SelectedFrequency(), SelectedChannels(), 0))
        FBitrateComboBox->addItem(QString("%1 kbps").arg(rate / 1000));
    for (int quality : FRateSource(SelectedFrequency(), SelectedChannels(), BASS_WMA_ENCODE_RATES_VBR))
        FQualityComboBox->addItem(QString::number(quality));

    const bool hasRates = FBitrateComboBox->count() > 0;
    const bool hasQualities = FQualityComboBox->count() > 0;
    FCBRRadioButton->setEnabled(hasRates);
    FVBRRadioButton->setEnabled(hasQualities);
    FQualityLabel->setEnabled(hasQualities);
    FBitrateComboBox->setCurrentIndex(hasRates ? 0 : -1);
    FQualityComboBox->setCurrentIndex(hasQualities ? 0 : -1);
    UpdateEnabling();
}

void TWMASettingsForm::UpdateEnabling()
{
    const bool cbr = FCBRRadioButton->isChecked();
    const bool vbr = FVBRRadioButton->isChecked();
    FBitrateComboBox->setEnabled(cbr && FCBRRadioButton->isEnabled());
    FBitrateLabel->setEnabled(cbr && FCBRRadioButton->isEnabled());
    FQualityComboBox->setEnabled(vbr && FVBRRadioButton->isEnabled());
    FQualityLabel->setEnabled(vbr && FVBRRadioButton->isEnabled());
}
