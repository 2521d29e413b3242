/*
 * Dialog that edits a TAudioShape (sample rate, bit depth, channels) for one encoder mode. The
 * constructor fills each combo box with a "keep" item of value 0, then the values TAudioShapeRules
 * accepts for the mode, with each item's data holding its number. LoadSettings first passes the
 * shape through ApplicableShape for the mode, then selects items by their data; StoredSettings
 * reads the three data values back. AudioShapeSettings runs this cycle modally.
 */
#include "ui/AudioShapeFormUnit.h"

#include "engine/AudioShapeUnit.h"
#include "ui/UIHelpersUnit.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

using UIHelpers::Named;

TAudioShapeForm::TAudioShapeForm(TEncoderMode AMode, QWidget* AParent)
    : QDialog(AParent), FMode(AMode)
{
    setObjectName("TAudioShapeForm");
    setWindowTitle("Audio Output Settings");
    const TAudioShapeWords& words = AudioShapeWords();

    // Every item carries its value; 0 keeps the source's.
    FRateComboBox = Named(new QComboBox(this), "RateComboBox");
    FRateComboBox->addItem(words.KeepAsSource, 0);
    for (const int rate : TAudioShapeRules::AcceptedRates(AMode))
        FRateComboBox->addItem(QString("%1 Hz").arg(rate), rate);
    FBitsComboBox = Named(new QComboBox(this), "BitsComboBox");
    FBitsComboBox->addItem(words.KeepAsSource, 0);
    for (const int bits : TAudioShapeRules::AcceptedBits(AMode))
        FBitsComboBox->addItem(QString("%1 %2").arg(bits).arg(words.Bit), bits);
    // When the mode accepts no bit depths, only the keep item is present and the box is disabled.
    FBitsComboBox->setEnabled(FBitsComboBox->count() > 1);
    FBitsComboBox->setToolTip("Lossless and Wave results only; a lower depth is dithered");
    FChannelsComboBox = Named(new QComboBox(this), "ChannelsComboBox");
    FChannelsComboBox->addItem(words.KeepAsSource, 0);
    FChannelsComboBox->addItem(words.Mono, 1);
    FChannelsComboBox->addItem(words.Stereo, 2);

    auto* form = new QFormLayout;
    form->addRow(Named(new QLabel("Sample rate:", this), "RateLabel"), FRateComboBox);
    form->addRow(Named(new QLabel("Bit depth:", this), "BitsLabel"), FBitsComboBox);
    form->addRow(Named(new QLabel("Channels:", this), "ChannelsLabel"), FChannelsComboBox);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addWidget(UIHelpers::CreateOKCancelButtons(this));
    UIHelpers::TranslateWindow(this);
}

bool TAudioShapeForm::AudioShapeSettings(TAudioShape& AShape, TEncoderMode AMode, QWidget* AParent)
{
    TAudioShapeForm form(AMode, AParent);
    form.LoadSettings(AShape);
    // On Cancel, AShape is returned untouched.
    if (form.exec() != QDialog::Accepted)
        return false;
    AShape = form.StoredSettings();
    return true;
}

void TAudioShapeForm::LoadSettings(const TAudioShape& AShape)
{
    // The shape is narrowed to what FMode allows before selection, so a value the mode rejects
    // does not get shown.
    const TAudioShape shape = TAudioShapeRules::ApplicableShape(FMode, AShape);
    SelectValue(FRateComboBox, shape.SampleRate);
    SelectValue(FBitsComboBox, shape.Bits);
    SelectValue(FChannelsComboBox, shape.Channels);
}

TAudioShape TAudioShapeForm::StoredSettings() const
{
    return TAudioShape{SelectedValue(FRateComboBox), SelectedValue(FBitsComboBox), SelectedValue(FChannelsComboBox)};
}

// A value the list does not hold (a rate another format took) selects "keep".
void TAudioShapeForm::SelectValue(QComboBox* ACombo, int AValue)
{
    // findData returns -1 when no item carries AValue, and std::max maps that to index 0.
    ACombo->setCurrentIndex(std::max(0, ACombo->findData(AValue)));
}

int TAudioShapeForm::SelectedValue(const QComboBox* ACombo)
{
    // If no item were current, the data would be invalid and toInt would give 0, the keep value.
    return ACombo->currentData().toInt();
}
