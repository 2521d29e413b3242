#pragma once

#include "taglib/model/OSKAudioFileAbstractTagTypesUnit.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

class TOSKID3v2AttachedPictureField;

// A picture of a FLAC file: the body of one PICTURE metadata block. It lives in the field list
// of the Vorbis comment tag, beside the comments.
class TFLACPicture : public TOSKAbstractTagField
{
public:
    TFLACPicture() = default;

    bool GetExists() const override { return FPictureSize > 0; }
    void Clear() override;
    // The body length: 32 + MIME bytes + description bytes + picture bytes.
    int GetFrameSize() const override;
    // Reads a block body from the stream's position to its end (the caller hands exactly the
    // body). Every length is checked against what is left; a body that does not add up leaves
    // the picture empty.
    void LoadFromStream(TOSKByteStream& AStream, bool AUnsynchronization) override;
    // A whole PICTURE block: header (last-block flag clear, type 6, 24-bit length), then the body.
    void SaveToStream(TOSKByteStream& AStream) override;
    QString ToString() const override { return QString(); }
    QString ToXML() const override { return QString(); }
    QString ClassName() const override { return "TFLACPicture"; }

    // The body of the block whose body starts at AOffset (its header stands right before it).
    void LoadFromStream(QIODevice& AStream, qint64 AOffset);
    void SavePictureToStream(QIODevice& AStream) const;
    // Writes the picture into the folder APath and returns the file's full name. The name comes
    // from the description (cut to a plain file name inside APath), else a GUID or
    // "No Description. (Index n)".
    QString SavePictureToFilename(const QString& APath, int AIndex, bool ARename, bool AGUIDName,
                                  const QString& APrefix) const;
    // Takes type, MIME type, description and data from an ID3v2 attached picture; width, height
    // and depth are decoded from a JPEG, PNG or BMP picture.
    void AssignFromAPIC(const TOSKID3v2AttachedPictureField& APIC);

    // "jpg", "bmp", "png", "gif", "ico" or the empty text, from the MIME type.
    QString FileExtension() const;
    QString PictureTypeDisplay() const;

    const QByteArray& PictureData() const { return FPictureData; }
    quint32 PictureType() const { return FPictureType; }
    quint32 MIMESize() const { return FMIMESize; }
    const QByteArray& MIME() const { return FMIME; }
    quint32 DescriptionSize() const { return FDescriptionSize; }
    // The description as stored (UTF-8) and decoded.
    const QByteArray& DescriptionBytes() const { return FDescription; }
    QString Description() const { return QString::fromUtf8(FDescription); }
    quint32 Width() const { return FWidth; }
    quint32 Height() const { return FHeight; }
    quint32 ColorDepth() const { return FColorDepth; }
    quint32 ColorsUsed() const { return FColorsUsed; }
    quint32 PictureSize() const { return FPictureSize; }
    qint64 Offset() const { return FOffset; }

private:
    void DecodeDimensions();

    QByteArray FPictureData;
    quint32 FPictureType = 0;
    quint32 FMIMESize = 0;
    QByteArray FMIME;
    quint32 FDescriptionSize = 0;
    QByteArray FDescription;
    quint32 FWidth = 0;
    quint32 FHeight = 0;
    quint32 FColorDepth = 0;
    quint32 FColorsUsed = 0;
    quint32 FPictureSize = 0;
    qint64 FOffset = 0;
};
