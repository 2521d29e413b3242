#include "taglib/containers/ogg/OggCommentPacketUnit.h"

#include "taglib/containers/flac/FLACPictureUnit.h"
#include "taglib/containers/vorbis/OSKAudioFileVorbisCommentTagUnit.h"
#include "taglib/model/OSKByteStreamUnit.h"

#include <QBuffer>
#include <QStringList>

namespace {

constexpr const char* PictureName = "METADATA_BLOCK_PICTURE";
constexpr const char* LegacyPictureName = "COVERART";
constexpr const char* LegacyMIMEName = "COVERARTMIME";
constexpr quint32 FrontCover = 3;
constexpr qint64 LargestPictureBody = 0xFFFFFF;

TOSKVorbisCommentField* FieldNamed(TOSKAudioFileVorbisCommentTag& ATag, const char* AName)
{
    for (TOSKVorbisCommentField* field : ATag.VorbisFields())
        if (field->KeyText() == QLatin1String(AName))
            return field;
    return nullptr;
}

// The values of an entry name (the load joins the entries of one name with a zero character),
// and the entry no longer written.
QStringList TakeValues(TOSKAudioFileVorbisCommentTag& ATag, const char* AName)
{
    TOSKVorbisCommentField* field = FieldNamed(ATag, AName);
    if (!field || !field->Exists())
        return {};
    const QStringList values = field->Content().split(QChar(0));
    field->SetContent(QString());
    return values;
}

// A picture block body for a legacy COVERART image: front cover, no description, sizes unknown.
QByteArray LegacyPictureBody(const QByteArray& AImage, const QByteArray& AMIME)
{
    TOSKByteStream body;
    body.WriteBigEndian32(FrontCover);
    body.WriteBigEndian32(static_cast<quint32>(AMIME.size()));
    body.Write(AMIME);
    body.WriteBigEndian32(0);
    for (int index = 0; index < 4; ++index)
        body.WriteBigEndian32(0);
    body.WriteBigEndian32(static_cast<quint32>(AImage.size()));
    body.Write(AImage);
    return body.Data();
}

QList<QByteArray> PictureBodies(TOSKAudioFileVorbisCommentTag& ATag)
{
    QList<QByteArray> bodies;
    for (const QString& value : TakeValues(ATag, PictureName))
        bodies << QByteArray::fromBase64(value.trimmed().toLatin1());
    const QStringList mimes = TakeValues(ATag, LegacyMIMEName);
    const QStringList images = TakeValues(ATag, LegacyPictureName);
    for (qsizetype index = 0; index < images.size(); ++index) {
        const QByteArray image = QByteArray::fromBase64(images[index].trimmed().toLatin1());
        const QByteArray mime = index < mimes.size() ? mimes[index].trimmed().toLatin1() : QByteArray("image/");
        if (!image.isEmpty())
            bodies << LegacyPictureBody(image, mime);
    }
    return bodies;
}

} // namespace

void TOggCommentPacket::LoadTag(TOSKAudioFileVorbisCommentTag& ATag, const QByteArray& APacket)
{
    QBuffer packet;
    packet.setData(APacket);
    packet.open(QIODevice::ReadOnly);
    ATag.LoadFromStream(packet, QString(), 7, soBeginning);
    if (ATag.IsErrorFile())
        return;
    // The picture bodies as the blocks a FLAC file would hold, which the tag reads as pictures.
    QByteArray blocks;
    QList<qint64> offsets;
    for (const QByteArray& body : PictureBodies(ATag)) {
        if (body.isEmpty() || body.size() > LargestPictureBody)
            continue;
        const auto length = static_cast<quint32>(body.size());
        blocks.append(static_cast<char>(6));
        blocks.append(static_cast<char>(length >> 16));
        blocks.append(static_cast<char>(length >> 8));
        blocks.append(static_cast<char>(length));
        offsets << blocks.size();
        blocks.append(body);
    }
    if (offsets.isEmpty())
        return;
    QBuffer pictures;
    pictures.setData(blocks);
    pictures.open(QIODevice::ReadOnly);
    ATag.LoadPictures(pictures, offsets);
}

QByteArray TOggCommentPacket::Build(TOSKAudioFileVorbisCommentTag& ATag)
{
    ATag.SetIsFLAC(false);
    QByteArray packet = ATag.SaveToBytes();
    TOSKByteStream list(packet);
    const qint64 countAt = 7 + 4 + list.U32LEAt(7);
    quint32 count = list.U32LEAt(countAt);
    TOSKByteStream pictures;
    TVorbisCommentTagIterator* iterator = ATag.VorbisIterator();
    for (int index = 0; index < iterator->APICCount(); ++index) {
        TOSKByteStream block;
        iterator->APICFrame(index)->SaveToStream(block);
        const QByteArray entry = QByteArray(PictureName) + '=' + block.Data().mid(4).toBase64();
        pictures.WriteLittleEndian32(static_cast<quint32>(entry.size()));
        pictures.Write(entry);
        ++count;
    }
    list.Seek(countAt);
    list.WriteLittleEndian32(count);
    QByteArray result = list.Data();
    result.append(pictures.Data());
    result.append('\x01');
    return result;
}
