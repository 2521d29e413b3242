#pragma once

#include "taglib/model/OSKAudioFileAbstractTagTypesUnit.h"

// One picture of a covr item: a "data" atom whose type tells the format (13 JPEG, 14 PNG).
class TPictureDataAtom : public TOSKAbstractTagField
{
public:
    static constexpr quint32 JPEGType = 13;
    static constexpr quint32 PNGType = 14;

    TPictureDataAtom(quint32 AType = 0, const QByteArray& AData = QByteArray());

    bool GetExists() const override { return !FData.IsEmpty(); }
    // AStream is the data atom's body: type, locale, picture bytes. A picture without a type
    // whose bytes begin like a JPEG or a PNG file gets that type.
    void LoadFromStream(TOSKByteStream& AStream, bool AUnsynchronization) override;
    void SaveToStream(TOSKByteStream& AStream) override;
    int GetFrameSize() const override { return static_cast<int>(FData.Size() + 16); }
    QString ToString() const override;
    QString ToXML() const override { return ToString(); }
    QString ClassName() const override { return "TPictureDataAtom"; }

    QByteArray AtomBytes() const;
    quint32 PictureType() const { return FType; }
    QByteArray PictureData() const { return FData.ToByteArray(); }
    QByteArrayView PictureView() const { return FData.View(); }
    // "jpg", "png", "gif", "bmp" or the empty text, from the type.
    QString FileExtension() const;
    // The MIME type an attached picture of the hub takes for it.
    QByteArray MIMEType() const;
    // Writes the picture as APath/APrefix + a new GUID + "." + its extension and returns the
    // name; empty when it could not be written. ARename has no effect: the GUID name is new.
    QString SavePictureToFilename(const QString& APath, bool ARename, const QString& APrefix) const;

    // The type a picture's bytes show (JPEG, PNG, GIF, BMP), or 0.
    static quint32 TypeFromData(QByteArrayView AData);

private:
    quint32 FType = 0;
    TOSKByteSlice FData;
};
