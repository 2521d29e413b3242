/*
 * Lays out the results panel: a tree check box across the top, then the pattern edit with its
 * label, with the preview label below the edit. Both choices load and save under "KeepSourceTree"
 * and "NamingPattern" and are copied into the job by ApplyTo. Any edit emits Changed. ShowPreview
 * checks the pattern through TNamingPattern::FindProblem before showing the name it is given.
 * Every read of the pattern trims surrounding spaces.
 */
#include "ui/ResultNamingPanelUnit.h"

#include "engine/EncoderTypesUnit.h"
#include "engine/NamingPatternUnit.h"
#include "ui/UIHelpersUnit.h"
#include "util/ACRegistryUnit.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// The keys as a pattern writes them: "{artist}, {albumartist}, ...".
QString KeyList()
{
    // With keys artist and album this gives "{artist}, {album}".
    return "{" + TNamingPattern::Keys().join("}, {") + "}";
}

} // namespace

TResultNamingPanel::TResultNamingPanel(QWidget* AParent) : QWidget(AParent)
{
    FKeepTreeCheckBox = UIHelpers::Named(new QCheckBox("Keep the folder tree of added folders in the output folder", this),
                              "KeepTreeCheckBox");
    auto* patternLabel = UIHelpers::Named(new QLabel("Name results by:", this), "NamingPatternLabel");
    FNamingPatternEdit = UIHelpers::Named(new QLineEdit(this), "NamingPatternEdit");
    FNamingPatternEdit->setPlaceholderText("the source's name, or a pattern such as {albumartist}/{album}/{track:02} - {title}");
    FPreviewLabel = UIHelpers::Named(new QLabel(this), "NamingPreviewLabel");
    FPreviewLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(FKeepTreeCheckBox, 0, 0, 1, 2);
    grid->addWidget(patternLabel, 1, 0);
    grid->addWidget(FNamingPatternEdit, 1, 1);
    grid->addWidget(FPreviewLabel, 2, 1);
    // Only the edit's column stretches, so the label column stays as narrow as its text.
    grid->setColumnStretch(1, 1);

    SetOwnTexts();
    connect(FKeepTreeCheckBox, &QCheckBox::toggled, this, &TResultNamingPanel::Changed);
    connect(FNamingPatternEdit, &QLineEdit::textChanged, this, &TResultNamingPanel::Changed);
}

void TResultNamingPanel::LoadSettings(const TACRegistryUnit& ASettings)
{
    FKeepTreeCheckBox->setChecked(ASettings.GetBoolean("KeepSourceTree"));
    FNamingPatternEdit->setText(ASettings.GetString("NamingPattern"));
}

void TResultNamingPanel::SaveSettings(TACRegistryUnit& ASettings) const
{
    ASettings.SetBoolean("KeepSourceTree", FKeepTreeCheckBox->isChecked());
    // Trimming means a pattern of only spaces is stored as empty.
    ASettings.SetString("NamingPattern", FNamingPatternEdit->text().trimmed());
}

void TResultNamingPanel::ApplyTo(TEncodeParams& AJob) const
{
    AJob.KeepSourceTree = FKeepTreeCheckBox->isChecked();
    AJob.NamingPattern = FNamingPatternEdit->text().trimmed();
}

QString TResultNamingPanel::PatternProblem() const
{
    const QString pattern = FNamingPatternEdit->text().trimmed();
    // An empty pattern is a valid choice (the placeholder's "source's name" case), so it reports
    // no problem; pkEmpty can only come from FindProblem on non-empty text.
    if (pattern.isEmpty())
        return QString();
    const TNamingPattern::TProblem problem = TNamingPattern::FindProblem(pattern);
    switch (problem.Kind) {
    case TNamingPattern::pkEmpty:
        return UIHelpers::MiscString(158, "the pattern is empty");
    case TNamingPattern::pkUnknownKey:
        // For a pattern "{foo}" where foo is not a key, this reads "unknown key {foo} (use
        // {artist}, ...)", listing every key.
        return UIHelpers::Format(UIHelpers::MiscString(159, "unknown key {%s} (use %s)"), {problem.Key, KeyList()});
    case TNamingPattern::pkNone:
        break;
    }
    return QString();
}

void TResultNamingPanel::SetOwnTexts()
{
    // The key list is rebuilt here, so calling this after a language change renews the tool tip.
    FNamingPatternEdit->setToolTip(UIHelpers::Format(UIHelpers::MiscString(154, "Keys: %s; numbers take :02 padding"), {KeyList()}));
}

void TResultNamingPanel::ShowPreview(const QString& AFinalName)
{
    // A pattern problem outranks the name: the label shows the reason even when AFinalName is set.
    const QString problem = PatternProblem();
    if (!problem.isEmpty())
        FPreviewLabel->setText(UIHelpers::Format(UIHelpers::MiscString(155, "Pattern: %s"), {problem}));
    else if (AFinalName.isEmpty())
        FPreviewLabel->clear();
    else
        FPreviewLabel->setText(
            UIHelpers::Format(UIHelpers::MiscString(156, "First result: %s"), {QDir::toNativeSeparators(AFinalName)}));
}
