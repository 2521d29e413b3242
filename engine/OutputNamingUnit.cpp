/*
 * Works out the temporary and final names of a conversion's files and moves finished results into
 * place. Names are built from new GUIDs and from extension edits that touch only the part after
 * the file name's last dot. MoveFile first tries a plain rename, replacing or no-replace as asked.
 * A cross-device error (EXDEV) makes it fall back to CopyAcross, which copies the data and removes
 * the source. Whichever path succeeded, the result then gets the user's new-file mode from
 * NewFileMode.
 */
#include "engine/OutputNamingUnit.h"

#include "util/OSKClassHelperUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString WithSlash(const QString& AFolder)
{
    return AFolder.endsWith('/') ? AFolder : AFolder + '/';
}

QString SystemError(int AError)
{
    return QString::fromLocal8Bit(std::strerror(AError));
}

// Copies the whole of ASource into ATarget; false with AError on a read or write failure.
bool CopyContents(QFile& ASource, QFileDevice& ATarget, QString& AError)
{
    // One buffer is reused for 1 MiB reads, so memory stays bounded whatever the file size.
    QByteArray block;
    while (!ASource.atEnd()) {
        block = ASource.read(1 << 20);
        // An empty read counts as a failure only when the file reports an error, so a short last
        // block still gets written.
        if (block.isEmpty() && ASource.error() != QFileDevice::NoError) {
            AError = ASource.errorString();
            return false;
        }
        if (ATarget.write(block) != block.size()) {
            AError = ATarget.errorString();
            return false;
        }
    }
    return true;
}

