/*
 * Classifies the update service's reply. The body is decoded as UTF-8 and trimmed, then rejected
 * if any check fails, and otherwise compared with the no-updates text.
 */
#include "util/UpdateAnswerUnit.h"

#include <QStringDecoder>

namespace {

const QString NoUpdatesText = "No updates found.";
constexpr qsizetype MaximumAnswerLength = 1000;

bool IsPlainText(const QString& AText)
{
    for (const QChar character : AText) {
        // Tabs and line breaks are controls but also white space, so a multi-line answer still
        // passes.
        if (character.category() == QChar::Other_Control && !character.isSpace())
            return false;
    }
    return true;
}

} // namespace

TUpdateAnswer TUpdateAnswer::Parse(const QByteArray& ABody)
{
    TUpdateAnswer answer;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = QString(decoder(ABody)).trimmed();
    if (decoder.hasError() || text.isEmpty() || text.size() > MaximumAnswerLength || !IsPlainText(text)
        || text.startsWith('<'))
        return answer;
    answer.FText = text;
    answer.FKind = text.compare(NoUpdatesText, Qt::CaseInsensitive) == 0 ? uaNoUpdates : uaUpdateAvailable;
    return answer;
}
