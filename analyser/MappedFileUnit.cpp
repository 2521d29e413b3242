#include "analyser/MappedFileUnit.h"

#include "taglib/model/OSKTagLibraryErrorUnit.h"

namespace {

// A file that cannot be mapped is read whole only up to this size.
constexpr qint64 LargestUnmappedRead = qint64(1) << 30;

} // namespace

TMappedFile::TMappedFile(const QString& AFilename)
    : FFile(AFilename)
{
    if (!FFile.open(QIODevice::ReadOnly))
        throw EOSKTagLibraryError(QString("Cannot open file \"%1\". %2").arg(AFilename, FFile.errorString()));
    const qint64 size = FFile.size();
    if (size > 0)
        FMapped = FFile.map(0, size);
    if (FMapped) {
        FBytes = QByteArray::fromRawData(reinterpret_cast<const char*>(FMapped), size);
    } else if (size > 0) {
        if (size > LargestUnmappedRead)
            throw EOSKTagLibraryError(QString("Cannot read file \"%1\". %2").arg(AFilename, FFile.errorString()));
        FBytes = FFile.readAll();
        if (FBytes.size() != size)
            throw EOSKTagLibraryError(QString("Cannot read file \"%1\". %2").arg(AFilename, FFile.errorString()));
    }
    FDevice.setBuffer(&FBytes);
    FDevice.open(QIODevice::ReadOnly);
}

TMappedFile::~TMappedFile()
{
    FDevice.close();
    FBytes.clear();
    if (FMapped)
        FFile.unmap(FMapped);
}
