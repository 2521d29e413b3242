#pragma once

#include "taglib/model/OSKAudioFileAbstractTagTypesUnit.h"

// One entry of a Vorbis comment list, "NAME=value". The name is kept in upper case as 8-bit text
// (the ANSI code page), the value as Unicode; on disc the value is UTF-8.
class TOSKVorbisCommentField : public TOSKAbstractTextField
{
public:
    TOSKVorbisCommentField() = default;
    TOSKVorbisCommentField(const QString& AKey, const QString& AContent) { SetData(AKey, AContent); }

    bool GetExists() const override { return !FContent.isEmpty(); }
    void Clear() override;
    // Reads one entry: its 4-byte little-endian length, then the text. An entry whose length runs
    // past the stream, or that holds no "=", leaves the field without a key.
    void LoadFromStream(TOSKByteStream& AStream, bool AUnsynchronization) override;
    void SaveToStream(TOSKByteStream& AStream) override;
    QString ToXML() const override;
    QString ClassName() const override { return "TOSKVorbisCommentField"; }

    // The key as given (case kept) and the content.
    void SetData(const QString& AKey, const QString& AContent);
    void SetContent(const QString& AContent) { FContent = AContent; }
    QString KeyText() const;

    // The entry's bytes without the length: "NAME=" in 8-bit text, then the UTF-8 value. Content
    // holding several values (zero-separated) is written as one entry per value.
    QByteArray EntryBytes() const;
    QList<QByteArray> EntriesBytes() const;
    int EntryCount() const { return static_cast<int>(EntriesBytes().size()); }
    // The written entries with their lengths.
    int Size() const;
    int TagLength() const { return FTagLength; }
    int Flags() const { return FFlags; }
    bool ContainsOggS() const { return FContainsOggS; }

    // The name classes: the names this library understands, the ReplayGain names, and the fields a
    // rewrite carries over from the file (ReplayGain, subtracks and every unknown name).
    bool KnowField() const { return IsKnownName(KeyText()); }
    bool IsReplayGainField() const { return IsReplayGainName(KeyText()); }
    bool IsCopyNeeded() const;

    static bool IsKnownName(const QString& AName);
    static bool IsReplayGainName(const QString& AName);

private:
    int FTagLength = 0;
    int FFlags = 0;
    bool FContainsOggS = false;
};
