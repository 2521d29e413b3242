#pragma once

#include <QString>

#include <optional>

// The stream facts (TRewriteReadBackReader::StreamFacts) of the files the facade loaded lately,
// each kept with the file's identity (device, inode, size, last-write time to the nanosecond).
// A rewrite starts from a loaded file, so its read-back finds the old file's facts here and
// needs to load only the new file; a file that changed or was replaced since (every rewrite
// gives the name a new inode) is not found and is loaded again. Safe to use from several threads.
class TLoadedStreamFacts
{
public:
    TLoadedStreamFacts() = delete;

    static void Remember(const QString& AFilename, const QString& AFacts);
    // The facts of the file as it is now; none when it was not loaded as it is.
    static std::optional<QString> Recall(const QString& AFilename);
};
