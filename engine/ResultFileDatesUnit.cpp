/*
 * Reads a file's access and modification times with nanosecond precision and writes them onto
 * another file. OfPath records either the times or the system's error text, and ApplyTo reports
 * that error if the times were never read.
 */
#include "engine/ResultFileDatesUnit.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

QString SystemError(int AError)
{
    return QString::fromLocal8Bit(std::strerror(AError));
}

} // namespace

TResultFileDates TResultFileDates::OfPath(const QString& APath)
{
    TResultFileDates dates;
    struct stat status = {};
    // stat() follows symbolic links, so a linked source gives its target's dates.
    if (::stat(QFile::encodeName(APath).constData(), &status) != 0) {
        dates.Error = SystemError(errno);
        return dates;
    }
    dates.Accessed = status.st_atim;
    dates.Modified = status.st_mtim;
    dates.Valid = true;
    return dates;
}

QString TResultFileDates::ApplyTo(const QString& APath) const
{
    if (!Valid)
        return Error.isEmpty() ? QStringLiteral("the source's dates are unknown") : Error;
    // utimensat expects the access time first and the modification time second; a flags value of 0
    // follows links on the target too.
    const timespec times[2] = {Accessed, Modified};
    if (::utimensat(AT_FDCWD, QFile::encodeName(APath).constData(), times, 0) != 0)
        return SystemError(errno);
    return QString();
}
