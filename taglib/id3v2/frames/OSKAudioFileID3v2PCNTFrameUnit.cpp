/*
 * Play-counter frame. Unlike other frames, it reads its four bytes straight from the tag's stream,
 * not from a window of the header's size, and it always reports and writes a size of four.
 */
#include "taglib/id3v2/frames/OSKAudioFileID3v2PCNTFrameUnit.h"

TOSKID3v2PCNTField::TOSKID3v2PCNTField(quint32 ACounter) : TOSKID3v2BaseTagField(QByteArray("PCNT")), FCounter(ACounter)
{
}

void TOSKID3v2PCNTField::LoadFromStream(TOSKByteStream& AStream, bool)
{
    FOffsetInStream = static_cast<qint64>(AStream.Position());
    // The tag's stream moves on by four bytes whatever the header's size, and the
    // unsynchronisation flag is ignored.
    ReadBody(AStream);
    FFrameSize = 4;
}

void TOSKID3v2PCNTField::ReadBody(TOSKByteStream& ABody)
{
    // ID3v2 stores the counter big-endian, as every other reader expects it.
    FCounter = ABody.ReadBigEndian(4);
}

void TOSKID3v2PCNTField::UpdateFrameSize(TID3v2TagModes)
{
    FFrameSize = 4;
}

QByteArray TOSKID3v2PCNTField::BodyBytes(TID3v2TagModes) const
{
    TOSKByteStream stream;
    stream.WriteBigEndian32(FCounter);
    return stream.Data();
}

QString TOSKID3v2PCNTField::ToString() const
{
    return QString("Key: %1, Content: %2, Class: %3, Exists: %4")
        .arg(QString::fromLatin1(FKey)).arg(FCounter).arg(ClassName(), BooleanText(GetExists()));
}
