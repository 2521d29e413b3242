#pragma once

#include <QString>

// The program's own temporary folder: a fresh folder made with mkdtemp (mode 0700) under the
// system's temporary folder, one per process and per system temporary folder. Other users can
// neither read it nor plant files or links in it, so the run folders, tag caches, picture files
// and source copies that live there cannot be redirected. It is checked on every use (a folder
// that was removed or is no longer ours is replaced by a new one) and removed at exit when empty.
class TPrivateTempFolder
{
public:
    TPrivateTempFolder() = delete;

    // The folder with a trailing '/'; empty when no private folder could be made.
    static QString Path();
    // Whether APath is a real folder (not a link) owned by this user and closed to others.
    static bool IsPrivateFolder(const QString& APath);
};
