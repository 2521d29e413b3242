#include "util/PrivateTempFolderUnit.h"

#include "util/JournalUnit.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const FolderPrefix = "telvane-";

// The folders made by this process, by the system temporary folder they were made in, and the
// descriptors that hold their locks. The empty ones go when the process ends; the others are
// removed by a later start once the locks have gone with the process.
class TMadeFolders
{
public:
    ~TMadeFolders()
    {
        for (const QString& folder : FFolders) {
            const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
            if (entries == QStringList{TPrivateTempFolder::LockFileName}) {
                ::unlink(QFile::encodeName(folder + TPrivateTempFolder::LockFileName).constData());
                ::rmdir(QFile::encodeName(folder).constData());
            }
        }
        for (const int descriptor : FLocks)
            ::close(descriptor);
    }
    QMutex FMutex;
    QHash<QString, QString> FFolders;
    QList<int> FLocks;
    // The bases whose abandoned folders were looked for by this process.
    QSet<QString> FSwept;
};

TMadeFolders& MadeFolders()
{
    static TMadeFolders folders;
    return folders;
}

// Locks a new lock file in AFolder and gives it its name once it is locked, so that no other
// process ever finds it by that name unlocked while this one lives. The descriptor, or -1.
int LockFolder(const QString& AFolder)
{
    const QByteArray fresh = QFile::encodeName(AFolder + TPrivateTempFolder::LockFileName + ".new");
    const int descriptor = ::open(fresh.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return -1;
    const QByteArray owner = QByteArray::number(static_cast<qlonglong>(::getpid())) + '\n';
    if (::flock(descriptor, LOCK_EX) != 0 || ::write(descriptor, owner.constData(), owner.size()) != owner.size()
        || ::rename(fresh.constData(), QFile::encodeName(AFolder + TPrivateTempFolder::LockFileName).constData()) != 0) {
        ::close(descriptor);
        ::unlink(fresh.constData());
        return -1;
    }
    return descriptor;
}

QString MakePrivateFolderIn(const QString& ABase, TMadeFolders& AMade)
{
    if (ABase.isEmpty())
        return QString();
    QDir().mkpath(ABase);
    QByteArray pattern = QFile::encodeName(QDir(ABase).filePath(QString(FolderPrefix) + "XXXXXX"));
    if (::mkdtemp(pattern.data()) == nullptr)
        return QString();
    const QString folder = QFile::decodeName(pattern) + '/';
    if (!TPrivateTempFolder::IsPrivateFolder(folder))
        return QString();
    const int lock = LockFolder(folder);
    if (lock < 0) {
        ::rmdir(pattern.constData());
        return QString();
    }
    AMade.FLocks << lock;
    return folder;
}

// Whether the lock file of AFolder can be locked, that is, whether its process has ended. The
// descriptor holding the lock, or -1 (still locked, missing, not this user's file).
int TakeAbandonedLock(const QString& AFolder)
{
    const QByteArray path = QFile::encodeName(AFolder + TPrivateTempFolder::LockFileName);
    const int descriptor = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return -1;
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid()
        || ::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

} // namespace

bool TPrivateTempFolder::IsPrivateFolder(const QString& APath)
{
    struct stat status = {};
    QString path = APath;
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode)
           && status.st_uid == ::geteuid() && (status.st_mode & 0077) == 0;
}

QStringList TPrivateTempFolder::RemoveAbandonedFolders(const QString& ABase)
{
    const QDir base(ABase.isEmpty() ? QDir::tempPath() : ABase);
    static const QRegularExpression name(QString("^%1[A-Za-z0-9]{6}$").arg(FolderPrefix));
    QStringList removed;
    for (const QString& entry : base.entryList({QString(FolderPrefix) + "*"}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString folder = base.filePath(entry) + '/';
        if (!name.match(entry).hasMatch() || !IsPrivateFolder(folder))
            continue;
        const int lock = TakeAbandonedLock(folder);
        if (lock < 0)
            continue;
        // Held while the folder goes: no other start removes it at the same time. The private
        // folder holds no links to follow out of it (and removeRecursively follows none).
        if (QDir(folder).removeRecursively())
            removed << folder;
        ::close(lock);
    }
    for (const QString& folder : removed)
        WriteLog("Removed the temporary folder of a program that has ended: " + folder, elInformation);
    return removed;
}

QString TPrivateTempFolder::Path()
{
    TMadeFolders& made = MadeFolders();
    const QString base = QDir::tempPath();
    QMutexLocker lock(&made.FMutex);
    const QString known = made.FFolders.value(base);
    if (!known.isEmpty() && IsPrivateFolder(known))
        return known;
    if (!made.FSwept.contains(base)) {
        made.FSwept.insert(base);
        RemoveAbandonedFolders(base);
    }
    QString folder = MakePrivateFolderIn(base, made);
    // A system temporary folder we cannot use: the user's own runtime folder serves instead.
    if (folder.isEmpty())
        folder = MakePrivateFolderIn(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), made);
    if (!folder.isEmpty())
        made.FFolders.insert(base, folder);
    return folder;
}
