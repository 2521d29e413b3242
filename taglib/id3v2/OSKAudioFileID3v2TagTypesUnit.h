#pragma once

#include "taglib/model/OSKByteStreamUnit.h"

#include <QFlags>

// How an ID3v2 tag is read and written; held in one byte, one bit a mode.
enum TID3v2TagMode : quint8 {
    // skip the down-conversion of a pure version 2.3 write
    tmCompatible = 1,
    // the tag being read is version 2.4: frame sizes are sync-safe (set by every load)
    tmTrueID3v24 = 2,
    // write version 2.4 with sync-safe frame sizes; otherwise version 2.3
    tmSaveID3v24 = 4,
    // TBPM frames are written with "00" appended
    tmSavePCDJBPM = 8,
    // mirror the first popularimeter rating into the comment "MusicMatch_Preference"
    tmSaveMMJBRating = 16,
    // empty sort-order frames equal to their plain frames
    tmSaveOnlyDifferingSO = 32,
    // skip the conversions after reading
    tmNoFrameConversion = 64,
    // text frames are written as UTF-16 instead of the ANSI code page
    tmSaveUnicode = 128
};
Q_DECLARE_FLAGS(TID3v2TagModes, TID3v2TagMode)
Q_DECLARE_OPERATORS_FOR_FLAGS(TID3v2TagModes)

// The ten-byte tag header.
class TInternalID3v2TagHeader
{
public:
    static constexpr int HeaderSize = 10;

    // Reads a header at the stream's position. AStreamSize is the size of the whole stream the
    // tag lives in: a size field claiming more marks the header broken.
    void LoadFromStream(TOSKByteStream& AStream, qint64 AStreamSize);
    void SaveToStream(TOSKByteStream& AStream) const;
    // Sets the size, the version the modes ask for and clears every flag.
    void Update(int ANewTagSize, TID3v2TagModes ATagModes);
    // Size field + 10 when the tag exists, else 0.
    int SizeOnDisc() const;
    bool ValidTag() const;
    void AdjustTagSize(int ANewSize) { FTagSize = ANewSize; }

    bool FExists = false;
    quint8 FMajorVersion = 4;
    quint8 FMinorVersion = 0;
    int FTagSize = -1;
    bool FUnsynchronisation = false;
    bool FExtendedHeader = false;
    bool FExperimental = false;
    bool FFooterPresent = false;
    bool FBrokenHeader = false;
};

class TInternalID3v2ExtendedHeader
{
public:
    TInternalID3v2ExtendedHeader() = delete;

    // Skips the extended header at the stream's position: for version 2.3 its first four bytes
    // count the bytes after them, for version 2.4 they are a sync-safe count of the whole header.
    static void Decode(TOSKByteStream& AStream, int AMajorVersion);
};
