#include "util/PrivateTempFolderUnit.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folders made by this process, by the system temporary folder they were made in; the empty
// ones go when the process ends.
class TMadeFolders
{
public:
    ~TMadeFolders()
    {
        for (const QString& folder : FFolders)
            ::rmdir(QFile::encodeName(folder).constData());
    }
    QMutex FMutex;
    QHash<QString, QString> FFolders;
};

TMadeFolders& MadeFolders()
{
    static TMadeFolders folders;
    return folders;
}

QString MakePrivateFolderIn(const QString& ABase)
{
    if (ABase.isEmpty())
        return QString();
    QDir().mkpath(ABase);
    QByteArray pattern = QFile::encodeName(QDir(ABase).filePath(QStringLiteral("telvane-XXXXXX")));
    if (::mkdtemp(pattern.data()) == nullptr)
        return QString();
    const QString folder = QFile::decodeName(pattern) + '/';
    return TPrivateTempFolder::IsPrivateFolder(folder) ? folder : QString();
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

QString TPrivateTempFolder::Path()
{
    TMadeFolders& made = MadeFolders();
    const QString base = QDir::tempPath();
    QMutexLocker lock(&made.FMutex);
    const QString known = made.FFolders.value(base);
    if (!known.isEmpty() && IsPrivateFolder(known))
        return known;
    QString folder = MakePrivateFolderIn(base);
    // A system temporary folder we cannot use: the user's own runtime folder serves instead.
    if (folder.isEmpty())
        folder = MakePrivateFolderIn(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    if (!folder.isEmpty())
        made.FFolders.insert(base, folder);
    return folder;
}
