#pragma once

#include <QString>
#include <QStringList>

class TOSKAudioFile;

// The reader behind TOSKRewriteReadBack: it loads a rewrite's new file with the audio-file facade
// (headers and tags only, no audio is decoded) and compares it with the file it is to replace.
class TRewriteReadBackReader
{
public:
    TRewriteReadBackReader() = delete;

    // Empty when ANewFile, read as the type ATarget's name gives, holds ATarget's stream (format,
    // sample rate, channels, length; when ATarget's stream could be read at all) and every entry
    // of AMeantTags; otherwise what is wrong. Files of no audio type are not compared.
    static QString Mismatch(const QString& ATarget, const QString& ANewFile, const QStringList& AMeantTags);

    // The stream as the check compares it: format, sample rate, channels and length; empty when
    // the file's stream could not be read.
    static QString StreamFacts(const TOSKAudioFile& AFile);
    // Keeps the stream of a file the facade just loaded (TLoadedStreamFacts), so that the read-back
    // of a rewrite that follows need not load the old file again. Only a load like the check's
    // own (the type its name gives, every tag read in full) may stand for it.
    static void RememberLoaded(const TOSKAudioFile& AFile);
};
