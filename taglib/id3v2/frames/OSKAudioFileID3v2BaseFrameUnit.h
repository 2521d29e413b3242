#pragma once

#include "taglib/model/OSKAudioFileAbstractTagTypesUnit.h"
#include "taglib/id3v2/OSKAudioFileID3v22FrameHeaderUnit.h"
#include "taglib/id3v2/OSKAudioFileID3v2FrameHeaderUnit.h"
#include "taglib/id3v2/OSKAudioFileID3v2TagTypesUnit.h"

#include <initializer_list>

// The base of every ID3v2 frame. A frame reads its body from a copy of exactly its body bytes
// (with the unsynchronisation removed when the frame was unsynchronised), so that no damaged
// size inside a frame can make it read another frame's bytes; the tag's stream always moves on
// by the body's size.
class TOSKID3v2BaseTagField : public TOSKAbstractTagField
{
public:
    // A new frame made by code.
    explicit TOSKID3v2BaseTagField(const QByteArray& AKey);
    // "CreateWithFrameHeader": the key is AKey when given, else the header's ID (a version 2.2
    // ID converted to its version 2.4 ID); the size and the data-length flag come from the header.
    TOSKID3v2BaseTagField(const TID3v2FrameHeader& AHeader, const QByteArray& AKey = QByteArray());
    TOSKID3v2BaseTagField(const TID3v22FrameHeader& AHeader, const QByteArray& AKey = QByteArray());

    bool GetExists() const override { return true; }
    int GetFrameSize() const override { return FFrameSize; }
    // Records the position, takes FrameSize bytes from the stream and reads the body from them.
    void LoadFromStream(TOSKByteStream& AStream, bool AUnsynchronization) override;
    void SaveToStream(TOSKByteStream& AStream) override { SaveToStream(AStream, TID3v2TagModes()); }
    QString ToString() const override;
    QString ToXML() const override;
    QString ClassName() const override { return "TOSKID3v2BaseTagField"; }

    // Recomputes FrameSize for writing with the given modes.
    virtual void UpdateFrameSize(TID3v2TagModes ATagModes) = 0;
    // Writes the header with the recomputed size; every frame then writes its body.
    virtual void SaveToStream(TOSKByteStream& AStream, TID3v2TagModes ATagModes);

    int TotalFrameSize() const { return FFrameSize + 10; }
    void SetFrameSize(int ASize) { FFrameSize = ASize; }
    bool DataLengthIndicator() const { return FDataLengthIndicator; }
    // The frame's bytes as a version 2.3 (or, with tmSaveID3v24, 2.4) tag would hold them.
    QByteArray ToBytes(TID3v2TagModes ATagModes);

protected:
    // Reads the body from ABody, which holds the body bytes and nothing else.
    virtual void ReadBody(TOSKByteStream& ABody) = 0;
    // The body bytes as written; UpdateFrameSize has been called.
    virtual QByteArray BodyBytes(TID3v2TagModes ATagModes) const = 0;
    // Whether the body was read through unsynchronisation.
    bool WasUnsynchronised() const { return FUnsynchronised; }
    // The encoding written for a frame's texts: UTF-16 with tmSaveUnicode or when any of them
    // needs it, else ISO-8859-1.
    static quint8 WrittenEncoding(TID3v2TagModes ATagModes, std::initializer_list<QString> ATexts);

    int FFrameSize = 0;
    bool FDataLengthIndicator = false;
    bool FUnsynchronised = false;
};
