#include "app/AudioDataStartUnit.h"

#include "taglib/OSKAudioFileUnit.h"
#include "taglib/containers/asf/ASFGuidUnit.h"
#include "taglib/containers/ogg/OggPageUnit.h"

#include <QFile>
#include <QtEndian>

namespace {

constexpr const char* DataObjectGuid = "75B22636-668E-11CF-A6D9-00AA0062CE6C";

// The body of the first "data" chunk, which may follow any other chunk.
qint64 WAVDataStart(const TOSKAudioFile& AFile)
{
    for (const TRIFFChunk& chunk : AFile.WAVFile().ChunkList().Chunks())
        if (chunk.HasId("data"))
            return chunk.BodyPosition();
    return -1;
}

// The page after the one on which the last of AHeaderPackets header packets ends (Vorbis has
// three, Opus two; each format ends its headers on a page of their own).
qint64 OggAudioStart(const TOSKAudioFile& AFile, int AHeaderPackets)
{
    QFile file(AFile.ActiveFilename());
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    TOggPageReader reader(file);
    qint64 position = AFile.AudioStartPosition();
    int packets = 0;
    TOggHeader page;
    while (packets < AHeaderPackets) {
        if (!reader.ReadHeader(position, page))
            return -1;
        for (const char lacing : page.LacingValues)
            if (static_cast<quint8>(lacing) < 255)
                ++packets;
        position += page.PageSize();
    }
    return position < file.size() ? position : -1;
}

// The first chunk offset of the first track; the body of the first "mdat" atom when the file
// holds no chunk table.
qint64 MP4AudioStart(const TOSKAudioFile& AFile)
{
    QFile file(AFile.ActiveFilename());
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    TM4AFile movie;
    movie.SetLoadSTCO(true);
    movie.LoadFromStream(&file, AFile.ActiveFilename(), 0);
    const TM4ASTCOAtom* table = movie.STCOAtom();
    if (table && !table->ChunkList().empty())
        return static_cast<qint64>(table->ChunkList().front().Offset);
    const TM4AAtom* media = movie.FindAtomByName("mdat");
    return media ? media->BodyOffset() : -1;
}

// An ASF file is its header object, then the data object, whose packets follow its own 50-byte
// header (GUID, size, file ID, packet count, two reserved bytes).
qint64 WMAAudioStart(const TOSKAudioFile& AFile)
{
    constexpr qint64 ObjectHeaderSize = 24, DataObjectHeaderSize = 50;
    QFile file(AFile.ActiveFilename());
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray header = file.read(ObjectHeaderSize);
    if (header.size() < ObjectHeaderSize || ASFGuid::ToText(header.left(16)) != QLatin1String(ASFGuid::Header))
        return -1;
    const qint64 headerSize = qFromLittleEndian<qint64>(header.constData() + 16);
    if (headerSize < ObjectHeaderSize || !file.seek(headerSize))
        return -1;
    const QByteArray data = file.read(16);
    if (ASFGuid::ToText(data) != QLatin1String(DataObjectGuid))
        return -1;
    return headerSize + DataObjectHeaderSize;
}

} // namespace

qint64 AudioDataStart(const TOSKAudioFile& AFile)
{
    switch (AFile.ActiveFileType()) {
    case aftWAVE:
        return WAVDataStart(AFile);
    case aftFLAC:
        return AFile.FLACFile().RawDataStart();
    case aftOGG:
        return OggAudioStart(AFile, 3);
    case aftOpus:
        return OggAudioStart(AFile, 2);
    case aftM4A:
        return MP4AudioStart(AFile);
    case aftWMA:
        return WMAAudioStart(AFile);
    default:
        return AFile.AudioStartPosition();
    }
}
