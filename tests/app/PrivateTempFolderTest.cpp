// The temporary folders of processes that have ended are removed at the next start; nothing of
// another user, nothing still locked, nothing that is not such a folder.
#include "util/PrivateTempFolderUnit.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder as a process of the program leaves it: a lock file, a result and a run folder.
bool MakeRunFolder(const QString& AFolder, mode_t AMode = 0700, bool AWithLock = true)
{
    return QDir().mkpath(AFolder + "/{RUN}") && TestSupport::WriteFile(AFolder + "/{RUN}/{RESULT}.mp3", "partial")
           && (!AWithLock || TestSupport::WriteFile(AFolder + "/owner.lock", "4242\n"))
           && ::chmod(QFile::encodeName(AFolder).constData(), AMode) == 0;
}

} // namespace

TEST(PrivateTempFolder, FoldersOfEndedProcessesAreRemovedAndNothingElse)
{
    QTemporaryDir base;
    const QString dead = base.filePath("telvane-Ab12Cd");
    const QString live = base.filePath("telvane-Live01");
    const QString unlocked = base.filePath("telvane-NoLock");
    const QString open = base.filePath("telvane-Open77");
    const QString otherName = base.filePath("telvane-audio-converter-0");
    const QString target = base.filePath("elsewhere");
    const QString link = base.filePath("telvane-Link01");
    for (const QString& folder : {dead, live, otherName, target})
        ASSERT_TRUE(MakeRunFolder(folder));
    ASSERT_TRUE(MakeRunFolder(unlocked, 0700, false));
    ASSERT_TRUE(MakeRunFolder(open, 0755));
    ASSERT_TRUE(QFile::link(target, link));
    QStringList kept = {live, unlocked, open, otherName, target, link};
    // A folder of another user, even one whose process has ended.
    const QString foreign = base.filePath("telvane-Other1");
    if (::geteuid() == 0) {
        ASSERT_TRUE(MakeRunFolder(foreign));
        ASSERT_EQ(::chown(QFile::encodeName(foreign + "/owner.lock").constData(), 65534, 65534), 0);
        ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
        kept << foreign;
    }
    // The live folder's lock is held through a descriptor of its own, as its process holds it.
    const int lock = ::open(QFile::encodeName(live + "/owner.lock").constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);

    EXPECT_EQ(TPrivateTempFolder::RemoveAbandonedFolders(base.path()), QStringList{dead + '/'});
    EXPECT_FALSE(QFileInfo::exists(dead));
    for (const QString& folder : kept)
        EXPECT_TRUE(QFileInfo::exists(folder + "/{RUN}/{RESULT}.mp3")) << folder.toStdString();

    // Once its process has let go, the live folder goes too.
    ::close(lock);
    EXPECT_EQ(TPrivateTempFolder::RemoveAbandonedFolders(base.path()), QStringList{live + '/'});
}

// The program's own folder carries its lock from the start and is never taken for abandoned.
TEST(PrivateTempFolder, TheOwnFolderIsLockedAndKept)
{
    QTemporaryDir base;
    const QByteArray previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", base.path().toUtf8());
    const QString own = TPrivateTempFolder::Path();
    ASSERT_FALSE(own.isEmpty());
    EXPECT_TRUE(QFileInfo(own + "owner.lock").isFile());
    EXPECT_FALSE(QFileInfo::exists(own + "owner.lock.new"));
    EXPECT_TRUE(TPrivateTempFolder::RemoveAbandonedFolders(base.path()).isEmpty());
    EXPECT_TRUE(QFileInfo(own).isDir());
    const int other = ::open(QFile::encodeName(own + "owner.lock").constData(), O_RDONLY | O_CLOEXEC);
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);
    if (previous.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", previous);
}
