#include "taglib/containers/ogg/OggFileReplacerUnit.h"

#include "taglib/model/OSKTagLibraryErrorUnit.h"

#include <QFileInfo>

#include <cstdio>

namespace {

// Removes the temporary file unless the rename took it.
class TTemporaryFile
{
public:
    explicit TTemporaryFile(QString AName) : FName(std::move(AName)) {}
    ~TTemporaryFile()
    {
        if (!FReleased)
            QFile::remove(FName);
    }
    void Release() { FReleased = true; }

private:
    QString FName;
    bool FReleased = false;
};

EOSKTagLibraryError WriteError(const QString& AFilename, const QString& AReason)
{
    return EOSKTagLibraryError(QString("Error writing OGG file %1: %2").arg(AFilename, AReason));
}

} // namespace

QString TOggFileReplacer::TemporaryName(const QString& AFilename)
{
    if (AFilename.length() < 256)
        return AFilename + "~";
    return AFilename.left(AFilename.length() - 1) + "~";
}

void TOggFileReplacer::WriteAll(QFile& ATarget, const QByteArray& ABytes)
{
    if (ATarget.write(ABytes) != ABytes.size())
        throw WriteError(ATarget.fileName(), ATarget.errorString());
}

void TOggFileReplacer::CopyRange(QFile& ASource, qint64 AFrom, qint64 ATo, QFile& ATarget)
{
    const qint64 end = ATo < 0 ? ASource.size() : ATo;
    if (AFrom > end || !ASource.seek(AFrom))
        throw WriteError(ASource.fileName(), "the file changed while it was rewritten");
    constexpr qint64 Chunk = 1 << 20;
    for (qint64 left = end - AFrom; left > 0;) {
        const QByteArray bytes = ASource.read(std::min(left, Chunk));
        if (bytes.isEmpty())
            throw WriteError(ASource.fileName(), "the file ends early");
        WriteAll(ATarget, bytes);
        left -= bytes.size();
    }
}

void TOggFileReplacer::Replace(const QString& AFilename, bool AModifyTime, const TWriter& AWriter)
{
    QFile source(AFilename);
    if (!source.open(QIODevice::ReadOnly))
        throw EOSKTagLibraryError(QString("Cannot open %1: %2").arg(AFilename, source.errorString()));
    const QString temporary = TemporaryName(AFilename);
    TTemporaryFile guard(temporary);
    QFile target(temporary);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw WriteError(temporary, target.errorString());
    AWriter(source, target);
    if (!target.flush())
        throw WriteError(temporary, target.errorString());
    if (!AModifyTime)
        target.setFileTime(QFileInfo(AFilename).lastModified(), QFileDevice::FileModificationTime);
    target.close();
    source.close();
    QFile::setPermissions(temporary, QFile::permissions(AFilename) | QFileDevice::WriteOwner);
    // One rename replaces the original, so that there is never a moment without the file.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(AFilename).constData()) != 0)
        throw EOSKTagLibraryError(QString("Error writing OGG file %1").arg(AFilename));
    guard.Release();
}
