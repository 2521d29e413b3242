#pragma once

#include "taglib/id3v2/OSKAudioFileID3v2FrameHeaderUnit.h"
#include "taglib/model/OSKByteStreamUnit.h"

#include <QByteArray>

// The six-byte frame header of version 2.2: a three-character ID and a three-byte size.
class TID3v22FrameHeader
{
public:
    static constexpr int HeaderSize = 6;

    TID3v22FrameHeader() = default;
    explicit TID3v22FrameHeader(const QByteArray& AKey);

    bool IsPadding() const;
    void Invalidate();
    void LoadFromStream(TOSKByteStream& AStream);

    // The version 2.3/2.4 header of the same frame, read by the same frame readers.
    TID3v2FrameHeader ConvertedHeader() const;
    // The version 2.4 ID of a version 2.2 ID; the empty text when it has none.
    static QByteArray ConvertedKey(const QByteArray& AVersion22Key);

    bool FExist = false;
    QByteArray FKey;
    qint64 FSize = -1;
};
