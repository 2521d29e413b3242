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

    // Its written text is not empty; for the numeric ids (dates, track, disc, rating ...) also not "0".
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

    // The text as the sub-chunk holds it and as every reader reads it back. An INFO text is one
    // value, and a zero byte ends it for every reader (FFmpeg shows only what stands before the
    // first), so several values (zero-separated in memory) are joined with "; ", as the values of
    // a list row or an ID3v1 field are, and other programs show them all. The blanks and control
    // characters around each value are left out, as readers trim them.
    QString WrittenText() const;
    // The 4-byte id as written.
    QByteArray WrittenKey() const { return FKey.leftJustified(4, ' ', true); }

private:
    QByteArray TextBytes() const;

    int FTagLength = 0;
};
