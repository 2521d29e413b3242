/*
 * Keeps an unrecognised frame's body as raw bytes: ReadBody takes every remaining byte, BodyBytes
 * returns them unchanged, and UpdateFrameSize sets the size to their count.
 */
#include "taglib/id3v2/frames/OSKAudioFileID3v2UndefinedFrameUnit.h"

void TOSKID3v2UndefinedField::ReadBody(TOSKByteStream& ABody)
{
    FData = ABody.ReadBytes(ABody.Remaining());
}

void TOSKID3v2UndefinedField::UpdateFrameSize(TID3v2TagModes)
{
    FFrameSize = static_cast<int>(FData.size());
}

QByteArray TOSKID3v2UndefinedField::BodyBytes(TID3v2TagModes) const
{
    return FData;
}

QString TOSKID3v2UndefinedField::ToString() const
{
    return QString("Key: %1, Datalength: %2, Class: %3, Exists: %4")
        .arg(QString::fromLatin1(FKey)).arg(FData.size()).arg(ClassName(), BooleanText(GetExists()));
}
