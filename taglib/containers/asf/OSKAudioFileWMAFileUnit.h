#pragma once

#include "taglib/containers/asf/BriselUnit.h"
#include "taglib/containers/streams/OSKAbstractFileUnit.h"

#include <memory>

// The stream properties of a WMA file: the ASF header's file and stream properties and codec
// list, completed from the file's attributes (codec, SDK version, duration, bit rate, VBR flag).
class TOSKAudioFileWMAFile : public TOSKAbstractFile
{
public:
    TOSKAudioFileWMAFile();

    void LoadFromStream(QIODevice* AStream, const QString& AFilename, int64_t AOffset) override;

    bool Valid() const { return FValid; }
    // The file holds attributes.
    bool AnyTags() const { return FWMAManager->AnyTags(); }
    const TBrisel& WMAManager() const { return *FWMAManager; }

protected:
    bool GetIsVBR() const override { return FIsVBR; }
    QString GetFileType() const override { return "WMA"; }

private:
    void TakeAttributes();

    std::unique_ptr<TBrisel> FWMAManager;
    bool FIsVBR = false;
    bool FValid = false;
};
