#pragma once

#include <QString>
#include <QDateTime>
#include <QStringList>

class QObject;

// Writes the cached tag files of a conversion (an ID3v2 tag image, an ID3v1 tag, a Lyrics3v2
// block) into a file in the file's own tag format, chosen by its extension. The writer runs
// inside a guard: an exception becomes a False result, a journal line and a "tagexception"
// diagnostic file with the call stack. The caches are deleted only after a successful write.
class TThrededTagUpdateManager
{
public:
    TThrededTagUpdateManager() = delete;

    // AErrorList, when given, collects "file: message (class)" lines instead of the diagnostic
    // file and the journal line. ADatabaseID and ACommand are passed through and not used.
    // AIncomplete, when given, receives why the tags were not written completely: the writer's
    // error, the format that has no writer, or what the writer had to leave out (a write that
    // left something out still returns True); it stays empty after a complete write.
    static bool ApplyCachedTags(const QString& AFilename, const QString& AID3v2CacheFile,
                                const QString& AID3v1CacheFile, const QString& ALyrics3CacheFile, int ADatabaseID,
                                bool AUseAPE2AndID3v2, bool AIgnoreReadOnly, QObject* ACommand,
                                bool ACopyOriginalTags, bool AVerbose, QStringList* AErrorList = nullptr,
                                QString* AIncomplete = nullptr);
    // The name of the APEv2 cache that the APEv2 writers make beside an ID3v2 cache.
    static QString ApeCacheName(const QString& AID3v2CacheFile);

    // The diagnostic text of an exception raised while AFilename was written, with the calling
    // thread's call stack; with ASave it is also written to "tagexception <date time>.txt" in the
    // logs folder.
    static QString DumpCallstack(const QString& AFilename, const QString& AMessage, const QString& AClassName,
                                 bool ASave);
    // The diagnostic file's name for a moment, characters a file name cannot hold replaced by "_".
    static QString DiagnosticFilename(const QString& ALogsFolder, const QDateTime& AWhen);

    // Whether the last call failed because a file could not be created; reset at the start of
    // every call.
    static bool LastErrorWasFileCreate();
};
