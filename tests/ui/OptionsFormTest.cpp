// The options window, the language chooser and the existing-file policy, driven as a user would.
#include "UIFixtures.h"
#include "UITestEnvironment.h"
#include "ui/FileListModelUnit.h"

#include "util/ACGlobalUnit.h"
#include "util/ACTranslationUnit.h"
#include "ui/InterfaceLanguageUnit.h"
#include "ui/OptionsFormUnit.h"
#include "ui/QAVMainFormUnit.h"
#include "ui/SaveWizardTemplateDialogFormUnit.h"
#include "ui/SmallProgressFormUnit.h"
#include "ui/TranscodeSummaryFormUnit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <optional>

namespace {

// A small language file written into the test's Languages folder. The tests compare shown texts
// against these exact strings, so editing a caption, an item or the name "Deutsch" here means
// editing the matching expectation below. It supplies the main window's caption, three control
// captions, the three items of the policy box and string 54 of MiscStrings, and nothing for any
// other window.
const char* const GermanLanguage = R"(<?xml version="1.0" encoding="UTF-8"?>
<language>
  <metadata><name>Deutsch</name><author>Test</author><language>Deutsch</language></metadata>
  <forms>
    <form name="TQAVMainForm" caption="Telvane Audio-Konverter" hint="">
      <objects>
        <object name="ConvertAction" action="true"><attributes><Caption>Konvertieren</Caption></attributes></object>
        <object name="SaveToFolderLabel"><attributes><Caption>Ausgabeordner:</Caption></attributes></object>
        <object name="ConflictComboBox"><attributes><items>
          <item>Datei überschreiben</item><item>Überspringen</item><item>Nummer anhängen</item>
        </items></attributes></object>
      </objects>
    </form>
  </forms>
  <categories>
    <category name="MiscStrings"><string index="54">Bitte starten Sie das Programm neu.</string></category>
  </categories>
</language>
)";

// Adds to the environment's helpers a language setup and lookups of child widgets by object name
// that report the missing name when a lookup fails.
class OptionsFormTest : public UITestEnvironment
{
protected:
    // A program folder of the test's own whose Languages folder holds the native file, a German
    // file with its index file, and a file whose metadata names no language.
    QString UseProgramFolderWithLanguages()
    {
        const QString languages = Folder("program/Languages");
        // Each copy and write is checked with EXPECT, so a failure is reported but the setup goes
        // on. The four files give the chooser a named language, an index file that must not be
        // listed, and a file whose metadata has no language entry.
        EXPECT_TRUE(QFile::copy(TestSupport::BuildDir() + "/Languages/native.xml", languages + "/native.xml"));
        EXPECT_TRUE(TestSupport::WriteFile(languages + "/german.xml", GermanLanguage));
        EXPECT_TRUE(TestSupport::WriteFile(languages + "/german_trindex.xml", "<index><entry/></index>"));
        EXPECT_TRUE(TestSupport::WriteFile(languages + "/nameless.xml",
                                           "<language><metadata><name>x</name><author>y</author></metadata></language>"));
        // The program folder is set before StartGlobal, so the global state started there is the
        // one that finds this Languages folder.
        TACGlobal::SetProgramFolder(Home() + "/program");
        StartGlobal();
        return languages;
    }

    // findChild searches all descendants for the type and object name. EXPECT_NE rather than
    // ASSERT_NE is used because gtest's ASSERT macros can only return from void functions. On
    // failure the name is logged and null is returned.
    template <typename T> static T* Child(QWidget* AWindow, const char* AName)
    {
        T* child = AWindow->findChild<T*>(AName);
        EXPECT_NE(child, nullptr) << AName;
        return child;
    }
    // QAbstractButton::click works for both push buttons and radio buttons; for a radio button it
    // checks it and unchecks the others in its group.
    static void Click(QWidget* AWindow, const char* AButton) { Child<QAbstractButton>(AWindow, AButton)->click(); }
};

