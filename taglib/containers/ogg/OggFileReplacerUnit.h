#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>

// Rewrites a file through a temporary file next to it ("name~", or for names of 256 characters
// or more the name with its last character replaced by "~"): the writer fills the temporary file,
// which then replaces the original with one rename, taking its permissions (made writable for
// the owner: a read-only file is rewritten, as the user asked for it) and, unless the file's time
// is to change, its last-write time. On any error the temporary file is removed, the original is
// left byte for byte as it was, and EOSKTagLibraryError is raised.
class TOggFileReplacer
{
public:
    TOggFileReplacer() = delete;

    using TWriter = std::function<void(QFile& ASource, QFile& ATarget)>;
    static QString TemporaryName(const QString& AFilename);
    // AMeantTags: the tag entries the new file must hold when it is read back (TOSKRewriteReadBack).
    static void Replace(const QString& AFilename, bool AModifyTime, const TWriter& AWriter,
                        const QStringList& AMeantTags = {});
    // Copies the source's bytes from AFrom to ATo (or to its end when ATo is negative) to the target.
    static void CopyRange(QFile& ASource, qint64 AFrom, qint64 ATo, QFile& ATarget);
    static void WriteAll(QFile& ATarget, const QByteArray& ABytes);
};
