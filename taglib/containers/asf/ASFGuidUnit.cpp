/*
 * Converts ASF GUIDs between their 16 stored bytes and upper-case 8-4-4-4-12 text; the first three
 * fields are byte-reversed, the last two kept in stored order.
 */
#include "taglib/containers/asf/ASFGuidUnit.h"

#include <QStringList>

#include <algorithm>

namespace ASFGuid {

namespace {

QString Hex(const QByteArray& ABytes)
{
    return QString::fromLatin1(ABytes.toHex()).toUpper();
}

QByteArray Reversed(QByteArray ABytes)
{
    std::reverse(ABytes.begin(), ABytes.end());
    return ABytes;
}

} // namespace

QString ToText(const QByteArray& ABytes)
{
    if (ABytes.size() != 16)
        return QString();
    // Bytes 30 26 B2 75 8E 66 CF 11 A6 D9 00 AA 00 62 CE 6C give
    // 75B22630-668E-11CF-A6D9-00AA0062CE6C.
    return Hex(Reversed(ABytes.mid(0, 4))) + '-' + Hex(Reversed(ABytes.mid(4, 2))) + '-'
           + Hex(Reversed(ABytes.mid(6, 2))) + '-' + Hex(ABytes.mid(8, 2)) + '-' + Hex(ABytes.mid(10, 6));
}

QByteArray FromText(const QString& AText)
{
    const QStringList parts = AText.split('-');
    if (parts.size() != 5 || parts[0].size() != 8 || parts[1].size() != 4 || parts[2].size() != 4
        || parts[3].size() != 4 || parts[4].size() != 12)
        return QByteArray();
    QByteArray bytes;
    for (int index = 0; index < 5; ++index) {
        const QByteArray field = QByteArray::fromHex(parts[index].toLatin1());
        bytes += index < 3 ? Reversed(field) : field;
    }
    // A field decoded to the wrong number of bytes makes the total differ from 16, which gives an
    // empty result.
    return bytes.size() == 16 ? bytes : QByteArray();
}

} // namespace ASFGuid
