/*
 * Fills placeholders by splicing text: the text between matches is copied unchanged and each match
 * is replaced by the next argument, so width and precision such as "%5.1s" are matched but never
 * applied.
 */
#include "util/PlaceholderTextUnit.h"

#include <QRegularExpression>

QString FillPlaceholders(const QString& AFormat, const QStringList& AArguments)
{
    static const QRegularExpression placeholder("%[-0-9.]*[sd]");
    QString result;
    qsizetype position = 0;
    int argument = 0;
    for (auto match = placeholder.globalMatch(AFormat); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        result += AFormat.mid(position, found.capturedStart() - position);
        result += AArguments.value(argument++);
        position = found.capturedEnd();
    }
    return result + AFormat.mid(position);
}
