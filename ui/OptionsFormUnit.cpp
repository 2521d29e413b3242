/*
 * Shows the program's Options dialog: how a result name that already exists is handled, several
 * conversion switches, how many files are converted at once, the interface language and the build
 * number, with a button that opens the update check. ConfigureOptions builds the form, fills it
 * from the global registry through LoadSettings, runs it modally, and writes the controls back
 * through StoreSettings only on acceptance. ChangeLanguage acts at once rather than on OK: it
 * applies the chosen translation file and refreshes the shown language name. Both entry points
 * return without doing anything when ACGlobal() is null.
 */
#include "ui/OptionsFormUnit.h"

#include "util/ACGlobalUnit.h"
#include "util/ACRegistryUnit.h"
#include "util/LanguageManagerUnit.h"
#include "util/SystemLanguageUnit.h"
#include "ui/InterfaceLanguageUnit.h"
#include "ui/SaveWizardTemplateDialogFormUnit.h"
#include "ui/UIHelpersUnit.h"
#include "ui/UpdateCheckFormUnit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

using UIHelpers::Named;

namespace {

// The radio buttons of the conflict policy, by the value stored in ConflictingFilename.
struct TConflictButton
{
    // Becomes the radio button's id in FConflictGroup, so checkedId() yields the value stored
    // under ConflictingFilename.
    int Value;
    const char* Name;
    const char* Caption;
};
const TConflictButton ConflictButtons[] = {
    {0, "OverwriteRadioButton", "Overwrite file"},
    {1, "SkipRadioButton", "Skip conversion"},
    {2, "AppendNumberRadioButton", "Append number to file name"},
};

} // namespace

