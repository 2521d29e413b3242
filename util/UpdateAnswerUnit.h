#pragma once

#include <QByteArray>
#include <QString>

// The update service's answer: a short line of plain text. "No updates found." (any case, any
// white space around it) means there is none; any other text tells of a newer version and is
// shown to the user as it stands.
class TUpdateAnswer
{
public:
    enum TKind { uaFailed, uaNoUpdates, uaUpdateAvailable };

    // An empty body, or one that is not such a text (not UTF-8, control characters, markup such
    // as a portal's HTML page, or longer than a message can show), counts as a failed check.
    static TUpdateAnswer Parse(const QByteArray& ABody);

    TKind Kind() const { return FKind; }
    // The trimmed text; empty for a failed check.
    QString Text() const { return FText; }

private:
    TKind FKind = uaFailed;
    QString FText;
};
