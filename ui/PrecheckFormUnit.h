#pragma once

#include "engine/EncoderTypesUnit.h"

#include <QDialog>

class QRadioButton;
class QTreeWidget;

// "Conversion Warning": the files the pre-conversion check found, and the choice to skip them,
// convert them anyway or abort.
class TPrecheckForm : public QDialog
{
    Q_OBJECT

public:
    explicit TPrecheckForm(QWidget* AParent = nullptr);

    // Shows the findings; the choice between skipping and converting is remembered in the
    // setting "PrecheckOption" (0 skip, 1 convert) when the user presses OK.
    static TPreConvertResult PreConversionChecks(const TPreConvertList& AItems, QWidget* AParent = nullptr);

    void SetItems(const TPreConvertList& AItems);
    // The answer the dialog's state stands for after exec() returned AExitCode.
    TPreConvertResult Answer(int AExitCode) const;

private:
    QTreeWidget* FWarningList;
    QRadioButton* FConvertAnywayRadioButton;
    QRadioButton* FSkipFilesRadioButton;
};
