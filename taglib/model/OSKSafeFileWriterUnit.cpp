/*
 * Writes whole byte buffers to disc in two ways and turns every failure into an
 * EOSKTagLibraryError that names the file and the reason. WriteFile goes through
 * TOSKReplacementFile, so the target is only replaced by a complete copy. WriteNewFile opens the
 * name itself with POSIX calls and refuses any name that already exists. If writing fails, it
 * removes what it wrote.
 */
#include "taglib/model/OSKSafeFileWriterUnit.h"

#include "taglib/model/OSKReplacementFileUnit.h"
#include "taglib/model/OSKTagLibraryErrorUnit.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The C library's text for an errno value, decoded from the local 8-bit encoding.
QString SystemErrorText(int AError)
{
    return QString::fromLocal8Bit(std::strerror(AError));
}

} // namespace

void TOSKSafeFileWriter::WriteFile(const QString& AFilename, const QByteArray& AData)
{
    // A new file gets the usual permissions of this user; a replaced one keeps its own.
    const QFileDevice::Permissions permissions =
        QFileInfo::exists(AFilename) ? QFile::permissions(AFilename)
                                     : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                           | QFileDevice::ReadOther;
    // The replacement object removes its uncommitted temporary file when it is destroyed, so each
    // throw below leaves neither a temporary file nor a changed target.
    TOSKReplacementFile file(AFilename, TOSKReplacementFile::TemporaryNameFor(AFilename));
    // The bytes are the whole file as the caller made them; no old stream is kept to check.
    file.SkipReadBack();
    if (!file.Create())
        throw EOSKTagLibraryError(QString("Unable to create the file %1: %2").arg(AFilename, file.errorString()));
    // A short write stops the condition before Commit, so nothing is renamed; errorString() then
    // tells the write's failure, otherwise Commit's.
    if (file.write(AData) != AData.size() || !file.Commit(permissions))
        throw EOSKTagLibraryError(QString("Unable to write the file %1: %2").arg(AFilename, file.errorString()));
}

void TOSKSafeFileWriter::WriteNewFile(const QString& AFilename, const QByteArray& AData)
{
    // The name is converted with the encoding Qt uses for file names, so the POSIX calls reach the
    // same file Qt would.
    const QByteArray name = QFile::encodeName(AFilename);
    // O_EXCL with O_CREAT fails when the name exists, and O_NOFOLLOW fails on a link; the mode
    // 0600 is further narrowed by the process umask.
    const int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        throw EOSKTagLibraryError(QString("Unable to create the file %1: %2").arg(AFilename, SystemErrorText(errno)));
    const char* data = AData.constData();
    qint64 left = AData.size();
    int error = 0;
    // write may take fewer bytes than asked, so the loop advances the pointer and count until
    // nothing is left.
    while (left > 0) {
        const ssize_t written = ::write(descriptor, data, static_cast<size_t>(left));
        // A signal came before any byte was written, so the same write is tried again.
        if (written < 0 && errno == EINTR)
            continue;
        // A return of 0 would repeat forever, so it ends the loop as EIO.
        if (written <= 0) {
            error = written < 0 ? errno : EIO;
            break;
        }
        data += written;
        left -= written;
    }
    // The descriptor is closed on every path; a close error is kept only when writing itself
    // succeeded, so the first cause is the one reported.
    if (::close(descriptor) != 0 && error == 0)
        error = errno;
    // On failure the partly written file is removed, since O_EXCL proved this call created it; the
    // error was saved first because unlink may change errno.
    if (error == 0)
        return;
    ::unlink(name.constData());
    throw EOSKTagLibraryError(QString("Unable to write the file %1: %2").arg(AFilename, SystemErrorText(error)));
}
