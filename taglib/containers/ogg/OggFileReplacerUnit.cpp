/*
 * Rewrites an Ogg file through a replacement file: Replace opens the original for reading, creates
 * the temporary file, hands both to the writer and commits the result over the original. CopyRange
 * and WriteAll are the writer's helpers, raising EOSKTagLibraryError on any short read or write.
 */
#include "taglib/containers/ogg/OggFileReplacerUnit.h"

#include "taglib/model/OSKReplacementFileUnit.h"
#include "taglib/model/OSKTagLibraryErrorUnit.h"

#include <QFileInfo>

#include <cstdio>

namespace {

EOSKTagLibraryError WriteError(const QString& AFilename, const QString& AReason)
{
    return EOSKTagLibraryError(QString("Error writing OGG file %1: %2").arg(AFilename, AReason));
}

} // namespace

QString TOggFileReplacer::TemporaryName(const QString& AFilename)
{
    // Example: "a.ogg" becomes "a.ogg~"; a name of 256 characters or more keeps its length, with
    // its last character replaced.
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
    // Example: AFrom 100, ATo -1 and a source of 1000 bytes copy 900 bytes in one read.
    const qint64 end = ATo < 0 ? ASource.size() : ATo;
    if (AFrom > end || !ASource.seek(AFrom))
        throw WriteError(ASource.fileName(), "the file changed while it was rewritten");
    // Copied in 1 MiB pieces, so a large file is never held whole in memory.
    constexpr qint64 Chunk = 1 << 20;
    for (qint64 left = end - AFrom; left > 0;) {
        const QByteArray bytes = ASource.read(std::min(left, Chunk));
        // A read giving nothing before the range is done means the source became shorter.
        if (bytes.isEmpty())
            throw WriteError(ASource.fileName(), "the file ends early");
        WriteAll(ATarget, bytes);
        left -= bytes.size();
    }
}

void TOggFileReplacer::Replace(const QString& AFilename, bool AModifyTime, const TWriter& AWriter,
                               const QStringList& AMeantTags)
{
    QFile source(AFilename);
    if (!source.open(QIODevice::ReadOnly))
        throw EOSKTagLibraryError(QString("Cannot open %1: %2").arg(AFilename, source.errorString()));
    const QString temporary = TemporaryName(AFilename);
    TOSKReplacementFile target(AFilename, temporary);
    if (!target.Create())
        throw WriteError(temporary, target.errorString());
    target.SetMeantTags(AMeantTags);
    // An exception from the writer leaves here before the commit, so the original is not replaced.
    AWriter(source, target);
    // The source is closed before the commit replaces it.
    source.close();
    // One rename replaces the original, so that there is never a moment without the file.
    if (!target.Commit(QFile::permissions(AFilename) | QFileDevice::WriteOwner,
                       AModifyTime ? QDateTime() : QFileInfo(AFilename).lastModified()))
        throw WriteError(AFilename, target.errorString());
}
