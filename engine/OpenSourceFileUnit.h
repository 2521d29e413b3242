#pragma once

#include "engine/SourceIdentityUnit.h"

#include <QString>

// A source held open for the whole of its conversion. Its audio and its tags are both read
// through Alias(), a name in the run's private folder that leads to this open file (and keeps
// the source's extension, by which decoders and the tag library choose the format): a source
// renamed over or rewritten meanwhile cannot give the result another file's tags. Identity()
// is the file as it was opened, for the check before the source is deleted.
class TOpenSourceFile
{
public:
    // Opens ASource; Error() says why when that failed (missing, not a regular file, ...).
    TOpenSourceFile(const QString& ASource, const QString& AAliasFolder);
    ~TOpenSourceFile();
    TOpenSourceFile(const TOpenSourceFile&) = delete;
    TOpenSourceFile& operator=(const TOpenSourceFile&) = delete;

    bool IsOpen() const { return FDescriptor >= 0 && !FAlias.isEmpty(); }
    QString Error() const { return FError; }
    QString Alias() const { return FAlias; }
    const TSourceIdentity& Identity() const { return FIdentity; }
    // Whether the name still leads to the opened file, unchanged.
    bool Unchanged() const;

private:
    QString FSource;
    int FDescriptor = -1;
    QString FAlias;
    QString FError;
    TSourceIdentity FIdentity;
};
