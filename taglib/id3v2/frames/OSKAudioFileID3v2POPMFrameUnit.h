/*
 * Declares the popularimeter field, which holds an e-mail, a one-byte rating and a counter kept as
 * raw bytes. ReadBody fills these fields from a frame body and BodyBytes serialises them back.
 * UpdateFrameSize recomputes the stored size for a given tag mode.
 */
#pragma once

#include "taglib/id3v2/frames/OSKAudioFileID3v2BaseFrameUnit.h"

// The popularimeter (POPM): the rating (1 to 255; 0 unrated) a user gave, named by an e-mail.
class TOSKID3v2POPMField : public TOSKID3v2BaseTagField
{
public:
    using TOSKID3v2BaseTagField::TOSKID3v2BaseTagField;
    TOSKID3v2POPMField(const QString& AEmail, quint8 ARating);

    // Existence depends on the rating alone, so a frame with an e-mail and a counter but rating 0
    // counts as absent. Clear resets only the rating, so the e-mail and the counter survive it.
    bool GetExists() const override { return FRating != 0; }
    void Clear() override { FRating = 0; }
    QString ToString() const override;
    QString ClassName() const override { return "TOSKID3v2POPMField"; }
    void UpdateFrameSize(TID3v2TagModes ATagModes) override;

    const QString& Email() const { return FEmail; }
    void SetEmail(const QString& AEmail) { FEmail = AEmail; }
    quint8 Rating() const { return FRating; }
    void SetRating(quint8 ARating) { FRating = ARating; }
    const QByteArray& Counter() const { return FCounter; }
    void SetCounter(const QByteArray& ACounter) { FCounter = ACounter; }

protected:
    void ReadBody(TOSKByteStream& ABody) override;
    QByteArray BodyBytes(TID3v2TagModes ATagModes) const override;

private:
    QString FEmail;
    quint8 FRating = 0;
    QByteArray FCounter;
};