// One row of option settings. Conflict is the integer expected under ConflictingFilename for
// ConflictButton: 0 for overwrite, 1 for skip and 2 for append number, as the rows below pair
// them.
struct TOptionValues
{
    const char* ConflictButton;
    int Conflict;
    bool DeleteSources;
    bool PreChecks;
    bool VerifyLossless;
    int Jobs;
    bool KeepDates;
};

// Every control is written on OK and comes back after a restart of the program (a new
// application object reads Options.dat anew); Cancel writes nothing.
TEST_F(OptionsFormTest, EveryOptionIsStoredOnOKAndReadBackAfterARestart)
{
    // Each radio button appears once and each boolean differs between neighbouring rows. A value
    // left over from the previous row, or never written, therefore fails the read-back.
    const TOptionValues cases[] = {
        {"OverwriteRadioButton", 0, true, true, false, 1, true},
        {"AppendNumberRadioButton", 2, false, true, true, 0, false},
        {"SkipRadioButton", 1, true, false, false, 3, true},
    };
    for (const TOptionValues& values : cases) {
        SCOPED_TRACE(values.ConflictButton);
        // The step receives the modal options window that ConfigureOptions opens. A second step is
        // queued on the same driver further down, for the second call.
        TModalDriver driver;
        driver.Then([&](QWidget* AWindow) {
            Click(AWindow, values.ConflictButton);
            Child<QCheckBox>(AWindow, "DeleteSourceCheckBox")->setChecked(values.DeleteSources);
            Child<QCheckBox>(AWindow, "PreCheckCheckBox")->setChecked(values.PreChecks);
            Child<QCheckBox>(AWindow, "VerifyLosslessCheckBox")->setChecked(values.VerifyLossless);
            Child<QSpinBox>(AWindow, "JobsSpinBox")->setValue(values.Jobs);
            Child<QCheckBox>(AWindow, "KeepDatesCheckBox")->setChecked(values.KeepDates);
            Click(AWindow, "OKButton");
        });
        // OK makes ConfigureOptions return true. StartGlobal then starts the global state anew, so
        // the checks below read what was written to disk and not what the window left in memory.
        EXPECT_TRUE(TOptionsForm::ConfigureOptions());
        StartGlobal();
        // A default of -1 is not a valid policy, so a key that was never written cannot pass.
        EXPECT_EQ(Reg()->GetInteger("ConflictingFilename", -1), values.Conflict);
        EXPECT_EQ(Reg()->GetBoolean("DeleteSourceFiles"), values.DeleteSources);
        EXPECT_EQ(Reg()->GetBoolean("PerformConversionPreChecks"), values.PreChecks);
        // The option is stored as an integer. With a default of 1, a missing key reads as true, so
        // only a stored 0 can match a row whose VerifyLossless is false.
        EXPECT_EQ(Reg()->GetInteger("VerifyLosslessResults", 1) != 0, values.VerifyLossless);
        EXPECT_EQ(Reg()->GetInteger("ConversionJobs", -1), values.Jobs);
        EXPECT_EQ(Reg()->GetBoolean("KeepFileDates"), values.KeepDates);

        // The window shows what was stored; changes then cancelled are not written.
        driver.Then([&](QWidget* AWindow) {
            EXPECT_TRUE(Child<QRadioButton>(AWindow, values.ConflictButton)->isChecked());
            EXPECT_EQ(Child<QCheckBox>(AWindow, "DeleteSourceCheckBox")->isChecked(), values.DeleteSources);
            EXPECT_EQ(Child<QCheckBox>(AWindow, "PreCheckCheckBox")->isChecked(), values.PreChecks);
            EXPECT_EQ(Child<QCheckBox>(AWindow, "VerifyLosslessCheckBox")->isChecked(), values.VerifyLossless);
            EXPECT_EQ(Child<QSpinBox>(AWindow, "JobsSpinBox")->value(), values.Jobs);
            EXPECT_EQ(Child<QCheckBox>(AWindow, "KeepDatesCheckBox")->isChecked(), values.KeepDates);
            // Both changes move away from the stored values. With Conflict 0 (overwrite) the click
            // goes to skip, otherwise to overwrite, so the radio choice always changes before
            // Cancel.
            Child<QCheckBox>(AWindow, "DeleteSourceCheckBox")->setChecked(!values.DeleteSources);
            Click(AWindow, values.Conflict == 0 ? "SkipRadioButton" : "OverwriteRadioButton");
            Click(AWindow, "CancelButton");
        });
        // Cancel makes ConfigureOptions return false. The read-back that follows shows that
        // neither the flipped checkbox nor the other radio button was written.
        EXPECT_FALSE(TOptionsForm::ConfigureOptions());
        // Done is checked only after both queued steps have had their window.
        EXPECT_TRUE(driver.Done());
        EXPECT_EQ(Reg()->GetInteger("ConflictingFilename", -1), values.Conflict);
        EXPECT_EQ(Reg()->GetBoolean("DeleteSourceFiles"), values.DeleteSources);
    }
}

