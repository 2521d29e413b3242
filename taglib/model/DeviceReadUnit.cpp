#include "taglib/model/DeviceReadUnit.h"

#include <QIODevice>

namespace {

constexpr qint64 MaxReadSize = 16 * 1024 * 1024;

} // namespace

QByteArray ReadUpTo(QIODevice* AStream, qint64 ACount)
{
    // The counts the readers ask for are small; a device that ends sooner returns fewer bytes.
    if (!AStream || ACount <= 0 || ACount > MaxReadSize)
        return QByteArray();
    return AStream->read(ACount);
}

bool SeekWithin(QIODevice* AStream, qint64 APosition, qint64 AKnownSize)
{
    if (!AStream)
        return false;
    const qint64 size = AKnownSize >= 0 ? AKnownSize : AStream->size();
    const qint64 clamped = qBound<qint64>(0, APosition, qMax<qint64>(size, 0));
    return AStream->seek(clamped) && clamped == APosition;
}

QByteArray ReadUpToAt(QIODevice* AStream, qint64 APosition, qint64 ACount, qint64 AKnownSize)
{
    if (!SeekWithin(AStream, APosition, AKnownSize))
        return QByteArray();
    return ReadUpTo(AStream, ACount);
}
