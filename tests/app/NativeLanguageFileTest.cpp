// The English language file is the base every other language falls back on, so it must hold
// every window entry and every numbered string the program shows, with the placeholders the
// code fills in.
#include "engine/EncoderTypesUnit.h"
#include "engine/RunMessagesUnit.h"
#include "util/RTTranslationManagerUnit.h"
#include "support/TestSupport.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace TestSupport;

namespace {

// The file is loaded only once, through function-local statics, and shared by every test; the load
// result is still checked on each call, so a failed load shows up in every test that uses it.
const TRTTranslationManager& Native()
{
    static TRTTranslationManager manager;
    static const bool loaded = manager.LoadFromFile(SourceDir() + "/resources/Languages/native.xml");
    EXPECT_TRUE(loaded) << manager.ErrorMessage().toStdString();
    return manager;
}

// Returns null when either the category or the index is missing; callers assert on that before
// they read the value.
const TRTStringProperty* FindString(const QString& ACategory, int AIndex)
{
    const TRTStringCategory* category = Native().FindCategory(ACategory);
    return category ? category->Find(AIndex) : nullptr;
}

// The placeholders of a text in order: "%d of %s" gives "ds".
QString Placeholders(const QString& AText)
{
    // Only a '%' followed by a lowercase letter counts, so numbered forms such as "%1" are not
    // collected.
    QString kinds;
    QRegularExpressionMatchIterator matches = QRegularExpression("%([a-z])").globalMatch(AText);
    while (matches.hasNext())
        kinds += matches.next().captured(1);
    return kinds;
}

// One numbered string together with the placeholder letters its callers fill in, in order.
struct TNumberedString
{
    const char* Category;
    int Index;
    const char* Placeholders;
};

// Every numbered string the program shows and the arguments its callers pass.
const TNumberedString UsedStrings[] = {
    {"MiscStrings", 1, ""},   {"MiscStrings", 2, ""},    {"MiscStrings", 3, "ds"},  {"MiscStrings", 4, "dd"},
    {"MiscStrings", 5, "ss"}, {"MiscStrings", 6, "dd"},  {"MiscStrings", 7, ""},    {"MiscStrings", 8, ""},
    {"MiscStrings", 9, ""},   {"MiscStrings", 10, ""},   {"MiscStrings", 11, ""},   {"MiscStrings", 12, ""},
    {"MiscStrings", 13, ""},  {"MiscStrings", 14, ""},   {"MiscStrings", 15, ""},   {"MiscStrings", 16, ""},
    {"MiscStrings", 17, ""},  {"MiscStrings", 18, ""},   {"MiscStrings", 19, ""},   {"MiscStrings", 20, ""},
    {"MiscStrings", 21, ""},  {"MiscStrings", 24, ""},   {"MiscStrings", 25, ""},   {"MiscStrings", 26, ""},
    {"MiscStrings", 27, ""},  {"MiscStrings", 28, "d"},  {"MiscStrings", 29, "d"},  {"MiscStrings", 30, "d"},
    {"MiscStrings", 31, ""},  {"MiscStrings", 34, "d"},  {"MiscStrings", 35, "ss"}, {"MiscStrings", 36, "dd"},
    {"MiscStrings", 37, ""},  {"MiscStrings", 38, ""},   {"MiscStrings", 40, "d"},  {"MiscStrings", 41, ""},
    {"MiscStrings", 42, ""},  {"MiscStrings", 43, ""},   {"MiscStrings", 44, ""},   {"MiscStrings", 45, "dd"},
    {"MiscStrings", 46, ""},  {"MiscStrings", 47, ""},   {"MiscStrings", 48, ""},   {"MiscStrings", 49, ""},
    {"MiscStrings", 50, ""},  {"MiscStrings", 51, ""},   {"MiscStrings", 52, ""},   {"MiscStrings", 53, ""},
    {"MiscStrings", 54, ""},  {"MiscStrings", 55, ""},   {"MiscStrings", 56, ""},   {"MiscStrings", 57, ""},
    {"MiscStrings", 58, ""},  {"MiscStrings", 59, ""},   {"MiscStrings", 60, ""},   {"MiscStrings", 61, ""},
    {"MiscStrings", 62, ""},  {"MiscStrings", 63, ""},   {"MiscStrings", 64, ""},   {"MiscStrings", 65, ""},
    {"MiscStrings", 66, ""},  {"MiscStrings", 67, ""},   {"MiscStrings", 68, ""},   {"MiscStrings", 69, ""},
    {"MiscStrings", 70, ""},  {"MiscStrings", 71, "s"},
    {"MiscStrings", 72, ""},  {"MiscStrings", 73, "s"},  {"MiscStrings", 74, "d"},  {"MiscStrings", 75, "d"},
    {"MiscStrings", 76, ""},
    {"MiscStrings", 150, "d"}, {"MiscStrings", 151, "dd"}, {"MiscStrings", 152, ""},  {"MiscStrings", 153, "dd"},
    {"MiscStrings", 154, "s"}, {"MiscStrings", 155, "s"},  {"MiscStrings", 156, "s"}, {"MiscStrings", 157, "s"},
    {"MiscStrings", 158, ""},  {"MiscStrings", 159, "ss"}, {"MiscStrings", 160, ""},  {"MiscStrings", 161, ""},
    {"MiscStrings", 162, ""},
    {"MiscStrings", 170, ""},  {"MiscStrings", 171, "s"},  {"MiscStrings", 172, ""}, {"MiscStrings", 173, "ss"},
    {"MiscStrings", 174, ""},  {"MiscStrings", 175, "dd"}, {"MiscStrings", 176, ""}, {"MiscStrings", 177, ""},
    {"MiscStrings", 178, ""},  {"MiscStrings", 179, ""},   {"MiscStrings", 180, "s"}, {"MiscStrings", 181, "s"},
    {"MiscStrings", 182, ""},  {"MiscStrings", 183, "ss"}, {"MiscStrings", 184, ""}, {"MiscStrings", 185, ""},
    {"MiscStrings", 186, "s"}, {"MiscStrings", 187, ""},   {"MiscStrings", 188, ""},
    {"MiscStrings", 189, "dd"}, {"MiscStrings", 190, "d"},   {"MiscStrings", 191, "s"}, {"MiscStrings", 192, ""},
    {"MPEGA", 1, ""},  {"MPEGA", 2, ""},   {"MPEGA", 3, ""},   {"MPEGA", 4, ""},   {"MPEGA", 5, ""},
    {"MPEGA", 9, "d"}, {"MPEGA", 12, ""},  {"MPEGA", 15, "dd"}, {"MPEGA", 16, ""}, {"MPEGA", 17, "d"},
    {"MPEGA", 25, "d"}, {"MPEGA", 26, ""}, {"MPEGA", 27, ""},  {"MPEGA", 28, ""},  {"MPEGA", 29, "dd"},
    {"MPEGA", 30, ""}, {"MPEGA", 34, ""},  {"MPEGA", 35, ""},  {"MPEGA", 36, ""},
    {"Properties", 1, ""}, {"Properties", 2, ""}, {"Properties", 3, ""}, {"Properties", 4, ""},
    {"Properties", 5, ""}, {"Properties", 6, ""}, {"Properties", 7, ""}, {"Properties", 8, ""},
    {"Properties", 9, ""}, {"Properties", 10, ""}, {"Properties", 11, ""}, {"Properties", 12, ""},
    {"Properties", 13, "d"}, {"Properties", 14, "ss"}, {"Properties", 15, "s"}, {"Properties", 16, "ss"},
    {"Properties", 17, "s"}, {"Properties", 18, "ssddd"},
    {"Formats", 1, ""}, {"Formats", 2, ""}, {"Formats", 3, ""}, {"Formats", 6, ""}, {"Formats", 7, ""},
    {"Formats", 8, ""}, {"Formats", 10, ""}, {"Formats", 12, ""}, {"Formats", 13, ""},
};

TEST(NativeLanguageFile, HoldsEveryUsedStringWithItsPlaceholders)
{
    // Every listed string must exist, must not be blank after trimming, and must carry the same
    // placeholders in the same order, so a text that swaps %d and %s fails.
    for (const TNumberedString& used : UsedStrings) {
        const TRTStringProperty* string = FindString(used.Category, used.Index);
        ASSERT_NE(string, nullptr) << used.Category << ' ' << used.Index;
        EXPECT_FALSE(string->Value.trimmed().isEmpty()) << used.Category << ' ' << used.Index;
        EXPECT_EQ(Placeholders(string->Value), used.Placeholders) << used.Category << ' ' << used.Index << ": "
                                                                  << string->Value.toStdString();
    }
}

TEST(NativeLanguageFile, MiscStringsRunWithoutGapsAndEveryIndexIsUnique)
{
    // 22, 23, 32, 33 and 39 are missing from UsedStrings, yet this loop still requires every index
    // from 1 to 76 to be present.
    for (int index = 1; index <= 76; ++index)
        EXPECT_NE(FindString("MiscStrings", index), nullptr) << index;
    // The seen set is rebuilt for each category, so the same index may appear in different
    // categories but never twice within one; negative indices are rejected.
    for (const TRTStringCategory& category : Native().Strings()) {
        QSet<int> seen;
        for (const TRTStringProperty& string : category.Strings) {
            EXPECT_GE(string.Index, 0) << category.Name.toStdString();
            EXPECT_FALSE(seen.contains(string.Index)) << category.Name.toStdString() << ' ' << string.Index;
            seen.insert(string.Index);
        }
    }
}

TEST(NativeLanguageFile, DescriptionWordsAreTheEncoderSettingsWords)
{
    const char* const words[] = {"Variable bitrate", "Constant bitrate", "normalize volume (track)",
                                 "normalize volume (album)", "Fast mode", "High quality", "channels",
                                 "quality", "Compression", "normalize volume"};
    // words[offset] belongs to MiscStrings 56 + offset: offset 0 is 56 "Variable bitrate" and
    // offset 9 is 65 "normalize volume".
    for (int offset = 0; offset < 10; ++offset)
        EXPECT_EQ(FindString("MiscStrings", 56 + offset)->Value, words[offset]);
}

TEST(NativeLanguageFile, ReportLabelsAreNumberedInDocumentOrder)
{
    const TRTStringCategory* labels = Native().FindCategory("MP3AXSL");
    ASSERT_NE(labels, nullptr);
    ASSERT_GE(labels->Strings.size(), 20u);
    // Each label's index must equal its position, starting at 0, so the file's order and its
    // numbering agree across at least 20 labels.
    for (size_t position = 0; position < labels->Strings.size(); ++position)
        EXPECT_EQ(labels->Strings[position].Index, int(position));
}

TEST(NativeLanguageFile, HasAnEntryForEveryWindow)
{
    // Each window's class name with its expected English caption; TTagExaminerFrame is expected to
    // have an empty caption.
    const struct
    {
        const char* Name;
        const char* Caption;
    } windows[] = {
        {"TQAVMainForm", "Telvane Audio Converter"},
        {"TTranscodeProgressForm", "Please wait. Transcoding files."},
        {"TSmallProgressForm", "Working..."},
        {"TPrecheckForm", "Conversion Warning"},
        {"TTranscodeSummaryForm", "Conversion Results"},
        {"TMP3SettingsForm", "MP3 Encoding Options"},
        {"TFLACSettingsForm", "FLAC Encoding Options"},
        {"TOggSettingsForm", "Ogg Vorbis Encoding Options"},
        {"TMPCSettingsForm", "MPC Encoding Options"},
        {"TWAVPackSettingsForm", "WavPack Encoding Options"},
        {"TAACSettingsForm", "AAC Encoding Options"},
        {"TWMASettingsForm", "WMA Encoding Options"},
        {"TOpusSettingsForm", "Opus Encoding Options"},
        {"TAddFolderForm", "Add Folders"},
        {"TBrowseForFolderForm", "Browse For Folder"},
        {"TMPEGAnalyzeForm", "MP3 Analyzer"},
        {"TFilePropertiesForm", "Properties"},
        {"TTagExaminerFrame", ""},
        {"TOptionsForm", "Options"},
        {"TSaveWizardTemplateDialogForm", "Select Language"},
        {"TUpdateCheckForm", "Update Check - Telvane Audio Converter"},
        {"TProxyForm", "Proxy Options"},
    };
    for (const auto& window : windows) {
        const TRTForm* form = Native().FindForm(window.Name);
        ASSERT_NE(form, nullptr) << window.Name;
        EXPECT_EQ(form->Caption, window.Caption) << window.Name;
        // Each form must list components, and component names must be unique within that form.
        EXPECT_FALSE(form->Components.empty()) << window.Name;
        QSet<QString> names;
        for (const TRTComponent& component : form->Components) {
            EXPECT_FALSE(names.contains(component.Name)) << window.Name << '.' << component.Name.toStdString();
            names.insert(component.Name);
        }
    }
    // The main window's FileList must name its ten column headings in this exact order.
    const TRTForm* main = Native().FindForm("TQAVMainForm");
    const auto fileList = std::find_if(main->Components.begin(), main->Components.end(),
                                       [](const TRTComponent& component) { return component.Name == "FileList"; });
    ASSERT_NE(fileList, main->Components.end());
    EXPECT_EQ(fileList->Columns, QStringList({"Filename", "Artist", "Title", "Album", "Length", "Bitrate", "Size", "Format", "Status", "Path"}));
}

// Every "MiscString(12)"-style call in the program's sources names a string the file holds.
TEST(NativeLanguageFile, HoldsEveryStringTheSourcesAskFor)
{
    // Maps each lookup function used in the sources to the category it reads from.
    const struct
    {
        const char* Function;
        const char* Category;
    } lookups[] = {{"MiscString", "MiscStrings"}, {"MPEGAString", "MPEGA"}, {"PropString", "Properties"},
                   {"FormatString", "Formats"}};
    int calls = 0;
    // Scans .cpp and .h files recursively under each listed source folder.
    for (const char* folder : {"app", "engine", "ui", "analyser", "tagtransfer", "taglib"}) {
        QDirIterator files(SourceDir() + '/' + folder, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QString text = QString::fromUtf8(ReadFile(path));
            for (const auto& lookup : lookups) {
                // Only calls with a literal integer argument match, and \b keeps longer names
                // ending in the function name out; calls that pass a variable are not checked.
                QRegularExpressionMatchIterator matches =
                    QRegularExpression(QString(R"(\b%1\((\d+)\))").arg(lookup.Function)).globalMatch(text);
                while (matches.hasNext()) {
                    const int index = matches.next().captured(1).toInt();
                    ++calls;
                    EXPECT_NE(FindString(lookup.Category, index), nullptr) << path.toStdString() << ": " << lookup.Function
                                                                           << '(' << index << ')';
                }
            }
        }
    }
    // The number of calls found is recorded in the test output, so a scan that found no calls can
    // be seen there.
    RecordProperty("LookupsChecked", calls);
}

// A conversion's records read as the English file words them, and in the language loaded after
// it; without a language they are English again.
TEST(NativeLanguageFile, RunRecordsFollowTheLoadedLanguage)
{
    // The inner lambda holds a reference to the file and returns an empty string for a missing
    // index; the file must stay alive while the lookup is loaded, which is why the test loads an
    // empty lookup before german goes out of scope.
    const auto lookup = [](const TRTTranslationManager& AFile) {
        return [&AFile](int AIndex) {
            const TRTStringCategory* category = AFile.FindCategory("MiscStrings");
            const TRTStringProperty* string = category ? category->Find(AIndex) : nullptr;
            return string ? string->Value : QString();
        };
    };
    // Sample values for messages that take placeholders.
    const QStringList arguments = {"7", "2"};
    TRunMessages::Load(lookup(Native()));
    // Steps through every message from rmUnexpectedError to rmConversionStopped as consecutive
    // values; with the English file loaded, each text must equal the built-in English wording.
    for (int message = rmUnexpectedError; message <= rmConversionStopped; ++message)
        EXPECT_EQ(TRunMessages::Text(TRunMessage(message), arguments), TRunMessages::English(TRunMessage(message), arguments))
            << "MiscStrings " << TRunMessages::Index(TRunMessage(message));

    TRTTranslationManager german;
    ASSERT_TRUE(german.LoadFromFile(SourceDir() + "/resources/Languages/de.xml"));
    TRunMessages::Load(lookup(german));
    // The German text with its two placeholders filled from "6" and "2".
    EXPECT_EQ(TRunMessages::Text(rmDownMixedToStereo, {"6", "2"}),
              "auf Stereo heruntergemischt: die Quelle hat 6 Kanäle, der Encoder nimmt höchstens 2");
    // A known English phrase maps to its German wording, while an unknown phrase comes back
    // unchanged.
    EXPECT_EQ(TRunMessages::Translated("the result's audio differs from its source's (lossless check failed)"),
              "das Audio des Ergebnisses weicht von dem der Quelle ab (Prüfung auf Verlustfreiheit fehlgeschlagen)");
    EXPECT_EQ(TRunMessages::Translated("a tool's own words"), "a tool's own words");
    // The cancellation reason also follows the loaded language.
    EXPECT_EQ(CancelledReason(), "die Konvertierung wurde abgebrochen");
    // An empty lookup brings back the built-in English texts.
    TRunMessages::Load({});
    EXPECT_EQ(TRunMessages::Text(rmTagsNotWritten, {"picture 1"}), "tags not written: picture 1");
}

} // namespace
