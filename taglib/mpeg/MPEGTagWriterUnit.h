#pragma once

#include "taglib/model/OSKTagLibraryErrorUnit.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class TOSKAudioFile;

// A file could not be created (the temporary file of a rewrite, say, in a folder without write
// permission). The tag-transfer guard treats it apart from other errors.
class EFCreateError : public EOSKTagLibraryError
{
public:
    using EOSKTagLibraryError::EOSKTagLibraryError;
    QString ClassName() const override { return "EFCreateError"; }
};

// Writing tags into files whose tags live at the start and the end: ID3v2 first, then the audio,
// then APEv2, Lyrics3v2 and ID3v1. Every write builds the new file completely under the file's
// name with "~" appended, next to it, and then replaces the file in one rename, so an error at
// any point leaves the file as it was.
class TMPEGTagWriter
{
public:
    TMPEGTagWriter() = delete;

    // One part of a rewritten file: literal bytes, or a range of the original file.
    struct TPiece
    {
        QByteArray Bytes;
        qint64 SourceOffset = 0;
        qint64 SourceLength = -1; // -1: the piece is Bytes
    };

    static constexpr qint64 StreamingThreshold = 31457280;

    // The rewrite itself: the pieces in order into "<file>~", then the rename. Raises
    // EFCreateError when the temporary file cannot be created, EOSKTagLibraryError for any other
    // failure (the temporary file is then removed). AMeantTags: the tag entries the new file must
    // hold when it is read back (TOSKRewriteReadBack).
    static void RewriteFile(const QString& AFilename, const std::vector<TPiece>& APieces,
                            const QStringList& AMeantTags = {});
    static QString TemporaryName(const QString& AFilename);
    // "TAG", 124 zero bytes and the genre 255: a cache that asks for the ID3v1 tag to go.
    static bool IsEmptyID3v1Cache(const QByteArray& ARecord);

    // The file AFile (loaded) rewritten with only the tags whose flag is true.
    static void RewriteKeepingTags(TOSKAudioFile& AFile, bool AKeepID3v2, bool AKeepID3v1, bool AKeepLyrics3,
                                   bool AKeepAPE2);
    static void ApplyID3AndLyricsTags(TOSKAudioFile& AFile, const QString& AFilename, const QString& AID3v2Cache,
                                      const QString& ALyrics3Cache, const QString& AID3v1Cache);
    static void WriteAPETagFromID3v2Tag(TOSKAudioFile& AFile, const QString& AFilename, const QString& AID3v1CacheName,
                                        const QString& AID3v2CacheName, const QString& AApeCacheName,
                                        bool ACopyOriginalFields);
    static void ApplyCachedAPE2Tag(TOSKAudioFile& AFile, const QString& AFilename, const QString& AID3v1CacheFile,
                                   const QString& ACacheFile);
};
