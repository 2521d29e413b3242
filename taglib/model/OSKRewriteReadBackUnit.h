#pragma once

#include <QString>
#include <QStringList>

class TOSKAbstractTagClass;

// The safety net under every rewrite of an audio file: before the new file takes the old one's
// name, it is read back with the tag library's own reader and must hold the old file's stream
// (format, rate, channels, length) and every tag entry the writer meant to write. Reading a file
// needs the whole library, which stands above this folder, so the audio-file facade installs the
// reader; TOSKReplacementFile asks it in Commit, the one place where files are replaced.
class TOSKRewriteReadBack
{
public:
    TOSKRewriteReadBack() = delete;

    // What the new file ANewFile, written to replace ATarget, lacks: empty when it holds the
    // stream of ATarget and every entry of AMeantTags.
    using TReader = QString (*)(const QString& ATarget, const QString& ANewFile, const QStringList& AMeantTags);

    static void Install(TReader AReader);
    // Empty while no reader is installed.
    static QString Mismatch(const QString& ATarget, const QString& ANewFile, const QStringList& AMeantTags);

    // A tag's entries as the check compares them: "key=value" of every field that exists.
    static QStringList Entries(const TOSKAbstractTagClass& ATag);
    // One entry; keys are compared without regard to case, as every lookup by key compares.
    static QString Entry(const QString& AKey, const QString& AText);

    // The message of a rewrite that the check stopped.
    static constexpr const char* FailureText = "the rewritten file could not be read back";
};