TEST_F(OptionsFormTest, AStoredPolicyOutsideTheThreeChecksNoButtonAndOKWritesOverwrite)
{
    // 7 lies outside the three stored policies 0, 1 and 2.
    Reg()->SetInteger("ConflictingFilename", 7);
    TOptionsForm form;
    form.LoadSettings(*Reg());
    for (const char* name : {"OverwriteRadioButton", "SkipRadioButton", "AppendNumberRadioButton"})
        EXPECT_FALSE(Child<QRadioButton>(&form, name)->isChecked()) << name;
    // With no button checked, StoreSettings writes 0, the overwrite value.
    form.StoreSettings(*Reg());
    EXPECT_EQ(Reg()->GetInteger("ConflictingFilename", -1), 0);
}

TEST_F(OptionsFormTest, TheBuildNumberAndTheLanguageNameAreShown)
{
    TOptionsForm form;
    form.LoadSettings(*Reg());
    // The version text is expected to have four dot-separated parts. The label shows the first
    // three, two spaces, and the fourth as a number. For example, "1.2.3.0045" would be shown as
    // "1.2.3  (Build 45)", because toInt drops the leading zeros.
    const QStringList version = TACGlobal::GetVersionText().split('.');
    EXPECT_EQ(Child<QLabel>(&form, "BuildLabel")->text(),
              QString("%1.%2.%3  (Build %4)").arg(version[0], version[1], version[2]).arg(version[3].toInt()));
    // With no language chosen, the label names English.
    EXPECT_EQ(Child<QLabel>(&form, "LanguageNameLabel")->text(), "English");
}

// The chooser lists one row per language file (not the index files), by language name or, for
// a file that names none, by file name; the current file is preselected without regard to case.
TEST_F(OptionsFormTest, TheLanguageChooserListsTheLanguageFiles)
{
    const QString languages = UseProgramFolderWithLanguages();
    // The path is given in upper case to check that the chooser preselects german.xml without
    // regard to case. The variable is also where the chosen file comes back.
    QString file = languages + "/GERMAN.XML";
    QString description;
    QStringList captions;
    // -1 and true are values the step never produces, so a step that did not run makes the checks
    // below fail.
    int preselected = -1;
    bool okEnabledWithoutSelection = true;
    TModalDriver driver;
    driver.Then([&](QWidget* AWindow) {
        auto* chooser = qobject_cast<TSaveWizardTemplateDialogForm*>(AWindow);
        // An ASSERT failure here returns only from the lambda, not from the test.
        ASSERT_NE(chooser, nullptr);
        for (int row = 0; row < chooser->RowCount(); ++row)
            captions << chooser->RowCaption(row);
        preselected = chooser->SelectedRow();
        EXPECT_EQ(chooser->windowTitle(), "Select Language");
        EXPECT_FALSE(Child<QPushButton>(AWindow, "DeleteButton")->isVisible());
        auto* list = Child<QTreeWidget>(AWindow, "TemplateList");
        EXPECT_EQ(list->headerItem()->text(0), "Language");
        // With the selection cleared, the OK button is expected to be disabled.
        list->clearSelection();
        okEnabledWithoutSelection = Child<QPushButton>(AWindow, "OKButton")->isEnabled();
        // A double-click on a row confirms it.
        emit list->itemDoubleClicked(list->topLevelItem(1), 0);
        // A double-click that did not confirm fails the test instead of leaving it waiting.
        QTimer::singleShot(2000, chooser, &QDialog::reject);
    });
    // The file argument carries the preselected path in and the chosen path out.
    EXPECT_EQ(TSaveWizardTemplateDialogForm::LoadWizardTemplate(TSaveWizardTemplateDialogForm::ttTranslation, file,
                                                                languages, description),
              QDialog::Accepted);
    EXPECT_TRUE(driver.Done());
    // The expected order follows the file names german, nameless and native. german_trindex.xml is
    // absent because index files are not listed.
    EXPECT_EQ(captions, QStringList({"Deutsch", "nameless.xml", "English"}));
    // Row 0 is german.xml, matched against GERMAN.XML.
    EXPECT_EQ(preselected, 0);
    EXPECT_FALSE(okEnabledWithoutSelection);
    EXPECT_EQ(file, languages + "/nameless.xml");
}