TOptionsForm::TOptionsForm(QWidget* AParent)
    : QDialog(AParent)
{
    setObjectName("TOptionsForm");
    setWindowTitle("Options");
    auto* header = Named(new QLabel("Configure Telvane Audio Converter", this), "HeaderLabel");
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    auto* conflictLabel = Named(new QLabel("How should conflicting filenames be handled?", this), "ConflictLabel");
    FConflictGroup = new QButtonGroup(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(conflictLabel);
    // Each radio joins the group under its stored value, so AppendNumberRadioButton gets id 2 and
    // is checked when the registry holds 2.
    for (const TConflictButton& button : ConflictButtons) {
        auto* radio = Named(new QRadioButton(button.Caption, this), button.Name);
        FConflictGroup->addButton(radio, button.Value);
        layout->addWidget(radio);
    }
    FDeleteSourceCheckBox = Named(new QCheckBox("Delete source files after conversion", this), "DeleteSourceCheckBox");
    FPreCheckCheckBox = Named(new QCheckBox("Enable warning for conversions of worse to better format/bit-rate", this),
                              "PreCheckCheckBox");
    FVerifyLosslessCheckBox = Named(new QCheckBox("Verify lossless results", this), "VerifyLosslessCheckBox");
    FCueSheetTracksCheckBox = Named(new QCheckBox("Split album images into tracks by their cue sheet", this),
                                    "CueSheetTracksCheckBox");
    layout->addWidget(FDeleteSourceCheckBox);
    layout->addWidget(FPreCheckCheckBox);
    layout->addWidget(FVerifyLosslessCheckBox);
    FKeepDatesCheckBox = Named(new QCheckBox("Give results the date of their source file", this), "KeepDatesCheckBox");
    layout->addWidget(FKeepDatesCheckBox);
    layout->addWidget(FCueSheetTracksCheckBox);

    // 0 stands for one file per core, the default.
    auto* jobsRow = new QHBoxLayout;
    jobsRow->addWidget(Named(new QLabel("Files converted at once:", this), "JobsLabel"));
    FJobsSpinBox = Named(new QSpinBox(this), "JobsSpinBox");
    // 0 is the bottom of the range, and the special value text shows "One per core" in place of
    // that number.
    FJobsSpinBox->setRange(0, 64);
    FJobsSpinBox->setSpecialValueText("One per core");
    jobsRow->addWidget(FJobsSpinBox);
    jobsRow->addStretch(1);
    layout->addLayout(jobsRow);

    auto* languageRow = new QHBoxLayout;
    languageRow->addWidget(Named(new QLabel("Active Language:", this), "ActiveLanguageLabel"));
    FLanguageNameLabel = Named(new QLabel(this), "LanguageNameLabel");
    languageRow->addWidget(FLanguageNameLabel, 1);
    auto* change = Named(new QPushButton("Change...", this), "ChangeLanguageButton");
    languageRow->addWidget(change);
    layout->addLayout(languageRow);

    auto* buttons = UIHelpers::CreateOKCancelButtons(this);
    // An ActionRole button neither accepts nor rejects the dialog, so checking for updates leaves
    // this window open with its unsaved choices.
    auto* checkUpdates = Named(buttons->addButton("Check for Updates...", QDialogButtonBox::ActionRole),
                               "CheckUpdatesButton");
    FBuildLabel = Named(new QLabel(BuildText(), this), "BuildLabel");
    FBuildLabel->setAlignment(Qt::AlignRight);
    layout->addWidget(FBuildLabel);
    layout->addWidget(buttons);

    // Runs after every control above has been created and named, so it reaches all of them.
    UIHelpers::TranslateWindow(this);
    connect(change, &QPushButton::clicked, this, &TOptionsForm::ChangeLanguage);
    connect(checkUpdates, &QPushButton::clicked, this, [this] { TUpdateCheckForm::CheckForUpdates(this); });
}

QString TOptionsForm::BuildText()
{
    // Missing parts count as 0, and so do non-numeric ones through toInt: a version text "2.5"
    // gives "2.5.0  (Build 0)".
    const QStringList parts = TACGlobal::GetVersionText().split('.');
    auto part = [&parts](int AIndex) { return AIndex < parts.size() ? parts[AIndex].toInt() : 0; };
    return QString::asprintf("%d.%d.%d  (Build %d)", part(0), part(1), part(2), part(3));
}

QString TOptionsForm::ShownLanguageFile(const TACRegistryUnit& AReg)
{
    // When the stored language cannot be resolved, or resolves to a file that no longer exists,
    // the native.xml in the language folder is reported, so a path is always returned.
    const QString file = TSystemLanguage::EffectiveLanguageFile(AReg.GetString("ActiveLanguage"),
                                                                 TACGlobal::GetLanguagePath());
    if (!file.isEmpty() && QFileInfo::exists(file))
        return file;
    return TACGlobal::GetLanguagePath() + "native.xml";
}

void TOptionsForm::LoadSettings(const TACRegistryUnit& AReg)
{
    // A stored value other than the three leaves every button unchecked.
    FConflictGroup->setExclusive(false);
    for (QAbstractButton* button : FConflictGroup->buttons())
        button->setChecked(FConflictGroup->id(button) == AReg.GetInteger("ConflictingFilename", 1));
    FConflictGroup->setExclusive(true);
    FDeleteSourceCheckBox->setChecked(AReg.GetBoolean("DeleteSourceFiles"));
    FPreCheckCheckBox->setChecked(AReg.GetBoolean("PerformConversionPreChecks"));
    // These two switches are kept as integers that default to 1, so they start enabled when the
    // key is absent.
    FVerifyLosslessCheckBox->setChecked(AReg.GetInteger("VerifyLosslessResults", 1) != 0);
    FKeepDatesCheckBox->setChecked(AReg.GetBoolean("KeepFileDates"));
    FCueSheetTracksCheckBox->setChecked(AReg.GetInteger("CueSheetTracks", 1) != 0);
    // A negative stored count is raised to 0 (one per core); a value above 64 is lowered by the
    // spin box's own range.
    FJobsSpinBox->setValue(qMax(AReg.GetInteger("ConversionJobs", 0), 0));
    FLanguageNameLabel->setText(TLanguageManager::GetActiveLanguage(ShownLanguageFile(AReg)));
}

void TOptionsForm::StoreSettings(TACRegistryUnit& AReg) const
{
    // checkedId() is -1 when no button is checked, which happens after an unknown stored value,
    // and then 0 (overwrite) is written.
    AReg.SetInteger("ConflictingFilename", qMax(FConflictGroup->checkedId(), 0));
    AReg.SetBoolean("DeleteSourceFiles", FDeleteSourceCheckBox->isChecked());
    AReg.SetBoolean("PerformConversionPreChecks", FPreCheckCheckBox->isChecked());
    AReg.SetInteger("VerifyLosslessResults", FVerifyLosslessCheckBox->isChecked() ? 1 : 0);
    AReg.SetBoolean("KeepFileDates", FKeepDatesCheckBox->isChecked());
    AReg.SetInteger("CueSheetTracks", FCueSheetTracksCheckBox->isChecked() ? 1 : 0);
    AReg.SetInteger("ConversionJobs", FJobsSpinBox->value());
}

void TOptionsForm::ChangeLanguage()
{
    if (!ACGlobal())
        return;
    QString file = ACGlobal()->Reg()->GetString("ActiveLanguage");
    QString description;
    // The dialog edits file in place; an empty result stands for the native language, as the lines
    // below treat it.
    if (TSaveWizardTemplateDialogForm::LoadWizardTemplate(TSaveWizardTemplateDialogForm::ttTranslation, file,
                                                          TACGlobal::GetLanguagePath(), description, this)
        != QDialog::Accepted)
        return;
    // The language in use chosen again changes nothing. Another one is applied to every open
    // window at once; the program goes on with its file list, and this window stays open.
    const QString current = ShownLanguageFile(*ACGlobal()->Reg());
    const QString chosen = file.isEmpty() ? TACGlobal::GetLanguagePath() + "native.xml" : file;
    // Both paths are made absolute and compared without regard to case, so "Lang/German.xml" and
    // "lang/german.xml" count as the same file.
    if (QFileInfo(chosen).absoluteFilePath().compare(QFileInfo(current).absoluteFilePath(), Qt::CaseInsensitive) == 0)
        return;
    // The label is refreshed only when Apply reports success, and it is read back from the
    // registry rather than from the chosen file.
    if (TInterfaceLanguage::Apply(file))
        FLanguageNameLabel->setText(TLanguageManager::GetActiveLanguage(ShownLanguageFile(*ACGlobal()->Reg())));
}

// Returns true only when the user accepted and the settings were written to the registry.
bool TOptionsForm::ConfigureOptions(QWidget* AParent)
{
    if (!ACGlobal())
        return false;
    TOptionsForm form(AParent);
    form.LoadSettings(*ACGlobal()->Reg());
    if (form.exec() != QDialog::Accepted)
        return false;
    form.StoreSettings(*ACGlobal()->Reg());
    return true;
}
