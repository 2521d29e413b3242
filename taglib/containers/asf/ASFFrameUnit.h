#pragma once

#include "taglib/model/OSKByteStreamUnit.h"

#include <QString>

// The start of every ASF object: its GUID and its size (which counts these 24 bytes).
struct TASFFrame
{
    static constexpr int HeaderSize = 24;

    QString IDGUID;
    quint64 ObjectSize = 0;

    // Reads the 24 bytes at the stream's position; false when fewer are left.
    bool Read(TOSKByteStream& AStream);
};

// The ASF header object's own fields: GUID, size, the number of objects it holds and two
// reserved bytes.
struct TASFHeaderFrame
{
    static constexpr int HeaderSize = 30;

    QString IDGUID;
    quint64 ObjectSize = 0;
    quint32 HeaderObjects = 0;
    quint8 Reserved1 = 0;
    quint8 Reserved2 = 0;

    bool Read(TOSKByteStream& AStream);
};

// A 64-bit little-endian number at the stream's position (0 when fewer bytes are left).
quint64 ReadASFQWord(TOSKByteStream& AStream);
