/*
 * Finds the language file chosen in the settings and reads a language file's display name with
 * QDomDocument, by walking to a fixed element position in its XML.
 */
#include "util/LanguageManagerUnit.h"

#include "util/ACGlobalUnit.h"
#include "util/ACRegistryUnit.h"

#include <QDomDocument>
#include <QFile>

QString TLanguageManager::GetLanguageFile()
{
    // Without a global object (ACGlobal() null) the result is an empty text.
    return ACGlobal() ? ACGlobal()->Reg()->GetString("ActiveLanguage") : QString();
}

QString TLanguageManager::GetActiveLanguage(const QString& AFilename)
{
    QFile file(AFilename);
    QDomDocument document;
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
        return QString();
    QDomElement element = document.documentElement().firstChildElement().firstChildElement();
    // The walk stops at the first null element, so a first element with fewer than three children
    // gives an empty text.
    for (int step = 0; step < 2 && !element.isNull(); ++step)
        element = element.nextSiblingElement();
    return element.isNull() ? QString() : element.text();
}
