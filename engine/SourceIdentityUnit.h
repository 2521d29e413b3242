#pragma once

#include <QString>

#include <sys/types.h>

// What makes a source the same file that was read: its device, inode, size and modification
// time. A source that was replaced (renamed over, rewritten) while it was converted differs in
// one of them, and must then not be deleted as if its audio had been converted.
struct TSourceIdentity
{
    bool Valid = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    qint64 ModifiedNanoseconds = 0;

    // The identity of the file a path names now (following links); not Valid when it is missing.
    static TSourceIdentity OfPath(const QString& APath);
    // The identity of an open file.
    static TSourceIdentity OfDescriptor(int ADescriptor);

    bool SameFileAs(const TSourceIdentity& AOther) const;
};

// Deletes ASource when it is still the file AReadIdentity describes. False, with AReason, when it
// was kept (replaced or changed since it was read, or the deletion failed).
bool DeleteSourceIfUnchanged(const QString& ASource, const TSourceIdentity& AReadIdentity, QString& AReason);
