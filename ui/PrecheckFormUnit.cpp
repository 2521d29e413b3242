/*
 * Shows the pre-conversion findings in a two-column list and turns the dialog's exit code and
 * radio choice into a TPreConvertResult. PreConversionChecks fills the dialog, runs it and reads
 * the answer, then stores the chosen option so the next warning starts with it. The constructor
 * reads that option back.
 */
#include "ui/PrecheckFormUnit.h"

#include "util/ACGlobalUnit.h"
#include "util/ACRegistryUnit.h"
#include "ui/UIHelpersUnit.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using UIHelpers::Named;

TPrecheckForm::TPrecheckForm(QWidget* AParent)
    : QDialog(AParent)
{
    setObjectName("TPrecheckForm");
    setWindowTitle("Conversion Warning");
    resize(620, 380);

    auto* header = Named(new QLabel("The conversion of these files may not give the quality you expect", this), "HeaderLabel");
    header->setWordWrap(true);
    FWarningList = Named(new QTreeWidget(this), "WarningList");
    FWarningList->setColumnCount(2);
    FWarningList->setHeaderLabels({"Filename", "Warning"});
    FWarningList->setRootIsDecorated(false);
    FWarningList->header()->resizeSection(0, 260);
    FConvertAnywayRadioButton = Named(new QRadioButton("Convert these files anyway", this), "ConvertAnywayRadioButton");
    FSkipFilesRadioButton = Named(new QRadioButton("Skip these files during the conversion", this), "SkipFilesRadioButton");

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = Named(buttons->addButton("OK", QDialogButtonBox::AcceptRole), "OKButton");
    ok->setDefault(true);
    Named(buttons->addButton("Abort", QDialogButtonBox::RejectRole), "AbortButton");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(FWarningList);
    layout->addWidget(FConvertAnywayRadioButton);
    layout->addWidget(FSkipFilesRadioButton);
    layout->addWidget(buttons);

    UIHelpers::TranslateWindow(this);
    // Without the global object no setting is read and 0 is used. Only a stored 1 preselects
    // "Convert anyway"; a missing setting (-1) or a 0 both preselect "Skip".
    const int option = ACGlobal() ? ACGlobal()->Reg()->GetInteger("PrecheckOption", -1) : 0;
    (option == 1 ? FConvertAnywayRadioButton : FSkipFilesRadioButton)->setChecked(true);
}

void TPrecheckForm::SetItems(const TPreConvertList& AItems)
{
    FWarningList->clear();
    // The tree owns each item through its parent argument, and clear() deletes the items of an
    // earlier call.
    for (const auto& item : AItems)
        new QTreeWidgetItem(FWarningList, {item->Filename, item->Reason});
}

TPreConvertResult TPrecheckForm::Answer(int AExitCode) const
{
    // Any exit other than Accepted, closing the window included, counts as an abort whatever the
    // radio buttons say.
    if (AExitCode != QDialog::Accepted)
        return TPreConvertResult::pcrAbort;
    return FConvertAnywayRadioButton->isChecked() ? TPreConvertResult::pcrConvertAnyway : TPreConvertResult::pcrSkip;
}

TPreConvertResult TPrecheckForm::PreConversionChecks(const TPreConvertList& AItems, QWidget* AParent)
{
    TPrecheckForm form(AParent);
    form.SetItems(AItems);
    const TPreConvertResult result = form.Answer(form.exec());
    // An abort stores nothing, so the previous choice stays preselected next time.
    if (result != TPreConvertResult::pcrAbort && ACGlobal())
        ACGlobal()->Reg()->SetInteger("PrecheckOption", result == TPreConvertResult::pcrConvertAnyway ? 1 : 0);
    return result;
}
