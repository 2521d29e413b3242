#pragma once

#include "taglib/containers/streams/OSKAbstractFileUnit.h"

// The stand-in for a file whose stream no reader recognised: it exists and knows its size.
class TOSKAudioFileUnknownFile : public TOSKAbstractFile
{
public:
    void LoadFromStream(QIODevice* AStream, const QString& AFilename, int64_t AOffset) override;

protected:
    bool GetIsVBR() const override { return false; }
    QString GetFileType() const override { return QStringLiteral("DB"); }
};
