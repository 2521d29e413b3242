/*
 * Keeps one process-wide question handler and runs the disc-space and write-protection checks that
 * ask it. The handler lives in a function-local static guarded by HandlerLock and is never null,
 * since Install puts the default in place of nullptr. CheckDiscSpace asks about the volume of the
 * file's folder and only puts the question when the space is short. EnsureDiscSpace repeats that
 * check on Retry.
 */
#include "taglib/model/WriteQuestionUnit.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStorageInfo>

namespace {

QMutex HandlerLock;
std::unique_ptr<TWriteQuestionHandler>& InstalledHandler()
{
    // Created on first use; the default answers Abort and shows nothing.
    static std::unique_ptr<TWriteQuestionHandler> handler = std::make_unique<TWriteQuestionHandler>();
    return handler;
}

} // namespace

TWriteQuestionAnswer TWriteQuestionHandler::AskDiscSpace(const QString&)
{
    return wqAbort;
}

void TWriteQuestionHandler::ShowWriteProtected(const QString&) {}

void TWriteQuestions::Install(std::unique_ptr<TWriteQuestionHandler> AHandler)
{
    QMutexLocker locker(&HandlerLock);
    InstalledHandler() = AHandler ? std::move(AHandler) : std::make_unique<TWriteQuestionHandler>();
}

// The lock covers only the lookup: the returned reference outlives it, which is why a handler must
// be installed before writes start.
TWriteQuestionHandler& TWriteQuestions::Handler()
{
    QMutexLocker locker(&HandlerLock);
    return *InstalledHandler();
}

QString TWriteQuestions::DiscSpaceMessage(const QString& AVolume, qint64 AFree, qint64 ARequired)
{
    return QString("There is to few bytes free available on Volume %1\r\rThe drive has %2 bytes free,\rand at least "
                   "%3 bytes was required.\r\rTelvane also needs at least 10Mb of free\rdisc space to work with.\r\r"
                   "The current work could not be saved.")
        .arg(AVolume)
        .arg(AFree)
        .arg(ARequired);
}

TWriteQuestionAnswer TWriteQuestions::CheckDiscSpace(const QString& AFilename, qint64 ASize)
{
    const QStorageInfo volume(QFileInfo(AFilename).absolutePath());
    // An unknown volume or unreported free space lets the write go on without a question.
    if (!volume.isValid())
        return wqCancel;
    const qint64 available = volume.bytesAvailable();
    // For example, 5,000,000 bytes free for an 8,000,000-byte write puts the question, while more
    // than ASize free passes.
    if (available < 0 || available > ASize)
        return wqCancel;
    return Handler().AskDiscSpace(DiscSpaceMessage(volume.rootPath(), available, ASize));
}

bool TWriteQuestions::EnsureDiscSpace(const QString& AFilename, qint64 ASize)
{
    TWriteQuestionAnswer answer = CheckDiscSpace(AFilename, ASize);
    while (answer == wqRetry)
        answer = CheckDiscSpace(AFilename, ASize);
    // Each Retry asks the volume again; every answer but Abort lets the write go on.
    return answer != wqAbort;
}

QString TWriteQuestions::WriteProtectedMessage(const QString& AFilename)
{
    return QString("Couldn't save file:\r\r%1\r\rThie file is write protected.\r\rPossible reasons for this is that "
                   "the file might be placed on an CD-ROM")
        .arg(AFilename);
}

bool TWriteQuestions::RemoveReadOnlyAttribute(const QString& AFilename, bool& AChangedAttribute,
                                              bool& AHiddenAttributeChanged)
{
    AChangedAttribute = false;
    AHiddenAttributeChanged = false;
    const QFileDevice::Permissions permissions = QFile::permissions(AFilename);
    // A file the owner can already write is left alone, with AChangedAttribute false.
    if (permissions.testFlag(QFileDevice::WriteOwner))
        return true;
    if (!QFile::setPermissions(AFilename, permissions | QFileDevice::WriteOwner)) {
        Handler().ShowWriteProtected(WriteProtectedMessage(AFilename));
        return false;
    }
    AChangedAttribute = true;
    return true;
}

void TWriteQuestions::RestoreReadOnlyAttribute(const QString& AFilename, bool ARestoreHidden)
{
    Q_UNUSED(ARestoreHidden);
    const QFileDevice::Permissions permissions = QFile::permissions(AFilename);
    // Takes write permission from the owner and the current user; ARestoreHidden has nothing to
    // act on, since no hidden attribute is ever changed here.
    QFile::setPermissions(AFilename, permissions & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser));
}
