/*
 * Writes a replacement file under a temporary name and, on Commit, renames it over the target, so
 * the target changes only once the new data is complete and synced. The expected order is Create,
 * then writes, then Commit, and TOSKWriteFault can fail each step. If Create succeeded but Commit
 * did not, the destructor closes and deletes the temporary file.
 */
#include "taglib/model/OSKReplacementFileUnit.h"

#include "taglib/model/OSKRewriteReadBackUnit.h"
#include "taglib/model/OSKWriteFaultUnit.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

const char* FailedDevice = "the device failed";

QString SystemErrorText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

TOSKReplacementFile::TOSKReplacementFile(const QString& ATarget, const QString& ATemporary)
    : QFile(ATemporary), FTarget(ATarget)
{
}

TOSKReplacementFile::~TOSKReplacementFile()
{
    if (FCommitted || !FCreated)
        return;
    close();
    QFile::remove(fileName());
}

QString TOSKReplacementFile::TemporaryNameFor(const QString& AFilename)
{
    // Names under 256 characters get "~" appended; longer ones swap their last character for "~",
    // so a 300-character name stays 300 characters.
    if (AFilename.length() < 256)
        return AFilename + "~";
    return AFilename.left(AFilename.length() - 1) + "~";
}

bool TOSKReplacementFile::Create()
{
    if (!TOSKWriteFault::AllowOperation())
        return Fail(FailedDevice);
    FCreated = open(QIODevice::WriteOnly | QIODevice::Truncate);
    return FCreated;
}

qint64 TOSKReplacementFile::writeData(const char* AData, qint64 ALength)
{
    // An empty write (an empty frame or cache) writes nothing and cannot fail.
    if (ALength == 0)
        return 0;
    // When fewer bytes are allowed than asked, the allowed part is written and the call still
    // reports -1; a short write by QFile returns its own count.
    const qint64 allowed = TOSKWriteFault::AllowBytes(ALength);
    if (allowed > 0) {
        const qint64 written = QFile::writeData(AData, allowed);
        if (written != allowed || allowed == ALength)
            return written;
    }
    setErrorString(FailedDevice);
    return -1;
}

bool TOSKReplacementFile::Commit(QFileDevice::Permissions APermissions, const QDateTime& AModified)
{
    if (!flush())
        return Fail(errorString());
    // The new file must be on disc before it takes the old one's name.
    if (!TOSKWriteFault::AllowOperation())
        return Fail(FailedDevice);
    if (::fsync(handle()) != 0)
        return Fail(SystemErrorText());
    // QFileDevice::setFileTime needs the file open, so it comes before close; permissions are set
    // afterwards by name.
    if (AModified.isValid())
        setFileTime(AModified, QFileDevice::FileModificationTime);
    close();
    setPermissions(APermissions);
    if (FReadBack) {
        const QString mismatch = TOSKRewriteReadBack::Mismatch(FTarget, fileName(), FMeantTags);
        if (!mismatch.isEmpty())
            return Fail(QString("%1 (%2)").arg(TOSKRewriteReadBack::FailureText, mismatch));
    }
    if (!TOSKWriteFault::AllowOperation())
        return Fail(FailedDevice);
    // On failure the temporary file stays uncommitted, so the destructor removes it.
    if (std::rename(QFile::encodeName(fileName()).constData(), QFile::encodeName(FTarget).constData()) != 0)
        return Fail(SystemErrorText());
    FCommitted = true;
    return true;
}

bool TOSKReplacementFile::Fail(const QString& AReason)
{
    setErrorString(AReason);
    return false;
}
