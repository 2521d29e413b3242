#pragma once

#include "taglib/model/OSKAudioFileAbstractTagTypesUnit.h"

#include <QByteArray>
#include <QStringList>

class TOSKWAVCommentField;

// The tag of a WAV file: the sub-chunks of its RIFF INFO list, in file order.
class TOSKWavTag : public TOSKAbstractTagClass
{
public:
    TOSKWavTag();

    QString GetVersion() const override { return "N/A"; }
    // The LIST body: "INFO" and every existing field.
    int GetSize() const override;
    // Reads the sub-chunks of the INFO list whose body (after "INFO") begins at AOffset and is
    // LISTSize bytes long; set LISTSize first.
    void LoadFromStream(QIODevice& AStream, const QString& AFilename, qint64 AOffset,
                        TOSKSeekOrigin ASeekOrigin) override;
    // The sub-chunks of every existing field (the LIST header and "INFO" are the file's part).
    void SaveToStream(QIODevice& AStream) override;
    QString GetContentByKey(const QString&) const override { return QString(); }
    int GetContentByKeyAsInteger(const QString&) const override { return -1; }
    bool GetIsEmpty() const override { return false; }

    // Parses the sub-chunks of an INFO list body held in memory (the bytes after "INFO").
    void LoadFromBytes(const QByteArray& ABody, qint64 AOffset = 0);
    QByteArray SaveToBytes();
    // The entries (TOSKRewriteReadBack::Entries) that reading SaveToBytes back gives: every
    // existing field by its id and text as written.
    QStringList WrittenEntries() const;

    // The content of the first field with that key (case-insensitive), or a new field.
    void SetContentByKey(const QString& AKey, const QString& AValue);
    void Clear();
    // Removes the first field of each of the numeric ids.
    void ClearIntegerTags();
    int FieldCount() const { return FTagList.Count(); }
    TOSKWAVCommentField* Field(int AIndex) const;

    quint32 EndPosition() const { return FEndPosition; }
    quint32 LISTSize() const { return FLISTSize; }
    // AValue is the LIST chunk's size; the bytes after "INFO" are kept.
    void SetLISTSize(quint32 AValue) { FLISTSize = AValue >= 4 ? AValue - 4 : 0; }

private:
    quint32 FEndPosition = 0;
    quint32 FLISTSize = 0;
};
