#pragma once

#include <QByteArray>
#include <QString>

// The attribute types as the tag model numbers them. The files number them otherwise (0 string,
// 1 binary, 2 BOOL, 3 DWORD, then the same); StoredType and TypeFromStored translate.
enum TASFDataType { adtDWord = 0, adtString = 1, adtBinary = 2, adtBool = 3, adtQWord = 4, adtWord = 5, adtGuid = 6 };

// Which header object holds an attribute. A new attribute has no place yet; the writer gives it one.
enum class TASFAttributePlace { None, ContentDescription, ExtendedContentDescription, Metadata, MetadataLibrary };

// One attribute as an ASF header stores it: a name, a typed value and where it lives (the
// Metadata and Metadata Library objects also give a stream and a language).
struct TASFAttribute
{
    QString Name;
    int DataType = adtString;
    QString Text;       // string
    QByteArray Bytes;   // binary, GUID
    quint64 Number = 0; // DWORD, QWORD, WORD, BOOL
    TASFAttributePlace Place = TASFAttributePlace::None;
    quint16 StreamNumber = 0;
    quint16 LanguageIndex = 0;

    static TASFAttribute String(const QString& AName, const QString& AText);
    static TASFAttribute Binary(const QString& AName, const QByteArray& ABytes);

    // The value as the object stores it. A BOOL takes 32 bits in the Extended Content Description
    // and 16 bits in the Metadata and Metadata Library objects (AWideBool false).
    QByteArray ValueBytes(bool AWideBool = true) const;
    // The value read from its stored bytes (a number shorter than its type reads as far as it goes).
    void SetValueBytes(const QByteArray& ABytes);
};

quint16 StoredType(int ADataType);
int TypeFromStored(quint16 AStoredType);

// Text as ASF stores it: UTF-16LE with a terminating zero character.
QByteArray ASFWideText(const QString& AText);
// UTF-16LE bytes up to the first zero character (or the end; an odd last byte is dropped).
QString ASFTextFromWide(const QByteArray& ABytes);
