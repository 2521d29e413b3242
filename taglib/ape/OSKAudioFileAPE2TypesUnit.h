#pragma once

#include "taglib/model/OSKAudioFileAbstractTagTypesUnit.h"

#include <QByteArray>
#include <QString>

// Items of an APEv2 tag. On disc an item is: value byte count (32-bit little-endian), item flags
// (32-bit little-endian), the key and a zero byte, then the value.

// The 21 picture-type names that mark an APEv2 item as an image (compared without regard to
// case); the index is the picture type. -1 when AKey is none of them.
int APEPictureTypeFromKey(const QByteArray& AKey);
QByteArray APEPictureTypeName(int APictureType);

// The fixed part of an item as it begins in a stream. Valid only when the whole item (its key,
// its terminator and the counted value) lies within the bytes that are left.
struct TAPEItemHeader
{
    quint32 ValueLength = 0;
    quint32 Flags = 0;
    QByteArray Key;
    bool Valid = false;
};

// Reads an item's header at the stream's position, leaving the position just after the key's
// zero byte.
TAPEItemHeader ReadAPEItemHeader(TOSKByteStream& AStream);

// A text item: its value is UTF-8 text.
class TOSKAPE2TextField : public TOSKAbstractTextField
{
public:
    explicit TOSKAPE2TextField(const QByteArray& AKey = QByteArray(), bool AExists = false);

    // Present when the text is not empty; the numeric items "K2_ReleaseType", "K2_Quality" and
    // "K2_Rating" also not when the text is "0".
    bool GetExists() const override;
    // The bytes the item takes when written: 8 + key + 1 + UTF-8 value.
    int GetFrameSize() const override;
    // Reads a whole item (header and value) at the stream's position.
    void LoadFromStream(TOSKByteStream& AStream, bool AUnsynchronization) override;
    void SaveToStream(TOSKByteStream& AStream) override;
    QString ClassName() const override { return "TOSKAPE2TextField"; }
    void SetOffsetInStream(qint64 AValue) { FOffsetInStream = AValue; }

    bool IsImage() const { return FIsImage; }
    // True for the items a rebuilt tag keeps from the original: ReplayGain and MP3Gain values,
    // a few publishing keys, and every key the system itself does not write.
    bool IsCopyNeeded() const;
    quint32 TagLength() const { return FTagLength; }
    quint32 Flags() const { return FFlags; }

private:
    quint32 FTagLength = 0;
    quint32 FFlags = 0;
    bool FIsImage = false;
};

// An image item: its key is a picture-type name, its value a UTF-8 description, a zero byte and
// the picture bytes.
class TOSKAPE2ImageField : public TOSKAbstractTextField
{
public:
    explicit TOSKAPE2ImageField(const QByteArray& AKey = QByteArray(), bool AExists = false);

    // Present when it holds picture bytes.
    bool GetExists() const override;
    int GetFrameSize() const override;
    void LoadFromStream(TOSKByteStream& AStream, bool AUnsynchronization) override;
    void SaveToStream(TOSKByteStream& AStream) override;
    QString ClassName() const override { return "TOSKAPE2ImageField"; }
    void SetOffsetInStream(qint64 AValue) { FOffsetInStream = AValue; }

    // Sets the key from the picture type (0 to 20; others count as 0).
    void SetPicture(int APictureType, const QString& ADescription, const QByteArray& APictureData);

    const QString& ImageDescription() const { return FImageDescription; }
    const QByteArray& PictureData() const { return FPictureData; }
    quint32 PictureSize() const { return FPictureSize; }
    int PictureType() const { return FPictureType; }
    // "Image/jpg", "Image/png" or "Unknown", from the picture bytes' signature.
    QString MIME() const;
    bool IsCopyNeeded() const { return true; }
    quint32 TagLength() const { return FTagLength; }
    quint32 Flags() const { return FFlags; }

    // Writes the picture into APath under a name made from its description and returns the
    // file's name; an image that is neither JPEG nor PNG is not saved and gives "".
    QString SavePictureToFilename(const QString& APath, int AIndex, bool ARename, bool AGUIDName,
                                  const QString& APrefix) const;

private:
    QByteArray FPictureData;
    quint32 FTagLength = 0;
    quint32 FFlags = 0;
    QString FImageDescription;
    quint32 FPictureSize = 0;
    int FPictureType = 0;
};

// One entry of the "K2_Rating" item: "e-mail=rating".
struct TAPERating
{
    QString EMail;
    int Rating = 0;
};
