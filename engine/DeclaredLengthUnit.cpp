#include "engine/DeclaredLengthUnit.h"

#include "util/OSKClassHelperUnit.h"
#include "taglib/containers/asf/ASFPropertyReaderUnit.h"

#include <QFile>

#include <QtEndian>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr qint64 ChunkHeaderSize = 8;
constexpr quint32 OpenEndedSize = 0xFFFFFFFFu;
// Chunks looked at before the data chunk; real files have a handful.
constexpr int MaxChunks = 64;
constexpr int ID3v2HeaderSize = 10;
// The Xing, Info or VBRI header sits in the first frame, behind its side information.
constexpr int FirstFrameBytes = 200;

// FFmpeg takes an ASF file's play time only when the file size its file properties give is the
// file's own within a twentieth; otherwise it estimates the length from the bit rate. Taggers
// that grow the header (a large picture) without updating that size leave such files.
bool ASFFileSizeAgrees(const QString& AFilename)
{
    QFile file(AFilename);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    TASFPropertyReader reader;
    reader.LoadFromStream(&file);
    const qint64 declared = static_cast<qint64>(std::min<uint64_t>(reader.FileSize(), INT64_MAX));
    const qint64 actual = file.size();
    if (!reader.ValidFile())
        return false;
    return declared <= 0 || std::abs(actual - declared) < std::min(actual, declared) / 20;
}

// The size of an ID3v2 tag at the start of the file (header, footer and all), or 0.
qint64 ID3v2TagSize(const QByteArray& AHeader)
{
    if (AHeader.size() < ID3v2HeaderSize || !AHeader.startsWith("ID3"))
        return 0;
    qint64 size = 0;
    for (int i = 6; i < 10; ++i)
        size = (size << 7) | (static_cast<uchar>(AHeader[i]) & 0x7F);
    const bool footer = static_cast<uchar>(AHeader[5]) & 0x10;
    return ID3v2HeaderSize + size + (footer ? ID3v2HeaderSize : 0);
}

bool MPEGHasLengthHeader(const QString& AFilename)
{
    QFile file(AFilename);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 start = ID3v2TagSize(file.read(ID3v2HeaderSize));
    if (!file.seek(start))
        return false;
    // The first frame may follow some padding or junk; look a little further than one frame.
    const QByteArray head = file.read(8192);
    const int sync = head.indexOf('\xff');
    if (sync < 0)
        return false;
    const QByteArray frame = head.mid(sync, FirstFrameBytes);
    return frame.contains("Xing") || frame.contains("Info") || frame.contains("VBRI");
}

bool ReadChunkHeader(QFile& AFile, QByteArray& AId, quint32& ASize)
{
    const QByteArray header = AFile.read(ChunkHeaderSize);
    if (header.size() != ChunkHeaderSize)
        return false;
    AId = header.left(4);
    ASize = qFromLittleEndian<quint32>(header.constData() + 4);
    return true;
}

} // namespace

double WaveDeclaredSeconds(const QString& AFilename)
{
    QFile file(AFilename);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray riff = file.read(12);
    if (riff.size() != 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE")
        return 0;
    quint32 byteRate = 0;
    QByteArray id;
    quint32 size = 0;
    for (int chunk = 0; chunk < MaxChunks && ReadChunkHeader(file, id, size); ++chunk) {
        if (id == "data")
            return byteRate == 0 || size == 0 || size == OpenEndedSize ? 0 : static_cast<double>(size) / byteRate;
        if (id == "fmt ") {
            const QByteArray format = file.read(qMin<quint32>(size, 16));
            if (format.size() < 12)
                return 0;
            byteRate = qFromLittleEndian<quint32>(format.constData() + 8);
            size -= static_cast<quint32>(format.size());
        }
        // Chunks are padded to an even size.
        if (!file.seek(file.pos() + size + (size & 1)))
            return 0;
    }
    return 0;
}

bool HasDeclaredLength(const QString& AFilename)
{
    if (TOSKClassHelper::IsAACFile(AFilename))
        return false;
    if (TOSKClassHelper::IsWMAFile(AFilename))
        return ASFFileSizeAgrees(AFilename);
    if (TOSKClassHelper::IsMPEGFile(AFilename))
        return MPEGHasLengthHeader(AFilename);
    return true;
}
