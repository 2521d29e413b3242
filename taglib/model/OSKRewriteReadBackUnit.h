#pragma once

#include "taglib/model/OSKAudioFileAbstractTagTypesUnit.h"

#include <QBuffer>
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
    // The entries of a tag of type TTag held as bytes (the tag a writer is about to write), read
    // as the new file will be read back; AOrigin is the end of the bytes the tag is found from.
    template <class TTag>
    static QStringList EntriesOfBytes(const QByteArray& ABytes, TOSKSeekOrigin AOrigin)
    {
        QBuffer buffer;
        buffer.setData(ABytes);
        buffer.open(QIODevice::ReadOnly);
        TTag tag;
        tag.LoadFromStream(buffer, QString(), 0, AOrigin);
        return Entries(tag);
    }
    // One entry; keys are compared without regard to case, as every lookup by key compares.
    static QString Entry(const QString& AKey, const QString& AText);

    // The message of a rewrite that the check stopped.
    static constexpr const char* FailureText = "the rewritten file could not be read back";
};
