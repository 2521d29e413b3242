#pragma once

#include <QString>
#include <QStringList>

// The program's own temporary folder: a fresh folder made with mkdtemp (mode 0700) under the
// system's temporary folder, one per process and per system temporary folder. Other users can
// neither read it nor plant files or links in it, so the run folders, tag caches, picture files
// and source copies that live there cannot be redirected. It is checked on every use (a folder
// that was removed or is no longer ours is replaced by a new one) and removed at exit when empty.
//
// Each folder holds the file "owner.lock", locked (flock) by its process for as long as that
// lives; the lock file gets its name only once it is locked. A process that was killed or lost
// its power leaves its folder unlocked, and the next start removes it: every folder of this user
// named "telvane-XXXXXX" whose lock file can be locked. A folder of another user, one still
// locked and one without a lock file (being made, or made by an older version) are left alone.
class TPrivateTempFolder
{
public:
    TPrivateTempFolder() = delete;

    static constexpr const char* LockFileName = "owner.lock";

    // The folder with a trailing '/'; empty when no private folder could be made.
    static QString Path();
    // Whether APath is a real folder (not a link) owned by this user and closed to others.
    static bool IsPrivateFolder(const QString& APath);
    // Removes the folders in ABase (the system's temporary folder when empty) that processes
    // which have ended left behind; returns them.
    static QStringList RemoveAbandonedFolders(const QString& ABase = QString());
};
