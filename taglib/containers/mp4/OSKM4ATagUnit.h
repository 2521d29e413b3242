#pragma once

#include "taglib/containers/mp4/M4ATagIteratorUnit.h"
#include "taglib/model/OSKAudioFileAbstractTagTypesUnit.h"
#include "taglib/model/OSKAudioFileHelperUnit.h"

#include <QByteArray>

class TOSKID3v2AttachedPictureField;
class TOSKM4ACustomField;
class TOSKM4APictureContainerAtom;

// The iTunes-style tag of an MP4 file: the items of moov/udta/meta/ilst. The meta atom is read
// whole (with or without the version and flags that QuickTime leaves out) and written anew:
// meta, a handler "mdir"/"appl", ilst with the items, then free padding.
class TM4ATag : public TOSKAbstractTagClass
{
public:
    // Padding given to a tag that had none.
    static constexpr quint32 DefaultFreeSize = 2048;

    TM4ATag();

    QString GetVersion() const override { return QStringLiteral("AAC"); }
    int GetSize() const override { return FTagSize; }
    // AOffset is 8 past the start of the meta atom (counted as ASeekOrigin says).
    void LoadFromStream(QIODevice& AStream, const QString& AFilename, qint64 AOffset,
                        TOSKSeekOrigin ASeekOrigin) override;
    // The meta atom as MetaAtomBytes gives it.
    void SaveToStream(QIODevice& AStream) override;
    QString GetContentByKey(const QString& AKey) const override;
    int GetContentByKeyAsInteger(const QString& AKey) const override;
    bool GetIsEmpty() const override { return FTagList.Count() == 0; }

    // Reads a meta atom's body (what follows its 8-byte header).
    void LoadFromMetaBody(const QByteArray& ABody);
    void Clear();

    // An atom inside meta or ilst did not fit: what follows it was not read, so a rewrite
    // would lose it.
    bool Damaged() const { return FDamaged; }
    TM4ATagIterator* M4AIterator() const { return static_cast<TM4ATagIterator*>(TagIterator()); }
    quint32 FreeSize() const { return FFreeSize; }
    // The meta atom's size as it will be written.
    qint64 MetaDataSize() const;
    // The whole meta atom.
    QByteArray MetaAtomBytes() const;
    // A tag written over a meta atom of ASize bytes keeps that size when its items fit with at
    // least an empty free atom and the padding left is not more than the old padding and the
    // default together; then the movie around it keeps its size too. 0: no such wish.
    void SetTargetSize(qint64 ASize) { FTargetSize = ASize; }

    // Each appends a new item with that key and value.
    void SetContentByKey(const QByteArray& AKey, const QString& AValue);
    void SetIntegerContentByKey(const QByteArray& AKey, int AValue);
    void SetTrackContentByKey(const QByteArray& AKey, const TOSKAudioFileTrackRecord& AValue);
    void SetBooleanByKey(const QByteArray& AKey, bool AValue);
    // The picture joins the covr item, which is made when there is none.
    void SetPictureContentByKey(const QByteArray& AKey, const TOSKID3v2AttachedPictureField& AValue);
    // A "----" item of the iTunes namespace; an item with that description is replaced.
    void SetCustomContentByKey(const QString& AKey, const QString& AValue);

    // Removes the items the hub writes anew (see the writer).
    void PrepareForSave();
    // Removes the first sutr item.
    void ClearSubtracks();

    // The first item with exactly that key, or none.
    TOSKAbstractTagField* FirstItem(const QByteArray& AKey) const;
    // The first "----" item with exactly that description, or none.
    const TOSKM4ACustomField* FindCustom(const QString& ADescription) const;
    // Every "----" item.
    std::vector<const TOSKM4ACustomField*> CustomItems() const;

    // Whether a key is among the text item codes.
    static bool IsTextCode(const QByteArray& AKey);

private:
    void ReadItems(const QByteArray& AIlstBody);
    void AddItem(const QByteArray& AKey, TOSKByteStream& ABody);
    void ConvertGenreNumber();
    void RemoveFirstItem(const QByteArray& AKey);
    TOSKM4APictureContainerAtom* CoverItem() const;
    // The items as they will be written: the others in order, then the "----" items.
    QByteArray ItemsBytes() const;
    quint32 PaddingToWrite(qint64 AItemsSize) const;

    quint32 FFreeSize = 0;
    int FTagSize = 0;
    qint64 FTargetSize = 0;
    bool FDamaged = false;
};
