/*
 * Takes a file's device, inode, size and modification time from stat or fstat and compares two
 * such records. A source is unlinked only when its path still matches the record taken when it was
 * read.
 */
#include "engine/SourceIdentityUnit.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TSourceIdentity IdentityOf(const struct stat& AStatus)
{
    TSourceIdentity identity;
    identity.Valid = true;
    identity.Device = AStatus.st_dev;
    identity.Inode = AStatus.st_ino;
    identity.Size = AStatus.st_size;
    // Nanoseconds since the epoch: for example, 2 s and 500 ns give 2000000500, so a rewrite
    // within one second can still differ.
    identity.ModifiedNanoseconds = qint64(AStatus.st_mtim.tv_sec) * 1000000000 + AStatus.st_mtim.tv_nsec;
    return identity;
}

} // namespace

TSourceIdentity TSourceIdentity::OfPath(const QString& APath)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(APath).constData(), &status) != 0)
        return TSourceIdentity();
    return IdentityOf(status);
}

TSourceIdentity TSourceIdentity::OfDescriptor(int ADescriptor)
{
    struct stat status = {};
    if (::fstat(ADescriptor, &status) != 0)
        return TSourceIdentity();
    return IdentityOf(status);
}

bool TSourceIdentity::SameFileAs(const TSourceIdentity& AOther) const
{
    // An invalid identity never matches, so a file missing at either look is kept.
    return Valid && AOther.Valid && Device == AOther.Device && Inode == AOther.Inode && Size == AOther.Size
           && ModifiedNanoseconds == AOther.ModifiedNanoseconds;
}

bool DeleteSourceIfUnchanged(const QString& ASource, const TSourceIdentity& AReadIdentity, QString& AReason)
{
    if (!TSourceIdentity::OfPath(ASource).SameFileAs(AReadIdentity)) {
        AReason = "the source changed after it was read";
        return false;
    }
    if (::unlink(QFile::encodeName(ASource).constData()) != 0) {
        // errno is read right after the failed unlink, before another call can change it.
        AReason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}