// A rename that never replaces an existing file.
int RenameNoReplace(const QByteArray& AFrom, const QByteArray& ATo)
{
    // RENAME_NOREPLACE makes the check for an existing target and the rename one step, so a file
    // that appears in between is not overwritten.
    if (::renameat2(AT_FDCWD, AFrom.constData(), AT_FDCWD, ATo.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // Only "not supported" errors lead to the fallback; EEXIST and the others, including EXDEV, go
    // back to the caller as they are.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // File systems without the no-replace rename: a hard link fails on an existing name too.
    if (::link(AFrom.constData(), ATo.constData()) != 0)
        return errno;
    ::unlink(AFrom.constData());
    // Once the link exists, the target holds the data, so the move counts as done even if removing
    // the old name fails.
    return 0;
}

// Across file systems: the copy is completed under a temporary name in the target folder and
// only then takes the final name.
bool CopyAcross(const QString& AFrom, const QString& ATo, bool AReplace, QString& AError)
{
    // Only the source is opened here; on any failure below it stays in place.
    QFile source(AFrom);
    if (!source.open(QIODevice::ReadOnly)) {
        AError = source.errorString();
        return false;
    }
    if (AReplace) {
        // QSaveFile writes to a temporary file beside ATo, and only commit() renames it over ATo,
        // so an interrupted copy never leaves ATo half written.
        QSaveFile target(ATo);
        if (!target.open(QIODevice::WriteOnly) || !CopyContents(source, target, AError)) {
            // CopyContents fills AError itself; only an open failure leaves it empty and needs the
            // target's message.
            if (AError.isEmpty())
                AError = target.errorString();
            target.cancelWriting();
            return false;
        }
        if (!target.commit()) {
            AError = target.errorString();
            return false;
        }
    } else {
        // The temporary file lives in the target folder, so the final no-replace rename stays on
        // one file system and cannot hit EXDEV again.
        QTemporaryFile target(QFileInfo(ATo).absolutePath() + "/.moving-XXXXXX");
        if (!target.open() || !CopyContents(source, target, AError) || !target.flush()) {
            if (AError.isEmpty())
                AError = target.errorString();
            return false;
        }
        const int error = RenameNoReplace(QFile::encodeName(target.fileName()), QFile::encodeName(ATo));
        if (error != 0) {
            AError = SystemError(error);
            return false;
        }
        // Disabled only after a successful rename, so every earlier failure lets the
        // QTemporaryFile destructor delete the partial copy.
        target.setAutoRemove(false);
    }
    source.close();
    // The source is removed only after the complete copy has its final name.
    QFile::remove(AFrom);
    return true;
}

} // namespace

QString TOutputNaming::NewRunFolderName(const QString& ATempFolder)
{
    // Example: "/tmp" and "/tmp/" both give "/tmp/{GUID}/"; nothing is created on disk.
    return WithSlash(ATempFolder) + TOSKClassHelper::GetNewGUID() + '/';
}

QString TOutputNaming::TemporaryResultName(const QString& ARunFolder, const QString& AExtension)
{
    // ARunFolder is used as given, so it must already end in a slash, as NewRunFolderName's result
    // does.
    const QString name = QString("%1%2%3").arg(ARunFolder, TOSKClassHelper::GetNewGUID(), AExtension);
    if (!QFileInfo::exists(name))
        return name;
    const QFileInfo info(name);
    // Reached only on the unlikely collision; the name's own extension is passed back, so the
    // fallback name keeps AExtension.
    return TOSKClassHelper::GetUniqueFilename(info.absolutePath(), info.fileName(), QString(), ExtractFileExt(name));
}

QString TOutputNaming::TemporarySourceName(const QString& ATempFolder, const QString& ASource)
{
    // Only the source's extension is kept, so decoders that go by the extension still recognise
    // the format.
    return QString("%1%2%3").arg(WithSlash(ATempFolder), TOSKClassHelper::GetNewGUID(), ExtractFileExt(ASource));
}

QString TOutputNaming::ExtractFileExt(const QString& APath)
{
    // The search is limited to the file name, so a dot in a folder name ("/a.b/c") yields no
    // extension.
    const QString name = QFileInfo(APath).fileName();
    const int dot = name.lastIndexOf('.');
    // Example: "x/song.tar.gz" gives ".gz"; ".hidden" gives ".hidden" because the dot is at index
    // 0.
    return dot < 0 ? QString() : name.mid(dot);
}

QString TOutputNaming::ChangeFileExt(const QString& APath, const QString& AExtension)
{
    const QString extension = ExtractFileExt(APath);
    // Example: ("/m/a.mp3", ".ogg") cuts 4 characters and gives "/m/a.ogg"; with no extension,
    // nothing is cut and ".ogg" is appended.
    return APath.left(APath.size() - extension.size()) + AExtension;
}

QString TOutputNaming::FinalName(const QString& ASource, const QString& AResultExtension, const QString& ACustomFolder)
{
    const QString renamed = ChangeFileExt(ASource, AResultExtension);
    if (ACustomFolder.isEmpty())
        return renamed;
    // Only the file name of the renamed path is kept, so the source's folder is dropped in favour
    // of the output folder.
    return WithSlash(ACustomFolder) + QFileInfo(renamed).fileName();
}

QString TOutputNaming::NumberedName(const QString& APath, int ANumber)
{
    const QString extension = ExtractFileExt(APath);
    const QString stem = APath.left(APath.size() - extension.size());
    // Example: ("/m/a.ogg", 2) gives "/m/a (2).ogg". The separate arg() calls keep a "%" in the
    // stem from being read as a placeholder.
    return QString("%1 (%2)%3").arg(stem).arg(ANumber).arg(extension);
}

unsigned TOutputNaming::NewFileMode()
{
    // The umask can only be read by setting it; /proc tells it without that race.
    QFile status(QStringLiteral("/proc/self/status"));
    // The line looks like "Umask:\t0022"; the text after the six-character label is trimmed and
    // read as octal, so 0022 gives 0666 & ~022 = 0644.
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (!line.startsWith("Umask:"))
                continue;
            bool ok = false;
            const unsigned mask = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok)
                return 0666u & ~mask;
        }
    }
    // Fallback when /proc is missing or unparsable: umask can only be read by setting it, so it is
    // set to 022 and put back at once.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666u & ~static_cast<unsigned>(mask);
}

bool TOutputNaming::MoveFile(const QString& AFrom, const QString& ATo, bool AReplace, QString& AError)
{
    AError.clear();
    // Checked before renaming, so a missing result gets a clear message instead of a bare ENOENT.
    if (!QFileInfo::exists(AFrom)) {
        AError = "the result does not exist";
        return false;
    }
    const QByteArray from = QFile::encodeName(AFrom);
    const QByteArray to = QFile::encodeName(ATo);
    // With AReplace, rename() replaces an existing ATo in one step on the same file system.
    const int error = AReplace ? (::rename(from.constData(), to.constData()) == 0 ? 0 : errno)
                               : RenameNoReplace(from, to);
    if (error != 0 && error != EXDEV) {
        AError = SystemError(error);
        return false;
    }
    // EXDEV means the two paths are on different file systems; the data is then copied, following
    // the same replace rule.
    if (error == EXDEV && !CopyAcross(AFrom, ATo, AReplace, AError))
        return false;
    ::chmod(to.constData(), static_cast<mode_t>(NewFileMode()));
    return true;
}
