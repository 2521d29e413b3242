#pragma once

#include <QString>
#include <QStringList>

// Fills the printf-style placeholders of a language file's text ("%s", "%d", "%5.1s", ...) with
// AArguments in order; a placeholder without an argument becomes empty.
QString FillPlaceholders(const QString& AFormat, const QStringList& AArguments);
