#pragma once

#include "taglib/model/OSKAudioFileAbstractTagTypesUnit.h"

// One sub-chunk of a RIFF INFO list: a 4-byte id (the key), a 32-bit size, the text in UTF-8
// followed by a zero byte, and a pad byte when that makes the size odd. The size counts the text
// and its zero byte.
class TOSKWAVCommentField : public TOSKAbstractTextField
{
public:
    TOSKWAVCommentField() = default;
    TOSKWAVCommentField(const QByteArray& AKey, const QString& AContent);

    // Not empty; the numeric ids (dates, track, disc, rating ...) also not "0".
    bool GetExists() const override;
    // Reads one sub-chunk at the stream's position; a size beyond the stream takes what is there.
    // Text that is not UTF-8 is read in the ANSI code page, as older Windows programs wrote it.
    void LoadFromStream(TOSKByteStream& AStream, bool AUnsynchronization) override;
    void SaveToStream(TOSKByteStream& AStream) override;
    QString ClassName() const override { return "TOSKWAVCommentField"; }

    void SetContent(const QString& AContent) { FContent = AContent; }
    // The bytes the sub-chunk takes: header, text, zero byte and pad byte.
    int Size() const;
    int TagLength() const { return FTagLength; }
    // Fields a rewrite carries over from the file because no canonical property writes them: the
    // subtracks and every id this library does not know.
    bool IsCopyNeeded() const;

private:
    // The text as written: several values (zero-separated in memory) as one text, since a zero
    // byte ends an INFO text for every reader.
    QByteArray TextBytes() const;

    int FTagLength = 0;
};
