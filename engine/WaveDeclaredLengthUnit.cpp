/*
 * Walks a RIFF WAVE file's chunk headers from the start, taking the byte rate from the "fmt "
 * chunk and stopping at the "data" chunk, whose size over that rate gives the declared seconds.
 * Any failure to open, read or seek gives 0, and so does a file with no data chunk among its first
 * chunks.
 */
#include "engine/WaveDeclaredLengthUnit.h"

#include <QFile>

#include <QtEndian>

namespace {

constexpr qint64 ChunkHeaderSize = 8;
constexpr quint32 OpenEndedSize = 0xFFFFFFFFu;
// Chunks looked at before the data chunk; real files have a handful.
constexpr int MaxChunks = 64;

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
        // A data chunk met before any fmt chunk leaves byteRate at 0 and so gives 0. For example,
        // a size of 1,764,000 at a byte rate of 176,400 gives 10 seconds.
        if (id == "data")
            return byteRate == 0 || size == 0 || size == OpenEndedSize ? 0 : static_cast<double>(size) / byteRate;
        if (id == "fmt ") {
            const QByteArray format = file.read(qMin<quint32>(size, 16));
            if (format.size() < 12)
                return 0;
            byteRate = qFromLittleEndian<quint32>(format.constData() + 8);
            // Only the bytes actually read are taken off, so the seek lands just past the rest of
            // the fmt chunk and its pad byte.
            size -= static_cast<quint32>(format.size());
        }
        // Chunks are padded to an even size.
        if (!file.seek(file.pos() + size + (size & 1)))
            return 0;
    }
    return 0;
}
