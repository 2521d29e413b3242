/*
 * Reads the fixed starts of ASF objects from a byte stream: the GUID as text and the 64-bit size,
 * and for the header object its object count and two reserved bytes.
 */
#include "taglib/containers/asf/ASFFrameUnit.h"

#include "taglib/containers/asf/ASFGuidUnit.h"

// Two 32-bit halves, the low one first.
quint64 ReadASFQWord(TOSKByteStream& AStream)
{
    const quint64 low = AStream.ReadU32LE();
    const quint64 high = AStream.ReadU32LE();
    return low | (high << 32);
}

bool TASFFrame::Read(TOSKByteStream& AStream)
{
    if (AStream.Remaining() < HeaderSize)
        return false;
    IDGUID = ASFGuid::ToText(AStream.ReadBytes(16));
    ObjectSize = ReadASFQWord(AStream);
    return true;
}

bool TASFHeaderFrame::Read(TOSKByteStream& AStream)
{
    if (AStream.Remaining() < HeaderSize)
        return false;
    IDGUID = ASFGuid::ToText(AStream.ReadBytes(16));
    ObjectSize = ReadASFQWord(AStream);
    HeaderObjects = AStream.ReadU32LE();
    Reserved1 = AStream.ReadU8();
    Reserved2 = AStream.ReadU8();
    return true;
}
