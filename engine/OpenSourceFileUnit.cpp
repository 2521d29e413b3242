#include "engine/OpenSourceFileUnit.h"

#include "engine/OutputNamingUnit.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemError(int AError)
{
    return QString::fromLocal8Bit(std::strerror(AError));
}

} // namespace

TOpenSourceFile::TOpenSourceFile(const QString& ASource, const QString& AAliasFolder) : FSource(ASource)
{
    // Non-blocking, so that a named pipe given as a source is refused instead of waited on.
    FDescriptor = ::open(QFile::encodeName(ASource).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (FDescriptor < 0) {
        FError = SystemError(errno);
        return;
    }
    struct stat status = {};
    if (::fstat(FDescriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        FError = "not a regular file";
        return;
    }
    ::fcntl(FDescriptor, F_SETFL, ::fcntl(FDescriptor, F_GETFL) & ~O_NONBLOCK);
    FIdentity = TSourceIdentity::OfDescriptor(FDescriptor);
    const QString alias = TOutputNaming::TemporarySourceName(AAliasFolder, ASource);
    // Named by this process's id, not "self": a decoder program started for the source (wvunpack)
    // reads the same open file through the link, where "self" would be the program itself.
    const QByteArray target =
        QByteArray("/proc/") + QByteArray::number(::getpid()) + "/fd/" + QByteArray::number(FDescriptor);
    if (::symlink(target.constData(), QFile::encodeName(alias).constData()) != 0) {
        FError = SystemError(errno);
        return;
    }
    FAlias = alias;
}

TOpenSourceFile::~TOpenSourceFile()
{
    if (!FAlias.isEmpty())
        ::unlink(QFile::encodeName(FAlias).constData());
    if (FDescriptor >= 0)
        ::close(FDescriptor);
}

bool TOpenSourceFile::Unchanged() const
{
    return FDescriptor >= 0 && TSourceIdentity::OfPath(FSource).SameFileAs(FIdentity)
           && TSourceIdentity::OfDescriptor(FDescriptor).SameFileAs(FIdentity);
}
