#pragma once

#include "taglib/ape/OSKAPEIteratorUnit.h"
#include "taglib/ape/OSKAudioFileAPE2TypesUnit.h"
#include "taglib/model/OSKAudioFileAbstractTagTypesUnit.h"
#include "taglib/id3v2/frames/OSKAudioFileID3v2AttachedPictureFrameUnit.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

// An APEv2 (or APEv1) tag: found backwards from its 32-byte footer at the end of a file,
// optionally preceded by a 32-byte header; written as APEv2 with header and footer.
class TOSKAPEv2Tag : public TOSKAbstractTagClass
{
public:
    TOSKAPEv2Tag();

    // "%d.%d" of the major and minor version.
    QString GetVersion() const override;
    // The footer's tag size (items and footer, no header) when the tag exists, else 0.
    int GetSize() const override;
    // The position AOffset from ASeekOrigin is where the tag ends (its footer's last byte + 1).
    void LoadFromStream(QIODevice& AStream, const QString& AFilename, qint64 AOffset,
                        TOSKSeekOrigin ASeekOrigin) override;
    // Writes header, present items and footer at the stream's position.
    void SaveToStream(QIODevice& AStream) override;
    QString GetContentByKey(const QString& AKey) const override;
    int GetContentByKeyAsInteger(const QString& AKey) const override;
    bool GetIsEmpty() const override { return false; }

    // The whole tag as SaveToStream writes it.
    QByteArray SaveToBytes() const;

    // Sets the first text item with that key, or appends a new one; an empty text makes the
    // item not present (it is not written).
    void SetContentByKey(const QString& AKey, const QString& AValue);
    TOSKAudioFileTrackRecord GetTrack() const;
    TOSKAudioFileTrackRecord GetCD() const;
    // Every text item's text becomes empty; images stay.
    void Clear();
    // Appends an image item of that picture type (0 to 20) and adds it to the image list.
    TOSKAPE2ImageField* AddPicture(int APictureType, const QString& ADescription, const QByteArray& APictureData);

    // Appends an image item made from an ID3v2 picture: its type's name as key, its description
    // and picture bytes.
    TOSKAPE2ImageField* AddPictureFromAPIC(const TOSKID3v2AttachedPictureField& APIC);

    TAPEv2TagIterator* APEv2Iterator() const { return FAPEv2Iterator; }

    bool BadHeader() const { return FBadHeader; }
    bool HasHeader() const { return FHasHeader; }
    bool HasFooter() const { return FHasFooter; }
    bool ReadOnly() const { return FReadOnly; }
    bool ValidFooter() const { return FValidFooter; }
    quint32 NumberOfItems() const { return FNumberOfItems; }
    quint32 TagSize() const { return FTagSize; }
    int MajorVersion() const { return FMajVersion; }
    int MinorVersion() const { return FMinVersion; }

private:
    // The fields of a header or footer after "APETAGEX".
    struct TBlockFields
    {
        int Version = 0;
        quint32 TagSize = 0;
        quint32 ItemCount = 0;
        quint32 Flags = 0;
    };
    static TBlockFields DecodeBlock(const QByteArray& AThirtyTwoBytes);
    static QByteArray EncodeBlock(quint32 ATagSize, quint32 AItemCount, quint32 AFlags);

    void ResetState();
    void TakeBlockFields(const TBlockFields& AFields);
    // Reads the items from AItems (the bytes between header and footer); AItemsOffset is where
    // they lie in the file.
    void ReadItems(const QByteArray& AItems, qint64 AItemsOffset);
    void ReadRatings();
    TOSKAPE2TextField* FirstTextItem(const QString& AKey) const;

    TAPEv2TagIterator* FAPEv2Iterator = nullptr;  // the base class owns it
    bool FVersionMismatch = false;
    bool FValidFooter = false;
    bool FReadOnly = false;
    bool FHasHeader = false;
    bool FHasFooter = false;
    quint32 FNumberOfItems = 0;
    quint32 FTagSize = 0;
    int FMajVersion = 0;
    int FMinVersion = 0;
    bool FBadHeader = false;
};
