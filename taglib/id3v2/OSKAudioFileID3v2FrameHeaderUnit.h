#pragma once

#include "taglib/id3v2/OSKAudioFileID3v2TagTypesUnit.h"

#include <QByteArray>

// The ten-byte frame header of versions 2.3 and 2.4.
class TID3v2FrameHeader
{
public:
    static constexpr int HeaderSize = 10;

    TID3v2FrameHeader() = default;
    // A header for a new frame: the key is stored upper-cased.
    explicit TID3v2FrameHeader(const QByteArray& AKey);

    // The four zero-byte ID with size 0.
    bool IsPadding() const;
    void Invalidate();
    // Sizes are sync-safe when the mode tmTrueID3v24 is set, else big-endian (2^31 and more
    // read as negative).
    void LoadFromStream(TOSKByteStream& AStream, TID3v2TagModes ATagMode);

    bool FExist = false;
    QByteArray FKey;
    qint64 FSize = -1;
    bool FTagAlterPreservation = false;
    bool FFileAlterPreservation = false;
    bool FReadOnly = false;
    bool FCompression = false;
    bool FEncryption = false;
    bool FGroupingIdentity = false;
    QByteArray FFirstFourBytesAsString;
    bool FUnsynchronization = false;
    bool FDataLengthIndicator = false;
};
