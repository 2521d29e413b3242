#include "taglib/containers/mp4/OSKM4ASTSDAtomUnit.h"

#include "taglib/model/OSKByteStreamUnit.h"
#include "taglib/model/RoundingUnit.h"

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
        }
        FSampleDescriptionTable = entry;
        if (entry.Size < 16)
            break;
        body.Seek(start + entry.Size);
        if (!body.Ok())
            break;
    }
}
