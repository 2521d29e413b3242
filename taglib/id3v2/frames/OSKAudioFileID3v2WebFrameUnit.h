/*
 * Declares the URL field for the eight frame IDs accepted by IsWebFrameID; WXXX is not among them.
 * The address is kept as raw bytes and exists while non-empty. SetURL leaves the frame size for
 * UpdateFrameSize to recompute.
 */
#pragma once

#include "taglib/id3v2/frames/OSKAudioFileID3v2BaseFrameUnit.h"

// A URL frame (WCOM, WCOP, WOAF, WOAR, WOAS, WORS, WPAY, WPUB): the bare 8-bit address.
class TOSKID3v2WebField : public TOSKID3v2BaseTagField
{
public:
    using TOSKID3v2BaseTagField::TOSKID3v2BaseTagField;

    bool GetExists() const override { return !FURL.isEmpty(); }
    void Clear() override { FURL.clear(); }
    QString ToString() const override;
    QString ToXML() const override;
    QString ClassName() const override { return "TOSKID3v2WebField"; }
    void UpdateFrameSize(TID3v2TagModes ATagModes) override;

    const QByteArray& URL() const { return FURL; }
    void SetURL(const QByteArray& AURL) { FURL = AURL; }

    static bool IsWebFrameID(const QByteArray& AKey);

protected:
    void ReadBody(TOSKByteStream& ABody) override;
    QByteArray BodyBytes(TID3v2TagModes ATagModes) const override;

private:
    QByteArray FURL;
};
