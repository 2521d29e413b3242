/*
 * Opens a file read-only and holds all its bytes as one block in FBytes: files above 64 MiB are
 * memory-mapped, and smaller ones are read whole into the caller's reusable buffer. FBytes wraps
 * the data without copying it, and FDevice reads FBytes through the QIODevice interface. The
 * destructor closes the device and clears FBytes before it unmaps, so nothing is left pointing
 * into released memory.
 */
#include "analyser/MappedFileUnit.h"

#include "taglib/model/OSKTagLibraryErrorUnit.h"

namespace {

// Files up to this size are read; larger ones are mapped.
constexpr qint64 LargestRead = qint64(64) << 20;

} // namespace

TMappedFile::TMappedFile(const QString& AFilename, QByteArray& AReadBuffer)
    : FFile(AFilename)
{
    if (!FFile.open(QIODevice::ReadOnly))
        throw EOSKTagLibraryError(QString("Cannot open file \"%1\". %2").arg(AFilename, FFile.errorString()));
    const qint64 size = FFile.size();
    // If mapping fails, FMapped stays null. For a large file that is an error, not a fall-back to
    // reading.
    if (size > LargestRead)
        FMapped = FFile.map(0, size);
    if (FMapped)
        FBytes = QByteArray::fromRawData(reinterpret_cast<const char*>(FMapped), size);
    else if (size > LargestRead)
        throw EOSKTagLibraryError(QString("Cannot read file \"%1\". %2").arg(AFilename, FFile.errorString()));
    else
        ReadWhole(AFilename, AReadBuffer, size);
    FDevice.setBuffer(&FBytes);
    FDevice.open(QIODevice::ReadOnly);
}

void TMappedFile::ReadWhole(const QString& AFilename, QByteArray& AReadBuffer, qint64 ASize)
{
    AReadBuffer.resize(ASize);
    qint64 done = 0;
    while (done < ASize) {
        const qint64 read = FFile.read(AReadBuffer.data() + done, ASize - done);
        if (read <= 0)
            throw EOSKTagLibraryError(QString("Cannot read file \"%1\". %2").arg(AFilename, FFile.errorString()));
        done += read;
    }
    // FBytes keeps no copy, so AReadBuffer must outlive this object and must not be resized while
    // the object exists.
    FBytes = QByteArray::fromRawData(AReadBuffer.constData(), ASize);
}

TMappedFile::~TMappedFile()
{
    FDevice.close();
    FBytes.clear();
    if (FMapped)
        FFile.unmap(FMapped);
}
