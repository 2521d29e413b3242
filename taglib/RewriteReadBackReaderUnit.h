#pragma once

#include <QString>
#include <QStringList>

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
};