TEST_F(OptionsFormTest, ADeletedLanguageFileShowsTheNativeLanguageName)
{
    const QString languages = UseProgramFolderWithLanguages();
    Reg()->SetString("ActiveLanguage", languages + "/german.xml");
    TOptionsForm form;
    form.LoadSettings(*Reg());
    EXPECT_EQ(Child<QLabel>(&form, "LanguageNameLabel")->text(), "Deutsch");
    ASSERT_TRUE(QFile::remove(languages + "/german.xml"));
    // After german.xml is removed, the same stored setting shows the native language's name.
    form.LoadSettings(*Reg());
    EXPECT_EQ(Child<QLabel>(&form, "LanguageNameLabel")->text(), "English");
}

// Before the user chooses, the window names the language the locale picked; a choice of English
// is shown as English whatever the locale says.
TEST_F(OptionsFormTest, WithoutAChoiceTheWindowShowsTheLanguageOfTheLocale)
{
    const QString languages = UseProgramFolderWithLanguages();
    // de.xml is the German file under the locale's language code. The copy is made before LC_ALL
    // is changed, so a failure of this ASSERT leaves the environment untouched.
    ASSERT_TRUE(QFile::copy(languages + "/german.xml", languages + "/de.xml"));
    // The optional keeps apart an unset LC_ALL and one set to an empty value, so the restore below
    // brings back whichever it was.
    const std::optional<QByteArray> saved =
        qEnvironmentVariableIsSet("LC_ALL") ? std::optional<QByteArray>(qgetenv("LC_ALL")) : std::nullopt;
    qputenv("LC_ALL", "de_DE.UTF-8");
    TOptionsForm form;
    // An empty ActiveLanguage stands for no choice, so the window falls back to the language of
    // the de_DE locale.
    Reg()->SetString("ActiveLanguage", "");
    form.LoadSettings(*Reg());
    EXPECT_EQ(Child<QLabel>(&form, "LanguageNameLabel")->text(), "Deutsch");
    Reg()->SetString("ActiveLanguage", languages + "/native.xml");
    form.LoadSettings(*Reg());
    EXPECT_EQ(Child<QLabel>(&form, "LanguageNameLabel")->text(), "English");
    // EXPECT failures do not return early, so this restore always runs once the variable has been
    // changed.
    if (saved)
        qputenv("LC_ALL", *saved);
    else
        qunsetenv("LC_ALL");
}

