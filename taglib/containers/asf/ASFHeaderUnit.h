#pragma once

#include "taglib/containers/asf/ASFAttributeUnit.h"
#include "taglib/model/OSKByteStreamUnit.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

// The header object of an ASF file with the attributes of its Content Description, Extended
// Content Description, Metadata and Metadata Library objects (the last two inside the Header
// Extension). It reads whatever a damaged header still gives, but composes a new header only from
// a sound one: every object where the sizes say, and the data object right after the header.
class TASFHeader
{
public:
    // Headers larger than this are not read (no tag needs them; a damaged size could ask for more
    // memory than the file is worth).
    static constexpr qint64 LargestHeader = 256 * 1024 * 1024;

    // Reads the header object at the start of ADevice.
    void Read(QIODevice& ADevice);

    // The file starts with the ASF header object.
    bool IsASF() const { return FIsASF; }
    // The header may be written again.
    bool IsSound() const { return FIsSound; }
    // The header object's bytes, as read (fewer than Size() when the file ends early).
    const QByteArray& Bytes() const { return FBytes; }
    // Bytes the header object takes in the file.
    qint64 Size() const { return FSize; }
    const QList<TASFAttribute>& Attributes() const { return FAttributes; }
    // A description object (Content Description, Extended Content Description, Metadata,
    // Metadata Library) could not be read whole, or the object walk broke before one that is
    // still there: attributes are lost.
    bool DescriptionDamaged() const { return FDescriptionDamaged; }

    // The header object again, holding AAttributes in place of the file's own; the file
    // properties' file size is set for a file of ARestSize bytes after the header. Attributes
    // keep their objects where they still fit; new ones go into the Content Description (its
    // five names), else the Extended Content Description, else (values above 64 KiB, GUIDs,
    // languages, streams) the Metadata Library.
    QByteArray Compose(QList<TASFAttribute> AAttributes, qint64 ARestSize) const;

private:
    struct TObject
    {
        QString Guid;
        QByteArray Bytes;
    };

    QList<TObject> ReadObjects(TOSKByteStream& AStream, qint64 ACount, bool AWithinExtension);
    void ReadExtension(const QByteArray& AObject);
    void ReadContentDescription(TOSKByteStream& ABody);
    void ReadExtendedContentDescription(TOSKByteStream& ABody);
    void ReadMetadata(TOSKByteStream& ABody, TASFAttributePlace APlace);
    // A string of another object that repeats the value of its name in a description object is
    // one value, not two: muxers write the artist and title into both description objects, and
    // Windows keeps every value of a name in the Metadata Library and the first once more in a
    // description object. Only the first value of the name in its object counts, so that a list
    // whose first value differs (the description holds the first value, the library the rest, as
    // other taggers write) loses nothing.
    static bool RepeatsDescription(const QList<TASFAttribute>& AAttributes, qsizetype AIndex);

    QByteArray ComposeExtension(const QList<TASFAttribute>& AAttributes) const;

    bool FIsASF = false;
    bool FIsSound = false;
    bool FDescriptionDamaged = false;
    qint64 FSize = 0;
    QByteArray FBytes;
    quint8 FReserved1 = 1;
    quint8 FReserved2 = 2;
    QList<TObject> FObjects;
    QList<TObject> FExtensionObjects;
    QByteArray FExtensionReserved;
    QList<TASFAttribute> FAttributes;
};
