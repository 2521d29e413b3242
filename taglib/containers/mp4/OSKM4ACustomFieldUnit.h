#pragma once

#include "taglib/model/OSKAudioFileAbstractTagTypesUnit.h"

// A free-form item "----": a namespace ("mean", as a rule "com.apple.iTunes"), a description
// ("name", such as "MusicBrainz Track Id" or "replaygain_track_gain") and the content as UTF-8
// text. It exists when the content is not empty.
class TOSKM4ACustomField : public TOSKAbstractTextField
{
public:
    static constexpr const char* ITunesNamespace = "com.apple.iTunes";

    explicit TOSKM4ACustomField(const QString& ADescription = QString(), const QString& AValue = QString(),
                                const QString& ANamespace = ITunesNamespace);

    void LoadFromStream(TOSKByteStream& AStream, bool AUnsynchronization) override;
    void SaveToStream(TOSKByteStream& AStream) override;
    int GetFrameSize() const override { return static_cast<int>(ItemBytes().size()); }
    QString ToString() const override { return FDescription + ": " + FContent; }
    QString ClassName() const override { return "TOSKM4ACustomField"; }

    QByteArray ItemBytes() const;
    const QString& Namespace() const { return FNamespace; }
    const QString& Description() const { return FDescription; }

private:
    QString FNamespace;
    QString FDescription;
};
