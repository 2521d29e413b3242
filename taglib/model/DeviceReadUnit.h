#pragma once

#include <QByteArray>
#include <QtGlobal>

class QIODevice;

// Reading from a device for the MPEG frame decoding and the stream-property readers, which then
// parse the bytes through a TOSKByteStream: a read at the end of the data, a failed seek or a
// count beyond 16 MB gives an empty (or shorter) result instead of an error.
QByteArray ReadUpTo(QIODevice* AStream, qint64 ACount);
// Moves to APosition, clamped into the data (0 … size); false when it had to be clamped or the
// device refused.
bool SeekWithin(QIODevice* AStream, qint64 APosition, qint64 AKnownSize = -1);
// AKnownSize, when not negative, is the device's size as the caller already knows it (asking a
// file for its size costs a system call).
QByteArray ReadUpToAt(QIODevice* AStream, qint64 APosition, qint64 ACount, qint64 AKnownSize = -1);
