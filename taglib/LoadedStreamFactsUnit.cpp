/*
 * Keeps one process-wide memo, guarded by a single mutex, from each file name to the facts text
 * last remembered for it together with a stat identity. Recall returns the facts only while the
 * file's device, inode, size and modification time, to the nanosecond, still match.
 */
#include "taglib/LoadedStreamFactsUnit.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <sys/stat.h>

namespace {

// Enough for the files of a few parallel conversions; the memo is emptied when it is full.
constexpr qsizetype MostFiles = 256;

struct TIdentity
{
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    time_t Seconds = 0;
    long Nanoseconds = 0;

    bool operator==(const TIdentity&) const = default;
};

struct TEntry
{
    TIdentity Identity;
    QString Facts;
};

std::optional<TIdentity> IdentityOf(const QString& AFilename)
{
    struct stat status {};
    if (::stat(QFile::encodeName(AFilename).constData(), &status) != 0)
        return std::nullopt;
    return TIdentity{status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
}

QMutex Lock;
QHash<QString, TEntry> Entries;

} // namespace

void TLoadedStreamFacts::Remember(const QString& AFilename, const QString& AFacts)
{
    const std::optional<TIdentity> identity = IdentityOf(AFilename);
    QMutexLocker locker(&Lock);
    // A file that cannot be stat'ed is dropped from the memo rather than stored without an
    // identity.
    if (!identity) {
        Entries.remove(AFilename);
        return;
    }
    // At the limit the whole memo is emptied, not a single entry; a dropped file then misses on
    // its next Recall.
    if (Entries.size() >= MostFiles)
        Entries.clear();
    Entries.insert(AFilename, {*identity, AFacts});
}

std::optional<QString> TLoadedStreamFacts::Recall(const QString& AFilename)
{
    // stat runs before the lock is taken, so the system call does not hold up other threads.
    const std::optional<TIdentity> identity = IdentityOf(AFilename);
    QMutexLocker locker(&Lock);
    const auto entry = Entries.constFind(AFilename);
    // A missing identity, a missing entry or any changed part of the identity gives no facts.
    if (!identity || entry == Entries.constEnd() || entry->Identity != *identity)
        return std::nullopt;
    return entry->Facts;
}
