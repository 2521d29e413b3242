#pragma once

#include "util/RTTranslationManagerUnit.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QObject;

// The translation engine: the native language file ("native.xml", complete) and an optional
// language file that overrides whatever it contains. Windows are translated by object name;
// numbered strings are looked up by category and index.
class TACTranslationEngine
{
public:
    TACTranslationEngine();
    ~TACTranslationEngine();

    // Throws std::runtime_error("File not found: <name>") when the native file is missing; a
    // missing language file leaves the native texts alone in force.
    void LoadTranslation(const QString& ANativeFile, const QString& ALanguageFile);
    bool Loaded() const { return FLoaded; }

    // Sets the window's title and tool tip and the texts of its named children from the entry
    // named after the window's object name. These three set widget texts, so they are defined
    // above the ground, in ui/WidgetTextAccessUnit.cpp.
    void Translate(QObject* AComponent) const;
    // As Translate with the entry AFormName, leaving the window's own title and tool tip alone.
    void TranslateByName(QObject* AComponent, const QString& AFormName) const;
    // Only the column captions of AComponent's children, from the entry AFormName.
    void TranslateColumnsByName(QObject* AComponent, const QString& AFormName) const;

    QString MiscString(int AIndex) const;
    QString MPEGAString(int AIndex) const;
    QString PropString(int AIndex) const;
    QString FormatString(int AIndex) const;
    QString GetString(const QString& ACategoryName, int AIndex) const;
    // Number of strings of a category (language file first), -1 when neither file has it.
    int StringCount(const QString& ACategoryName) const;
    // The string at position AIndex (0-based, document order); empty when absent.
    QString GetStringByIndex(const QString& ACategoryName, int AIndex) const;

    const TRTTranslationManager& NativeManager() const { return *FNativeManager; }
    const TRTTranslationManager& LanguageManager() const { return *FLanguageManager; }

    // AHandler runs after every language load, and at once when a language is loaded already.
    // Parts of the program that keep translated texts of their own refresh them here.
    void AddLanguageLoadedHandler(std::function<void()> AHandler);

private:
    enum class TFormScope { WholeWindow, ChildrenOnly, ColumnsOnly };
    void TranslateForm(QObject* AComponent, const QString& AFormName, TFormScope AScope) const;
    const TRTForm* FindForm(const QString& AFormName) const;
    const TRTStringCategory* FindCategory(const QString& ACategoryName) const;

    bool FLoaded = false;
    std::unique_ptr<TRTTranslationManager> FNativeManager;
    std::unique_ptr<TRTTranslationManager> FLanguageManager;
    std::vector<std::function<void()>> FLoadedHandlers;
};
