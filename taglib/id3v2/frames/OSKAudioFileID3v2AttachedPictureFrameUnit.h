#pragma once

#include "taglib/id3v2/frames/OSKAudioFileID3v2BaseFrameUnit.h"

#include <QIODevice>

// An attached picture (APIC, and PIC of version 2.2 tags).
class TOSKID3v2AttachedPictureField : public TOSKID3v2BaseTagField
{
public:
    // A new picture made by code.
    explicit TOSKID3v2AttachedPictureField(quint8 APictureType = 0, const QString& ADescription = QString());
    // Each picture read from a tag gets a new GUID; one read from a version 2.2 header reads the
    // version 2.2 layout.
    TOSKID3v2AttachedPictureField(const TID3v2FrameHeader& AHeader, const QByteArray& AKey = QByteArray());
    TOSKID3v2AttachedPictureField(const TID3v22FrameHeader& AHeader, const QByteArray& AKey = QByteArray());

    // A picture exists when it has a MIME type and more than 64 bytes of data.
    bool GetExists() const override;
    void Clear() override;
    QString ToString() const override;
    // Saves the picture into the temporary folder and names the file.
    QString ToXML() const override;
    QString ClassName() const override { return "TOSKID3v2AttachedPictureField"; }
    void UpdateFrameSize(TID3v2TagModes ATagModes) override;

    void AssignFromAPIC(const TOSKID3v2AttachedPictureField& ASource);
    // The whole file, with the MIME type its extension gives; a missing file leaves no data.
    void LoadPictureFromFile(const QString& AFilename);
    void LoadPictureFromStream(QIODevice& AStream);
    void SavePictureToStream(QIODevice& AStream) const;
    int PictureSize() const { return static_cast<int>(FData.Size()); }
    // "jpg", "bmp", "png", "gif", "ico" or the empty text, from the MIME type.
    QString FileExtension() const;
    QString PictureTypeDisplay() const;
    // Writes the picture into the folder APath and returns the file's full name (empty when
    // the picture has no data). The name comes from the description's first line, cut to a
    // plain file name inside APath whatever the description holds.
    QString SavePictureToFilename(const QString& APath, int AIndex, bool ARename, bool AGUIDName,
                                  const QString& APrefix) const;

    static QString MIMETypeToExtension(const QByteArray& AMIMEType);
    static QByteArray ExtensionToMIMEType(const QString& AExtension);
    static QString PictureTypeName(int APictureType);
    // The file base name a description gives: no folder parts, no leading dots, nothing a
    // file name cannot hold.
    static QString PlainFileName(const QString& ADescription);

    const QString& ID() const { return FID; }
    const QByteArray& MIMEType() const { return FMIMEType; }
    void SetMIMEType(const QByteArray& AMIMEType) { FMIMEType = AMIMEType; }
    quint8 PictureType() const { return FPictureType; }
    void SetPictureType(quint8 APictureType) { FPictureType = APictureType; }
    const QString& Description() const { return FDescription; }
    void SetDescription(const QString& ADescription) { FDescription = ADescription; }
    QByteArray Data() const { return FData.ToByteArray(); }
    // The data without a copy, valid while the picture lives and is not changed.
    QByteArrayView DataView() const { return FData.View(); }
    void SetData(const QByteArray& AData) { FData = TOSKByteSlice(AData); }
    quint8 TextEncoding() const { return FTextEncoding; }

protected:
    void ReadBody(TOSKByteStream& ABody) override;
    QByteArray BodyBytes(TID3v2TagModes ATagModes) const override;

private:
    void ReadVersion23Body(TOSKByteStream& ABody);
    void ReadVersion22Body(TOSKByteStream& ABody);
    void ReadDescription(TOSKByteStream& ABody);
    void FixMIMETypeFromData(bool AVersion22);

    QString FID;
    quint8 FTextEncoding = 0;
    QByteArray FMIMEType;
    quint8 FPictureType = 0;
    QString FDescription;
    // A picture read from a tag shares the tag's buffer.
    TOSKByteSlice FData;
    bool FVersion22Layout = false;
};
