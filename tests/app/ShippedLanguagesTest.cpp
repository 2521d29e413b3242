// Every language file shipped beside native.xml is complete: it has every window entry, component
// text, item line, column caption and numbered string of the English file, with the same
// placeholders in the same order. A text the English file gains later fails here, naming the
// file and the key, until each translation has it too.
#include "util/RTTranslationManagerUnit.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace TestSupport;

namespace {

// Every text of a language file under a key that names where it stands.
QMap<QString, QString> TextsByKey(const TRTTranslationManager& AManager)
{
    // The map is ordered by key, so the problems a translation gets are listed in key order,
    // whatever order its file uses.
    QMap<QString, QString> texts;
    for (const TRTForm& form : AManager.Forms()) {
        const QString formKey = "form " + form.Name;
        // The form's own key has an empty value, so a translation that lacks the whole form is
        // named once as "missing form TProbeForm", even when the form has no caption or hint. An
        // empty value has no placeholders, so this key can only ever be reported as missing.
        texts.insert(formKey, QString());
        // An empty caption or hint gets no key. The probe's hint="" therefore demands nothing of a
        // translation.
        if (!form.Caption.isEmpty())
            texts.insert(formKey + " caption", form.Caption);
        if (!form.Hint.isEmpty())
            texts.insert(formKey + " hint", form.Hint);
        for (const TRTComponent& component : form.Components) {
            const QString componentKey = formKey + " / " + component.Name;
            for (const TRTProperty& property : component.Collection)
                texts.insert(componentKey + " / " + property.Name, property.Value);
            for (int index = 0; index < component.Strings.size(); ++index)
                texts.insert(componentKey + QString(" / items[%1]").arg(index), component.Strings[index]);
            for (int index = 0; index < component.Columns.size(); ++index)
                texts.insert(componentKey + QString(" / columns[%1]").arg(index), component.Columns[index]);
        }
    }
    // Strings are keyed by category name and the string's index attribute, not by their position.
    // For example, index 5 of MiscStrings becomes "category MiscStrings / index 5".
    for (const TRTStringCategory& category : AManager.Strings())
        for (const TRTStringProperty& string : category.Strings)
            texts.insert(QString("category %1 / index %2").arg(category.Name).arg(string.Index), string.Value);
    return texts;
}

// Collects the letter after each % in order. "File %d of %d" gives "dd" and "D %s" gives "s". Only
// a lowercase letter directly after % counts, so "%1" or "%%" adds nothing, and the same letters
// in another order do not match.
QString Placeholders(const QString& AText)
{
    QString kinds;
    for (const QRegularExpressionMatch& match : QRegularExpression("%([a-z])").globalMatch(AText))
        kinds += match.captured(1);
    return kinds;
}

// What a translation lacks against the English file, one line per fault, each naming the file.
QStringList Problems(const TRTTranslationManager& ANative, const TRTTranslationManager& ATranslation)
{
    // Only the file name is used, so messages read "x.xml: …" whichever folder the file sits in.
    const QString file = QFileInfo(ATranslation.Filename()).fileName();
    QStringList problems;
    if (ATranslation.Language().isEmpty())
        problems << file + ": the metadata names no language";
    const QMap<QString, QString> translated = TextsByKey(ATranslation);
    const QMap<QString, QString> native = TextsByKey(ANative);
    // Only the English keys are walked. A key that exists only in the translation is never
    // reported.
    for (auto entry = native.cbegin(); entry != native.cend(); ++entry) {
        const auto found = translated.constFind(entry.key());
        // A missing key is reported as missing alone. Its placeholders are compared only when the
        // key is present.
        if (found == translated.cend())
            problems << file + ": missing " + entry.key();
        else if (Placeholders(found.value()) != Placeholders(entry.value()))
            problems << file + ": placeholders of " + entry.key() + " are \"" + Placeholders(found.value())
                            + "\", not \"" + Placeholders(entry.value()) + "\"";
    }
    return problems;
}

TRTTranslationManager Load(const QString& AFilename)
{
    TRTTranslationManager manager;
    // A failed load is recorded as a test failure but does not stop the test. The manager is still
    // returned and compared, so whatever it lacks is reported as missing keys too.
    EXPECT_TRUE(manager.LoadFromFile(AFilename)) << AFilename.toStdString() << manager.ErrorMessage().toStdString();
    return manager;
}

QString LanguagesFolder()
{
    return SourceDir() + "/resources/Languages/";
}

QStringList ShippedTranslations()
{
    // Sorting by name keeps the list in the order that the fixed list below expects.
    QStringList files = QDir(LanguagesFolder()).entryList({"*.xml"}, QDir::Files, QDir::Name);
    // The English file is the reference, so it is never checked against itself.
    files.removeAll("native.xml");
    return files;
}

TEST(ShippedLanguages, EveryTranslationHasEveryTextOfTheEnglishFile)
{
    const TRTTranslationManager native = Load(LanguagesFolder() + "native.xml");
    ASSERT_FALSE(native.Forms().empty());
    const QStringList files = ShippedTranslations();
    // The list is exact, so a newly shipped language file must be added here as well.
    EXPECT_EQ(files, QStringList({"de.xml", "es.xml", "fr.xml", "ru.xml"}));
    for (const QString& file : files) {
        // The system's locale finds a file by its name (TSystemLanguage).
        EXPECT_TRUE(QRegularExpression(R"(^[a-z]{2,3}(_[A-Z]{2})?\.xml$)").match(file).hasMatch()) << file.toStdString();
        // Each problem is its own failure, so one run names every gap of every file instead of
        // stopping at the first.
        for (const QString& problem : Problems(native, Load(LanguagesFolder() + file)))
            ADD_FAILURE() << problem.toStdString();
        // The build's Languages folder, which is installed, has the same file.
        EXPECT_EQ(ReadFile(BuildDir() + "/Languages/" + file), ReadFile(LanguagesFolder() + file)) << file.toStdString();
    }
}

// The check itself: each kind of gap in a translation is named with its file and key.
TEST(ShippedLanguages, AGapIsNamedWithItsFileAndKey)
{
    TRTTranslationManager native;
    ASSERT_TRUE(native.LoadFromText(R"(<language><metadata><name>English</name><author>a</author><language>English</language></metadata>
        <forms><form name="TProbeForm" caption="Probe" hint="">
          <objects><object name="OKButton"><attributes><Caption>OK</Caption></attributes></object>
                   <object name="ModeBox"><attributes><items><item>Fast</item><item>Slow</item></items></attributes></object>
          </objects></form></forms>
        <categories><category name="MiscStrings"><string index="4">File %d of %d</string>
                                                 <string index="5">Done</string></category></categories></language>)"));
    // Each translation shortens every text freely (for example "P" for "Probe") and differs from
    // the English file by exactly one gap. This shows that changed wording is never a problem.
    const struct
    {
        const char* Translation;
        const char* Problem;
    } cases[] = {
        {R"(<language><metadata><name>X</name><author>a</author><language>X</language></metadata>
            <forms><form name="TProbeForm" caption="P"><objects>
              <object name="OKButton"><attributes><Caption>O</Caption></attributes></object>
              <object name="ModeBox"><attributes><items><item>F</item><item>S</item></items></attributes></object>
            </objects></form></forms>
            <categories><category name="MiscStrings"><string index="4">D %d / %d</string></category></categories></language>)",
         "x.xml: missing category MiscStrings / index 5"},
        {R"(<language><metadata><name>X</name><author>a</author><language>X</language></metadata>
            <forms><form name="TProbeForm" caption="P"><objects>
              <object name="OKButton"><attributes><Caption>O</Caption></attributes></object>
              <object name="ModeBox"><attributes><items><item>F</item></items></attributes></object>
            </objects></form></forms>
            <categories><category name="MiscStrings"><string index="4">D %d / %d</string><string index="5">E</string></category></categories></language>)",
         "x.xml: missing form TProbeForm / ModeBox / items[1]"},
        {R"(<language><metadata><name>X</name><author>a</author><language>X</language></metadata>
            <forms><form name="TProbeForm" caption="P"><objects>
              <object name="OKButton"><attributes><Caption>O</Caption></attributes></object>
              <object name="ModeBox"><attributes><items><item>F</item><item>S</item></items></attributes></object>
            </objects></form></forms>
            <categories><category name="MiscStrings"><string index="4">D %s</string><string index="5">E</string></category></categories></language>)",
         "x.xml: placeholders of category MiscStrings / index 4 are \"s\", not \"dd\""},
    };
    // The same path is rewritten for each case, and the folder and file go away when the test
    // ends.
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath("x.xml");
    for (const auto& entry : cases) {
        ASSERT_TRUE(WriteFile(file, entry.Translation));
        const QStringList problems = Problems(native, Load(file));
        // The comparison is for exact equality, so any further problem beyond the expected one
        // fails the case.
        EXPECT_EQ(problems, QStringList({entry.Problem})) << problems.join('\n').toStdString();
    }
    // A file without windows and strings, and without a language name, is named for each.
    ASSERT_TRUE(WriteFile(file, "<language><metadata><name>X</name><author>a</author></metadata></language>"));
    // Almost every key is missing here, so the test looks only for one problem of each kind rather
    // than comparing the whole list.
    const QStringList problems = Problems(native, Load(file));
    for (const char* problem : {"x.xml: the metadata names no language", "x.xml: missing form TProbeForm",
                                "x.xml: missing form TProbeForm / OKButton / Caption",
                                "x.xml: missing category MiscStrings / index 4"})
        EXPECT_TRUE(problems.contains(problem)) << problem << "\n" << problems.join('\n').toStdString();
}

} // namespace
