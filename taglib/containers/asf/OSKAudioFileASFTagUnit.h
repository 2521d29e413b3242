#pragma once

#include "taglib/containers/asf/WMATagIteratorUnit.h"
#include "taglib/model/OSKAudioFileAbstractTagTypesUnit.h"

class TBrisel;

// The tag of a WMA file, made from its ASF attributes: string attributes as text fields, numbers
// and Booleans as value fields, and the "WM/Picture" and "WM/Text" attributes in the iterator's
// picture and text lists. The attribute store writes the file; this tag only reads.
class TOSKAudioFileASFTag : public TOSKAbstractTagClass
{
public:
    TOSKAudioFileASFTag();

    QString GetVersion() const override { return "N/A"; }
    int GetSize() const override { return -1; }
    // Reads the attributes from AStream (the file AFilename, opened); the offset is not used.
    void LoadFromStream(QIODevice& AStream, const QString& AFilename, qint64 AOffset,
                        TOSKSeekOrigin ASeekOrigin) override;
    void SaveToStream(QIODevice&) override {}
    QString GetContentByKey(const QString&) const override { return QString(); }
    int GetContentByKeyAsInteger(const QString&) const override { return -1; }
    bool GetIsEmpty() const override { return false; }

    // Makes the tag from an attribute store that has read a file.
    void LoadFromAttributes(const TBrisel& AAttributes);
    void Clear();

    bool IsProtected() const { return FIsProtected; }
    TWMATagIterator* WMAIterator() const { return static_cast<TWMATagIterator*>(TagIterator()); }

private:
    bool FIsProtected = false;
};
