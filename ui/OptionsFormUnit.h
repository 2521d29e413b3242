#pragma once

#include <QDialog>
#include <QString>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QSpinBox;
class TACRegistryUnit;

// "Options": what happens to an existing destination file, whether sources are deleted after a
// conversion, the pre-conversion warning, the check of lossless results, the interface language
// and the update check.
class TOptionsForm : public QDialog
{
    Q_OBJECT

public:
    explicit TOptionsForm(QWidget* AParent = nullptr);

    // Shows the window filled from the settings; true when the user confirmed with OK (the
    // settings are then written). A language change closes the window without OK and asks the
    // application object for a restart.
    static bool ConfigureOptions(QWidget* AParent = nullptr);

    void LoadSettings(const TACRegistryUnit& AReg);
    void StoreSettings(TACRegistryUnit& AReg) const;
    // "major.minor.release  (Build n)" of the running program.
    static QString BuildText();
    // The language file the window shows: the setting ActiveLanguage (without one, the file of the
    // system's locale), or the native file when that one does not exist.
    static QString ShownLanguageFile(const TACRegistryUnit& AReg);

private:
    void ChangeLanguage();

    QButtonGroup* FConflictGroup;
    QCheckBox* FDeleteSourceCheckBox;
    QCheckBox* FPreCheckCheckBox;
    QCheckBox* FVerifyLosslessCheckBox;
    QCheckBox* FKeepDatesCheckBox;
    QCheckBox* FCueSheetTracksCheckBox;
    QSpinBox* FJobsSpinBox;
    QLabel* FLanguageNameLabel;
    QLabel* FBuildLabel;
};
