/*
 * Resolves interface texts through two translation managers, one for the native file and one for
 * the chosen language, asking the language manager first. LoadTranslation fills both, replacing
 * any language loaded before, and then runs every handler registered with
 * AddLanguageLoadedHandler. A handler registered after a load runs at once as well. String lookups
 * fall back to the native category for indexes the language lacks.
 */
#include "util/ACTranslationUnit.h"

#include "util/JournalUnit.h"

#include <QFileInfo>

#include <stdexcept>

namespace {

// Returned only when the native category exists but also lacks the index.
const QString NotFoundText = "<not found>";

} // namespace

TACTranslationEngine::TACTranslationEngine()
    : FNativeManager(std::make_unique<TRTTranslationManager>()),
      FLanguageManager(std::make_unique<TRTTranslationManager>())
{
}

TACTranslationEngine::~TACTranslationEngine() = default;

void TACTranslationEngine::LoadTranslation(const QString& ANativeFile, const QString& ALanguageFile)
{
    WriteLog("Native: " + ANativeFile, elInformation);
    WriteLog("LanguageFile: " + ALanguageFile, elInformation);
    // A missing native file throws before either manager changes; a native file that exists but
    // cannot be read is only logged.
    if (!QFileInfo::exists(ANativeFile))
        throw std::runtime_error(QString("File not found: %1").arg(ANativeFile).toStdString());
    WriteLog("Before load native", elInformation);
    if (!FNativeManager->LoadFromFile(ANativeFile))
        WriteLog("Native language file not read: " + FNativeManager->ErrorMessage(), elError);
    WriteLog("After load native", elInformation);
    // A language loaded before (the program switches languages while running) gives way
    // wholly, also to the native texts alone.
    FLanguageManager = std::make_unique<TRTTranslationManager>();
    // An empty or missing language file leaves the fresh, empty manager, so lookups give the
    // native texts alone.
    if (!ALanguageFile.isEmpty() && QFileInfo::exists(ALanguageFile)
        && !FLanguageManager->LoadFromFile(ALanguageFile))
        WriteLog("Language file not read: " + FLanguageManager->ErrorMessage(), elWarning);
    FLoaded = true;
    // Handlers run in the order they were registered, after every load.
    for (const auto& handler : FLoadedHandlers)
        handler();
}

void TACTranslationEngine::AddLanguageLoadedHandler(std::function<void()> AHandler)
{
    FLoadedHandlers.push_back(std::move(AHandler));
    // A handler added after a load is called at once, so it does not wait for the next language
    // change.
    if (FLoaded)
        FLoadedHandlers.back()();
}

const TRTForm* TACTranslationEngine::FindForm(const QString& AFormName) const
{
    // The whole window entry comes from one file: the language file when it has one.
    if (const TRTForm* form = FLanguageManager->FindForm(AFormName))
        return form;
    return FNativeManager->FindForm(AFormName);
}

const TRTStringCategory* TACTranslationEngine::FindCategory(const QString& ACategoryName) const
{
    if (const TRTStringCategory* category = FLanguageManager->FindCategory(ACategoryName))
        return category;
    return FNativeManager->FindCategory(ACategoryName);
}

QString TACTranslationEngine::GetString(const QString& ACategoryName, int AIndex) const
{
    const TRTStringCategory* category = FindCategory(ACategoryName);
    if (!category)
        return QString();
    // If the language's "Formats" category lacks index 4, the native category's index 4 is
    // returned, and "<not found>" when the native one lacks it too; a category found in neither
    // file gives an empty string.
    if (const TRTStringProperty* string = category->Find(AIndex))
        return string->Value;
    const TRTStringCategory* native = FNativeManager->FindCategory(ACategoryName);
    if (!native)
        return QString();
    const TRTStringProperty* string = native->Find(AIndex);
    return string ? string->Value : NotFoundText;
}

QString TACTranslationEngine::MiscString(int AIndex) const
{
    return GetString("MiscStrings", AIndex);
}

QString TACTranslationEngine::MPEGAString(int AIndex) const
{
    return GetString("MPEGA", AIndex);
}

QString TACTranslationEngine::PropString(int AIndex) const
{
    return GetString("Properties", AIndex);
}

QString TACTranslationEngine::FormatString(int AIndex) const
{
    return GetString("Formats", AIndex);
}

int TACTranslationEngine::StringCount(const QString& ACategoryName) const
{
    const TRTStringCategory* category = FindCategory(ACategoryName);
    // Counts only the one category FindCategory picks, without merging native strings; -1 when no
    // file has the category.
    return category ? int(category->Strings.size()) : -1;
}

QString TACTranslationEngine::GetStringByIndex(const QString& ACategoryName, int AIndex) const
{
    const TRTStringCategory* category = FindCategory(ACategoryName);
    // AIndex is a position in Strings rather than a string's index; positions out of range give an
    // empty string.
    if (!category || AIndex < 0 || AIndex >= int(category->Strings.size()))
        return QString();
    return category->Strings[AIndex].Value;
}
