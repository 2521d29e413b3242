#include "taglib/containers/mp4/OSKM4ASTSDAtomUnit.h"

#include "taglib/model/OSKByteStreamUnit.h"
#include "taglib/model/RoundingUnit.h"

#include <algorithm>
#include <iterator>

namespace {

// The sound description's fields after the first version's (QuickTime versions 1 and 2).
constexpr qint64 SoundVersionExtraBytes[] = {0, 16, 36};
// Where the bit depth stands in an "alac" box: size, name, version and flags, frame length,
// compatible version.
constexpr qint64 ALACBitDepthOffset = 17;

// The depth named by the "alac" box among the boxes from AStart to AEnd of AEntry; 0 without one.
quint32 ALACBitDepthIn(const TOSKByteStream& AEntry, qint64 AStart, qint64 AEnd)
{
    for (qint64 box = AStart; box + 8 <= AEnd && AEntry.HasAt(box, 8);) {
        const quint32 size = AEntry.U32BEAt(box);
        if (size < 8 || box + size > AEnd)
            return 0;
        if (AEntry.MatchesAt(box + 4, "alac") && size > ALACBitDepthOffset)
            return AEntry.U8At(box + ALACBitDepthOffset);
        box += size;
    }
    return 0;
}

} // namespace

void TM4ASTSDAtom::ReadBody(const QByteArray& ABody)
{
    TOSKByteStream body(ABody);
    FVersion = body.ReadU8();
    FFlags = body.ReadBigEndian(3);
    FNumberOfEntries = body.ReadU32BE();
    // Every entry needs at least its 16 fixed bytes; a count beyond that is damage.
    for (quint32 index = 0; index < FNumberOfEntries && body.Remaining() >= 16; ++index) {
        const qint64 start = body.Position();
        TSampleDescriptionTable entry;
        entry.Size = body.ReadU32BE();
        entry.DataFormat = body.ReadBytes(4);
        body.Skip(6);
        entry.ReferenceIndex = body.ReadU16BE();
        entry.EncoderVersion = body.ReadU16BE();
        entry.EncoderRevision = body.ReadU16BE();
        entry.EncoderVendor = body.ReadBytes(4);
        if (entry.EncoderVendor == QByteArray(4, '\0') && body.Remaining() >= 12) {
            entry.AudioChannels = body.ReadU16BE();
            entry.AudioBitDepth = body.ReadU16BE();
            entry.AudioCompressionID = body.ReadU16BE();
            entry.AudioPacketSize = body.ReadU16BE();
            entry.AudioSampleRate = RoundToUnsigned(body.ReadU32BE() / 65536.0);
            if (entry.EncoderVersion < std::size(SoundVersionExtraBytes) && entry.DataFormat == "alac")
                entry.ALACBitDepth = ALACBitDepthIn(body, body.Position() + SoundVersionExtraBytes[entry.EncoderVersion],
                                                    std::min<qint64>(start + entry.Size, body.Size()));
        }
        FSampleDescriptionTable = entry;
        if (entry.Size < 16)
            break;
        body.Seek(start + entry.Size);
        if (!body.Ok())
            break;
    }
}