// Choosing another language turns the open windows into it at once; the program goes on with
// its file list, nothing asks for a restart, and the next start comes up in that language.
// Choosing the language in use changes nothing.
TEST_F(OptionsFormTest, ChoosingALanguageAppliesItAtOnceAndKeepsTheFileList)
{
    const QString languages = UseProgramFolderWithLanguages();
    ASSERT_TRUE(UIFixtures::MakeWave(Folder("music") + "/one.wav", 0.2));
    // Held by pointer so the window can be destroyed before the restart at the end of the test.
    auto form = std::make_unique<TQAVMainForm>();
    form->show();
    form->AddFiles({Home() + "/music/one.wav"});
    ASSERT_TRUE(UIFixtures::WaitForRows(*form));
    ASSERT_EQ(Child<QLabel>(form.get(), "SaveToFolderLabel")->text(), "Output folder:");
    // Builds a step for one chooser window. The step selects the row whose caption equals the
    // given name, then clicks OK.
    const auto choose = [](const QString& ALanguageName) {
        return [ALanguageName](QWidget* AWindow) {
            auto* chooser = qobject_cast<TSaveWizardTemplateDialogForm*>(AWindow);
            ASSERT_NE(chooser, nullptr);
            auto* list = chooser->findChild<QTreeWidget*>();
            for (int row = 0; row < list->topLevelItemCount(); ++row)
                if (list->topLevelItem(row)->text(0) == ALanguageName)
                    chooser->SelectRow(row);
            Click(AWindow, "OKButton");
        };
    };
    QString sameLanguageLabel, otherLanguageLabel, nameShown;
    TModalDriver driver;
    // The first step runs in the options window. Each click on ChangeLanguageButton opens a
    // chooser modally, and the next queued step answers it before the click returns. English is
    // chosen first as the language in use, so the label stays the same; Deutsch changes it while
    // the options window is still open.
    driver
        .Then([&](QWidget* AWindow) {
            Click(AWindow, "ChangeLanguageButton");
            // Each chooser is answered by the steps below before the next click.
            sameLanguageLabel = Child<QLabel>(form.get(), "SaveToFolderLabel")->text();
            Click(AWindow, "ChangeLanguageButton");
            otherLanguageLabel = Child<QLabel>(form.get(), "SaveToFolderLabel")->text();
            nameShown = Child<QLabel>(AWindow, "LanguageNameLabel")->text();
            // The options window is cancelled, yet ActiveLanguage is checked below to hold
            // german.xml. A language chosen this way is stored without waiting for OK.
            Click(AWindow, "CancelButton");
        })
        .Then(choose("English"))
        .Then(choose("Deutsch"));
    form->findChild<QAction*>("OptionsAction")->trigger();
    EXPECT_TRUE(driver.Done()) << driver.Seen().join(", ").toStdString();
    // Seen lists the class names of the windows the steps were given, in order.
    EXPECT_EQ(driver.Seen(), QStringList({"TOptionsForm", "TSaveWizardTemplateDialogForm", "TSaveWizardTemplateDialogForm"}));
    EXPECT_EQ(sameLanguageLabel, "Output folder:");
    EXPECT_EQ(otherLanguageLabel, "Ausgabeordner:");
    EXPECT_EQ(nameShown, "Deutsch");
    EXPECT_EQ(form->windowTitle(), "Telvane Audio-Konverter");
    EXPECT_EQ(form->findChild<QAction*>("ConvertAction")->text(), "Konvertieren");
    EXPECT_EQ(Child<QComboBox>(form.get(), "ConflictComboBox")->itemText(1), "Überspringen");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->FileListModel()->rowCount(), 1);
    EXPECT_FALSE(ACGlobal()->NeedsRestart());
    EXPECT_EQ(Reg()->GetString("ActiveLanguage"), languages + "/german.xml");

    // The main window is destroyed before StartGlobal. The window built afterwards starts from the
    // stored language alone.
    form.reset();
    StartGlobal();
    TQAVMainForm restarted;
    EXPECT_EQ(Child<QLabel>(&restarted, "SaveToFolderLabel")->text(), "Ausgabeordner:");
}

