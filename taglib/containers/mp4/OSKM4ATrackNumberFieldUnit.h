#pragma once

#include "taglib/model/OSKAudioFileAbstractTagTypesUnit.h"
#include "taglib/model/OSKAudioFileHelperUnit.h"

// trkn (track current/total) and disk (disc current/total); it exists when either is above 0.
class TOSKM4ATrackNumberField : public TOSKAbstractTagField
{
public:
    explicit TOSKM4ATrackNumberField(const QByteArray& AKey, const TOSKAudioFileTrackRecord& AValue = {});

    bool GetExists() const override;
    void LoadFromStream(TOSKByteStream& AStream, bool AUnsynchronization) override;
    void SaveToStream(TOSKByteStream& AStream) override;
    // 32 for trkn, 30 for disk.
    int GetFrameSize() const override;
    QString ToString() const override;
    QString ToXML() const override;
    QString ClassName() const override { return "TOSKM4ATrackNumberField"; }

    QByteArray ItemBytes() const;
    const TOSKAudioFileTrackRecord& Value() const { return FValue; }

private:
    TOSKAudioFileTrackRecord FValue;
};
