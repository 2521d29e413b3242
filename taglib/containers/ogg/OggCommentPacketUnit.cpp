/*
 * Moves a Vorbis or Opus comment list between packet bytes and TOSKAudioFileVorbisCommentTag. On
 * load, SplitList takes the picture entries out of the list before the tag parses it,
 * PictureBodies turns them into FLAC picture block bodies, and each body that parses becomes a
 * picture of the tag. On build, the tag saves its entries, Build appends every picture as a base64
 * METADATA_BLOCK_PICTURE entry and patches the entry count, and BuildOpus swaps the magic and
 * vendor for the Opus form.
 */
#include "taglib/containers/ogg/OggCommentPacketUnit.h"

#include "taglib/containers/flac/FLACPictureUnit.h"
#include "taglib/containers/vorbis/OSKAudioFileVorbisCommentTagUnit.h"
#include "taglib/model/OSKByteStreamUnit.h"

#include <QBuffer>

#include <memory>
#include <QStringList>
#include <QtGlobal>

namespace {

constexpr const char* PictureName = "METADATA_BLOCK_PICTURE";
constexpr const char* LegacyPictureName = "COVERART";
constexpr const char* LegacyMIMEName = "COVERARTMIME";
constexpr quint32 FrontCover = 3;
constexpr char OpusTagsMagic[] = "OpusTags";
// The magic's length without its terminating zero.
constexpr qsizetype OpusTagsMagicSize = 8;
// The comment list of a Vorbis packet starts after 0x03 "vorbis".
const QByteArray VorbisCommentMagic("\x03vorbis", 7);

// A comment packet's list split in two: the entries that stay entries (a list of their own, as
// the tag reads it) and the values of the picture entries, taken out before the tag reads the list:
// a picture's base64 text is no comment to decode as text.
struct TSplitList
{
    QByteArray Entries;
    // Views into the packet, which outlives the split.
    QList<QByteArray> Pictures;
    QList<QByteArray> LegacyPictures;
    QList<QByteArray> LegacyMIMEs;
};

// A case-insensitive match of the whole name before '='; an entry without '=' (AEquals -1) or with
// a longer or shorter name never matches.
bool NameIs(const QByteArray& AEntry, qsizetype AEquals, const char* AName)
{
    return AEquals == static_cast<qsizetype>(qstrlen(AName))
           && qstrnicmp(AEntry.constData(), AName, static_cast<size_t>(AEquals)) == 0;
}

TSplitList SplitList(const QByteArray& APacket)
{
    TSplitList split;
    TOSKByteStream list(APacket);
    // Past the magic 0x03 "vorbis".
    list.Seek(7);
    const quint32 vendorLength = list.ReadLittleEndian32();
    // A vendor length past the end leaves the list after the magic unsplit for the tag to judge,
    // and no picture is taken.
    if (vendorLength > static_cast<quint64>(list.Remaining())) {
        split.Entries = APacket.mid(7);
        return split;
    }
    const QByteArray vendor = list.ReadBytes(vendorLength);
    const quint32 count = list.ReadLittleEndian32();
    TOSKByteStream kept;
    kept.WriteLittleEndian32(vendorLength);
    kept.Write(vendor);
    // The original count is written first and replaced once the kept entries are known.
    kept.WriteLittleEndian32(count);
    quint32 keptCount = 0;
    // Stops at the first entry whose length field or bytes run past the packet; entries read so
    // far stay.
    for (quint32 index = 0; index < count && list.Remaining() >= 4; ++index) {
        const quint32 length = list.ReadLittleEndian32();
        if (length > static_cast<quint64>(list.Remaining()))
            break;
        const TOSKByteSlice slice = list.ReadSlice(length);
        const QByteArray entry = QByteArray::fromRawData(slice.View().data(), slice.View().size());
        const qsizetype equals = entry.indexOf('=');
        QList<QByteArray>* values = nullptr;
        if (NameIs(entry, equals, PictureName))
            values = &split.Pictures;
        else if (NameIs(entry, equals, LegacyPictureName))
            values = &split.LegacyPictures;
        else if (NameIs(entry, equals, LegacyMIMEName))
            values = &split.LegacyMIMEs;
        if (values) {
            // Only the value after '=' is kept, still base64 text.
            values->append(QByteArray::fromRawData(entry.constData() + equals + 1, entry.size() - equals - 1));
            continue;
        }
        kept.WriteLittleEndian32(length);
        kept.Write(entry);
        ++keptCount;
    }
    // The count sits right after the 4-byte vendor length and the vendor. Example: with a 13-byte
    // vendor it is at byte 17, where the number of entries written replaces the original count.
    kept.Seek(4 + vendorLength);
    kept.WriteLittleEndian32(keptCount);
    split.Entries = kept.Data();
    return split;
}

// A picture block body for a legacy COVERART image: front cover, no description, sizes unknown.
QByteArray LegacyPictureBody(const QByteArray& AImage, const QByteArray& AMIME)
{
    TOSKByteStream body;
    // Picture block fields are big-endian: type, MIME length and text, description length 0, four
    // zeros for width, height, depth and colour count, then the image length and bytes.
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

QList<QByteArray> PictureBodies(const TSplitList& AList)
{
    QList<QByteArray> bodies;
    for (const QByteArray& value : AList.Pictures)
        bodies << QByteArray::fromBase64(value); // blanks and line breaks are skipped
    // COVERART values pair with COVERARTMIME values by position; one without a MIME gets "image/",
    // and one that decodes to nothing is dropped.
    for (qsizetype index = 0; index < AList.LegacyPictures.size(); ++index) {
        const QByteArray image = QByteArray::fromBase64(AList.LegacyPictures[index]);
        const QByteArray mime = index < AList.LegacyMIMEs.size() ? AList.LegacyMIMEs[index].trimmed() : QByteArray("image/");
        if (!image.isEmpty())
            bodies << LegacyPictureBody(image, mime);
    }
    return bodies;
}

} // namespace

void TOggCommentPacket::LoadTag(TOSKAudioFileVorbisCommentTag& ATag, const QByteArray& APacket)
{
    const TSplitList split = SplitList(APacket);
    QBuffer entries;
    entries.setData(split.Entries);
    entries.open(QIODevice::ReadOnly);
    // The tag reads the list without the picture entries; if it marks the data as an error file,
    // no picture is added.
    ATag.LoadFromStream(entries, QString(), 0, soBeginning);
    if (ATag.IsErrorFile())
        return;
    for (const QByteArray& body : PictureBodies(split)) {
        TOSKByteStream stream(body);
        auto picture = std::make_unique<TFLACPicture>();
        picture->LoadFromStream(stream, false);
        // A body that does not load as a picture is skipped.
        if (picture->Exists())
            ATag.AddPicture(std::move(picture));
    }
}

QByteArray TOggCommentPacket::Build(TOSKAudioFileVorbisCommentTag& ATag)
{
    ATag.SetIsFLAC(false);
    QByteArray packet = ATag.SaveToBytes();
    TOSKByteStream list(packet);
    // The offsets assume the saved bytes begin with the 7-byte magic: vendor length at 7, count
    // after the vendor. Example: a 20-byte vendor puts the count at 7 + 4 + 20 = 31.
    const qint64 countAt = 7 + 4 + list.U32LEAt(7);
    quint32 count = list.U32LEAt(countAt);
    TOSKByteStream pictures;
    TVorbisCommentTagIterator* iterator = ATag.VorbisIterator();
    for (int index = 0; index < iterator->APICCount(); ++index) {
        TOSKByteStream block;
        iterator->APICFrame(index)->SaveToStream(block);
        // The first four bytes of the saved block are left out, so the base64 text holds the
        // picture block body.
        const QByteArray entry = QByteArray(PictureName) + '=' + block.Data().mid(4).toBase64();
        pictures.WriteLittleEndian32(static_cast<quint32>(entry.size()));
        pictures.Write(entry);
        ++count;
    }
    // The count is patched in place to include the picture entries, which follow the last saved
    // entry, before the framing byte.
    list.Seek(countAt);
    list.WriteLittleEndian32(count);
    QByteArray result = list.Data();
    result.append(pictures.Data());
    result.append('\x01');
    return result;
}

bool TOggCommentPacket::IsOpusTagsPacket(const QByteArray& APacket)
{
    // fromRawData with the 8-byte size compares the magic only, without its terminating zero.
    return APacket.startsWith(QByteArray::fromRawData(OpusTagsMagic, OpusTagsMagicSize));
}

// The list is the same as in a Vorbis packet; only the magic in front differs.
void TOggCommentPacket::LoadOpusTag(TOSKAudioFileVorbisCommentTag& ATag, const QByteArray& APacket)
{
    LoadTag(ATag, VorbisCommentMagic + APacket.mid(OpusTagsMagicSize));
}

QByteArray TOggCommentPacket::BuildOpus(TOSKAudioFileVorbisCommentTag& ATag, const QByteArray& AVendor)
{
    const QByteArray vorbis = Build(ATag);
    const TOSKByteStream built(vorbis);
    // Start of the entry count in the built packet, after magic, vendor length and vendor.
    // Example: a 9-byte vendor puts it at 7 + 4 + 9 = 20.
    const qint64 entriesAt = VorbisCommentMagic.size() + 4 + built.U32LEAt(VorbisCommentMagic.size());
    TOSKByteStream packet;
    packet.Write(QByteArray(OpusTagsMagic, OpusTagsMagicSize));
    packet.WriteLittleEndian32(static_cast<quint32>(AVendor.size()));
    packet.Write(AVendor);
    // Count and entries are kept; the final framing byte is cut off, as an OpusTags packet has
    // none.
    packet.Write(vorbis.mid(entriesAt).chopped(1));
    return packet.Data();
}