// A language that lacks a window, and no language at all, give the native texts again, not
// those of the language chosen before.
TEST_F(OptionsFormTest, SwitchingAgainLeavesNothingOfThePreviousLanguage)
{
    const QString languages = UseProgramFolderWithLanguages();
    TQAVMainForm form;
    form.show();
    // The native text is read before any language has been applied, so it is the reference for
    // both rounds.
    const QString nativeRestartText = ACGlobal()->TM()->MiscString(54);
    // Two rounds: nameless.xml, a language with no window captions, and an empty path for no
    // language. Each round applies German first, so the checks show the second Apply undoes it.
    for (const QString& next : {languages + "/nameless.xml", QString()}) {
        ASSERT_TRUE(TInterfaceLanguage::Apply(languages + "/german.xml"));
        EXPECT_EQ(Child<QLabel>(&form, "SaveToFolderLabel")->text(), "Ausgabeordner:");
        ASSERT_TRUE(TInterfaceLanguage::Apply(next));
        EXPECT_EQ(Child<QLabel>(&form, "SaveToFolderLabel")->text(), "Output folder:") << next.toStdString();
        EXPECT_EQ(ACGlobal()->TM()->MiscString(54), nativeRestartText);
        // Apply stores the path it was given, including an empty one.
        EXPECT_EQ(Reg()->GetString("ActiveLanguage"), next);
    }
}

// The policy chosen in the options window shows beside the output folder and decides what the
// next conversion does with a result whose name is taken.
TEST_F(OptionsFormTest, ThePolicyChosenReachesTheNextConversion)
{
    const QString source = Folder("source");
    ASSERT_TRUE(UIFixtures::MakeFLAC(source + "/one.flac"));
    const struct
    {
        const char* Button;
        int ComboIndex;
        bool Converts;
    } cases[] = {{"SkipRadioButton", 1, false}, {"OverwriteRadioButton", 0, true}, {"AppendNumberRadioButton", 2, true}};
    for (const auto& policy : cases) {
        SCOPED_TRACE(policy.Button);
        // A separate output folder for each policy keeps the results apart. Each folder starts
        // with a one.mp3 whose text is known, so the checks can tell whether it was kept.
        const QString output = Folder(QString("out-%1").arg(policy.ComboIndex));
        ASSERT_TRUE(TestSupport::WriteFile(output + "/one.mp3", "an older file of the user"));
        TQAVMainForm form;
        auto* combo = Child<QComboBox>(&form, "EncodeToComboBox");
        combo->setCurrentIndex(combo->findText("MP3"));
        Child<QLineEdit>(&form, "SaveToFolderEdit")->setText(output);
        form.AddPaths({source + "/one.flac"});
        ASSERT_TRUE(UIFixtures::WaitForRows(form));

        TModalDriver driver;
        driver.Then([&](QWidget* AWindow) {
            Click(AWindow, policy.Button);
            Click(AWindow, "OKButton");
        });
        // After OK in the options window, the box beside the output folder shows the chosen
        // policy.
        form.OptionsActionExecute();
        EXPECT_EQ(Child<QComboBox>(&form, "ConflictComboBox")->currentIndex(), policy.ComboIndex);

        // When a conversion runs, the progress window opens first and is handed an empty step. The
        // dialog queued next is the one accepted.
        if (policy.Converts)
            driver.Then([](QWidget*) {}); // the progress window closes by itself
        driver.Then([](QWidget* AWindow) { qobject_cast<QDialog*>(AWindow)->accept(); });
        form.ConvertActionExecute();
        EXPECT_TRUE(driver.Done()) << driver.Seen().join(", ").toStdString();

        // Listed by name so the comparisons do not depend on directory order.
        QStringList results = QDir(output).entryList({"*.mp3"}, QDir::Files, QDir::Name);
        const bool oldKept = TestSupport::ReadFile(output + "/one.mp3") == "an older file of the user";
        // Overwrite leaves one file, now real MP3. Skip leaves one file with the old text. Append
        // number keeps the old file and adds a second MP3 whose name starts with "one".
        switch (policy.ComboIndex) {
        case 0:
            EXPECT_EQ(results, QStringList({"one.mp3"}));
            EXPECT_EQ(UIFixtures::ProbeCodec(output + "/one.mp3"), "mp3");
            break;
        case 1:
            EXPECT_EQ(results, QStringList({"one.mp3"}));
            EXPECT_TRUE(oldKept);
            break;
        default:
            ASSERT_EQ(results.size(), 2) << results.join(", ").toStdString();
            EXPECT_TRUE(oldKept);
            results.removeAll("one.mp3");
            EXPECT_TRUE(results.first().startsWith("one")) << results.first().toStdString();
            EXPECT_EQ(UIFixtures::ProbeCodec(output + '/' + results.first()), "mp3");
        }
    }
}

