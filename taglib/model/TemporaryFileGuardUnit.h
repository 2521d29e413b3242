#pragma once

#include <QFile>
#include <QString>

// Removes a rewrite's temporary file when the rewrite ends early (an error, an exception), unless
// the file was handed on to replace the original.
class TTemporaryFileGuard
{
public:
    explicit TTemporaryFileGuard(const QString& AFilename) : FFilename(AFilename) {}
    ~TTemporaryFileGuard()
    {
        if (!FReleased)
            QFile::remove(FFilename);
    }
    TTemporaryFileGuard(const TTemporaryFileGuard&) = delete;
    TTemporaryFileGuard& operator=(const TTemporaryFileGuard&) = delete;

    void Release() { FReleased = true; }

private:
    QString FFilename;
    bool FReleased = false;
};
