#pragma once

#include <QByteArray>
#include <QString>

// The one place where the tag library writes files: the bytes go to a temporary file next to the
// target, which replaces the target only when it was written completely. On failure the target
// is left as it was and an exception with a readable message is thrown.
class TOSKSafeFileWriter
{
public:
    TOSKSafeFileWriter() = delete;

    static void WriteFile(const QString& AFilename, const QByteArray& AData);
    // Creates AFilename as a new file of this user only (mode 0600) and writes AData into it. An
    // existing file or link of that name makes it fail: it never follows a link, so a name
    // planted by someone else cannot redirect the bytes. A partly written file is removed.
    static void WriteNewFile(const QString& AFilename, const QByteArray& AData);
};
