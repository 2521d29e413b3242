/*
 * Builds and parses the size-and-name framing of MP4 tag atoms. M4AAtomBytes wraps a body in a
 * header, and M4ADataAtomBytes uses it for "data" atoms. In the other direction, ReadM4AChildAtoms
 * splits an item body into sized children, ReadM4ADataValues keeps only the "data" children with
 * their type, and M4APayloadNumber reads a payload as a number.
 */
#include "taglib/containers/mp4/M4AAtomBytesUnit.h"

#include <QtEndian>

QByteArray M4AAtomBytes(const QByteArray& AName, const QByteArray& ABody)
{
    const quint64 size = 8 + static_cast<quint64>(ABody.size());
    QByteArray bytes;
    if (size <= 0xFFFFFFFFu) {
        bytes.resize(4);
        qToBigEndian(static_cast<quint32>(size), bytes.data());
        bytes += AName;
    } else {
        bytes.resize(4);
        qToBigEndian(quint32(1), bytes.data());
        bytes += AName;
        QByteArray wide(8, '\0');
        // The 64-bit size counts the 16-byte header, hence size + 8. A body of 0xFFFFFFF8 bytes
        // gives size 0x100000000, which does not fit 32 bits, so 0x100000008 is written.
        qToBigEndian(size + 8, wide.data());
        bytes += wide;
    }
    return bytes + ABody;
}

QByteArray M4ADataAtomBytes(quint32 AType, const QByteArray& APayload)
{
    // The type fills the first four of these eight bytes; the last four stay zero.
    QByteArray body(8, '\0');
    qToBigEndian(AType, body.data());
    return M4AAtomBytes("data", body + APayload);
}

std::vector<TM4AChildAtom> ReadM4AChildAtoms(TOSKByteStream& ABody, bool* AComplete)
{
    std::vector<TM4AChildAtom> children;
    if (AComplete)
        *AComplete = false;
    while (ABody.Remaining() >= 8) {
        quint64 size = ABody.ReadU32BE();
        const QByteArray name = ABody.ReadBytes(4);
        int header = 8;
        if (size == 1) {
            if (ABody.Remaining() < 8)
                break;
            size = (static_cast<quint64>(ABody.ReadU32BE()) << 32) | ABody.ReadU32BE();
            header = 16;
        } else if (size == 0) {
            size = static_cast<quint64>(ABody.Remaining()) + 8;
        }
        // A size smaller than its own header, or larger than what is left, stops the walk, so no
        // child reads past its parent; the children before it are still returned.
        if (size < static_cast<quint64>(header) || size - header > static_cast<quint64>(ABody.Remaining()))
            break;
        children.push_back({name, ABody.ReadSlice(static_cast<qint64>(size) - header)});
    }
    if (AComplete)
        *AComplete = ABody.Remaining() < 8;
    return children;
}

std::vector<TM4ADataValue> ReadM4ADataValues(TOSKByteStream& ABody)
{
    std::vector<TM4ADataValue> values;
    for (const TM4AChildAtom& child : ReadM4AChildAtoms(ABody)) {
        if (child.Name != "data" || child.Body.Size() < 8)
            continue;
        const QByteArrayView body = child.Body.View();
        TM4ADataValue value;
        // The first byte of the type word is masked off, and only the low 24 bits are the type.
        value.Type = qFromBigEndian<quint32>(body.data()) & 0x00FFFFFF;
        value.Payload = TOSKByteSlice(child.Body.ToByteArray().mid(8));
        values.push_back(value);
    }
    return values;
}

quint64 M4APayloadNumber(QByteArrayView APayload)
{
    quint64 number = 0;
    // Only the first eight bytes count, most significant first, so bytes 01 02 give 258.
    for (qsizetype index = 0; index < std::min<qsizetype>(APayload.size(), 8); ++index)
        number = (number << 8) | static_cast<quint8>(APayload[index]);
    return number;
}