// Choosing in the box beside the output folder stores the policy as the options window does.
TEST_F(OptionsFormTest, ThePolicyBoxBesideTheOutputFolderStoresTheChoice)
{
    TQAVMainForm form;
    auto* box = Child<QComboBox>(&form, "ConflictComboBox");
    // Index 1 is skip, the stored value for a fresh setup.
    EXPECT_EQ(box->currentIndex(), 1) << "skip by default";
    // Key_Up moves the box from index 1 to 0. The policy is written at once, without any options
    // window.
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(Reg()->GetInteger("ConflictingFilename", -1), 0);
    TOptionsForm options;
    options.LoadSettings(*Reg());
    EXPECT_TRUE(Child<QRadioButton>(&options, "OverwriteRadioButton")->isChecked());
}

// The shipped German file reaches the texts the windows put together in code, not only the
// captions of their controls: switched to while the main window is open, and in windows opened
// afterwards.
TEST_F(OptionsFormTest, TheShippedGermanFileReachesTheTextsComposedInCode)
{
    const QString languages = UseProgramFolderWithLanguages();
    ASSERT_TRUE(QFile::copy(TestSupport::BuildDir() + "/Languages/de.xml", languages + "/de.xml"));
    TQAVMainForm form;
    form.show();
    // "{artst}" is a misspelled key. It makes the preview label report an unknown key, which must
    // come out in German.
    Child<QLineEdit>(&form, "NamingPatternEdit")->setText("{artst}");
    ASSERT_TRUE(TInterfaceLanguage::Apply(languages + "/de.xml"));

    // These windows are created after the switch, so they test texts built when a window is made.
    // The main window tests texts changed while it is open.
    TOptionsForm options(&form);
    TSmallProgressForm progress(&form);
    // The arguments 1 and 3 are expected to show as item 2 of 3, so the first number counts from
    // zero.
    progress.SetParams(1, 3, QString(), QString());
    progress.UpdateUI();
    TTranscodeSummaryForm summary(&form);
    // With details shown, the button offers to hide them, which is the text compared.
    summary.SetDetailsVisible(true);
    struct TCase
    {
        const char* What;
        QString Shown;
        QString Expected;
    };
    // Each Shown is read when the array is built. The section calls cut off the parts that vary:
    // the first four words of the hint, the tooltip up to its first comma, and the preview up to
    // its first "(".
    const TCase cases[] = {
        {"tree box", Child<QCheckBox>(&form, "KeepTreeCheckBox")->text(),
         "Ordnerstruktur hinzugefügter Ordner im Ausgabeordner beibehalten"},
        {"pattern hint", Child<QLineEdit>(&form, "NamingPatternEdit")->placeholderText().section(' ', 0, 3),
         "der Name der Quelle"},
        {"pattern keys", Child<QLineEdit>(&form, "NamingPatternEdit")->toolTip().section(',', 0, 0), "Schlüssel: {artist}"},
        {"pattern problem", Child<QLabel>(&form, "NamingPreviewLabel")->text().section('(', 0, 0),
         "Muster: unbekannter Schlüssel {artst} "},
        {"jobs", Child<QSpinBox>(&options, "JobsSpinBox")->specialValueText(), "Eine pro Kern"},
        {"item count", progress.findChild<QLabel*>("TextLabel")->text(), "Element 2 von 3"},
        {"details", Child<QPushButton>(&summary, "DetailsButton")->text(), "Details ausblenden"},
        {"path column", form.FileListModel()->headerData(TFileListModel::colPath, Qt::Horizontal, Qt::DisplayRole).toString(),
         "Pfad"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.Shown, c.Expected) << c.What;
}

} // namespace
