#pragma once

#include "engine/EncoderTypesUnit.h"

#include <QDialog>

class QComboBox;

// The small dialog of the audio settings beside the output format: sample rate, bit depth and
// channels of every result but a WMA one. Only what the chosen format's encoder takes is offered;
// the bit depth is for lossless and Wave results only.
class TAudioShapeForm : public QDialog
{
    Q_OBJECT

public:
    TAudioShapeForm(TEncoderMode AMode, QWidget* AParent = nullptr);

    // Shows the dialog for AMode; true (and AShape changed) when the user pressed OK.
    static bool AudioShapeSettings(TAudioShape& AShape, TEncoderMode AMode, QWidget* AParent = nullptr);

    void LoadSettings(const TAudioShape& AShape);
    TAudioShape StoredSettings() const;

private:
    static void SelectValue(QComboBox* ACombo, int AValue);
    static int SelectedValue(const QComboBox* ACombo);

    TEncoderMode FMode;
    QComboBox* FRateComboBox;
    QComboBox* FBitsComboBox;
    QComboBox* FChannelsComboBox;
};
