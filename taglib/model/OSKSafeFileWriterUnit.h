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
};
