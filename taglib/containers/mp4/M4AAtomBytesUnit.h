#pragma once

#include "taglib/model/OSKByteStreamUnit.h"

#include <QByteArray>

#include <vector>

// The small atoms of an MP4 tag as bytes: building an atom around a body, and reading the child
// atoms of an item. Every size read is checked against what its parent holds.

// One child atom of an item: its name and body.
struct TM4AChildAtom
{
    QByteArray Name;
    TOSKByteSlice Body;
};

// The value of a "data" atom: its type (1 text, 13 JPEG, 14 PNG, 21 number, 0 implicit) and the
// bytes after the type and the locale.
struct TM4ADataValue
{
    quint32 Type = 0;
    TOSKByteSlice Payload;
};

// AName with ABody behind a header of 32 bits (64 bits when the atom would not fit).
QByteArray M4AAtomBytes(const QByteArray& AName, const QByteArray& ABody);
// A "data" atom: the type, four zero bytes (the locale), the payload.
QByteArray M4ADataAtomBytes(quint32 AType, const QByteArray& APayload);
// The child atoms in ABody, in order, up to the first one whose size does not fit; AComplete (when
// given) tells whether every child fitted.
std::vector<TM4AChildAtom> ReadM4AChildAtoms(TOSKByteStream& ABody, bool* AComplete = nullptr);
// The values of the "data" children of an item body.
std::vector<TM4ADataValue> ReadM4ADataValues(TOSKByteStream& ABody);
// A big-endian number of up to eight bytes (an empty payload is 0).
quint64 M4APayloadNumber(QByteArrayView APayload);
