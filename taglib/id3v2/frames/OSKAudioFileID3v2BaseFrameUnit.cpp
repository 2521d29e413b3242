/*
 * Base of ID3v2 frames. The constructors take the key and size from a header, and LoadFromStream
 * cuts the body out of the tag's stream and hands it to the subclass's ReadBody. SaveToStream asks
 * the subclass to measure itself with UpdateFrameSize, then builds the body with BodyBytes and
 * writes a ten-byte header in front of it.
 */
#include "taglib/id3v2/frames/OSKAudioFileID3v2BaseFrameUnit.h"

#include "taglib/id3v2/OSKAudioFileID3v2TextEncodingUnit.h"

TOSKID3v2BaseTagField::TOSKID3v2BaseTagField(const QByteArray& AKey) : TOSKAbstractTagField(AKey, true)
{
}

TOSKID3v2BaseTagField::TOSKID3v2BaseTagField(const TID3v2FrameHeader& AHeader, const QByteArray& AKey)
    : TOSKAbstractTagField(AKey.isEmpty() ? AHeader.FKey : AKey, true),
      FFrameSize(static_cast<int>(std::clamp<qint64>(AHeader.FSize, 0, INT_MAX))),
      FDataLengthIndicator(AHeader.FDataLengthIndicator)
{
}

TOSKID3v2BaseTagField::TOSKID3v2BaseTagField(const TID3v22FrameHeader& AHeader, const QByteArray& AKey)
    : TOSKAbstractTagField(AKey.isEmpty() ? TID3v22FrameHeader::ConvertedKey(AHeader.FKey) : AKey, true),
      FFrameSize(static_cast<int>(std::clamp<qint64>(AHeader.FSize, 0, INT_MAX)))
{
}

void TOSKID3v2BaseTagField::LoadFromStream(TOSKByteStream& AStream, bool AUnsynchronization)
{
    FOffsetInStream = static_cast<qint64>(AStream.Position());
    FUnsynchronised = AUnsynchronization;
    TOSKByteStream body = AStream.TakeWindow(FFrameSize);
    if (AUnsynchronization)
        body = TOSKByteStream(RemoveUnsynchronisation(body.Data()));
    // After unsynchronisation removal the body can be shorter. A 100-byte window holding three
    // inserted zero bytes leaves FFrameSize at 97.
    FFrameSize = static_cast<int>(body.Size());
    ReadBody(body);
}

QString TOSKID3v2BaseTagField::ToString() const
{
    return QString("Key: %1, Class: %2, Exists: %3").arg(QString::fromLatin1(FKey), ClassName(), BooleanText(GetExists()));
}

QString TOSKID3v2BaseTagField::ToXML() const
{
    if (!GetExists())
        return QString();
    return QString("  <TagField name=\"%1\"/>").arg(QString::fromLatin1(FKey));
}

void TOSKID3v2BaseTagField::SaveToStream(TOSKByteStream& AStream, TID3v2TagModes ATagModes)
{
    UpdateFrameSize(ATagModes);
    const QByteArray body = BodyBytes(ATagModes);
    // The size written always matches the body actually written, whatever UpdateFrameSize
    // computed.
    FFrameSize = static_cast<int>(body.size());
    // The key is cut or zero-padded to exactly four bytes.
    AStream.Write(FKey.left(4).leftJustified(4, '\0'));
    if (ATagModes.testFlag(tmSaveID3v24))
        AStream.WriteSyncSafe(static_cast<quint32>(FFrameSize));
    else
        AStream.WriteBigEndian32(static_cast<quint32>(FFrameSize));
    // Both flag bytes are written as zero, so no frame flags are saved.
    AStream.Write(QByteArray(2, '\0'));
    AStream.Write(body);
}

QByteArray TOSKID3v2BaseTagField::ToBytes(TID3v2TagModes ATagModes)
{
    TOSKByteStream stream;
    SaveToStream(stream, ATagModes);
    return stream.Data();
}

quint8 TOSKID3v2BaseTagField::WrittenEncoding(TID3v2TagModes ATagModes, std::initializer_list<QString> ATexts)
{
    if (ATagModes.testFlag(tmSaveUnicode))
        return TID3v2TextEncoding::teUTF16;
    for (const QString& text : ATexts)
        if (TID3v2TextEncoding::NeedsUnicode(text))
            return TID3v2TextEncoding::teUTF16;
    return TID3v2TextEncoding::teANSI;
}
