/*
 * Reads an Ogg Vorbis file's vendor string and a few main comments, then replaces its comment
 * header with one that keeps the vendor and lists no entries. ReadFromFile fills the fields and
 * sets FRead. EmptyCommentPacket builds the packet from FVendor, so a successful read must come
 * first. The rewrite goes through the Ogg Vorbis file's comment-packet save.
 */
#include "taglib/containers/ogg/RemoveOggVorbisTagsHelperUnit.h"

#include "taglib/containers/ogg/OSKAudioFileOGGVorbisFileUnit.h"
#include "taglib/containers/ogg/OggCommentPacketUnit.h"
#include "taglib/containers/vorbis/OSKAudioFileVorbisCommentTagUnit.h"
#include "taglib/id3v2/OSKAudioFileID3v2TagUnit.h"
#include "taglib/model/OSKByteStreamUnit.h"
#include "taglib/model/OSKTagLibraryErrorUnit.h"

#include <QFile>

bool TRemoveOggVorbisTagsHelper::ReadFromFile(const QString& FileName)
{
    FRead = false;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    FFileSize = file.size();
    // A leading ID3v2 tag shifts the Ogg pages, so its size becomes the offset given to the
    // layout, and 0 when there is no tag.
    int leading = 0;
    if (!TOSKAudioFileID3v2TagClass::ID3v2TagExists(file, leading))
        leading = 0;
    TOSKAudioFileOGGVorbisFile layout;
    layout.LoadFromStream(&file, FileName, leading);
    if (!layout.Exists() || layout.CommentPacket().isEmpty())
        return false;
    TOSKAudioFileVorbisCommentTag tag;
    TOggCommentPacket::LoadTag(tag, layout.CommentPacket());
    FVendor = tag.VendorName();
    FTitle = tag.GetContentByKey("TITLE");
    FArtist = tag.GetContentByKey("ARTIST");
    FAlbum = tag.GetContentByKey("ALBUM");
    // A track text that is not a plain number, such as "3/12", gives 0.
    FTrack = static_cast<quint16>(tag.GetContentByKey("TRACKNUMBER").toUInt());
    FDate = tag.GetContentByKey("DATE");
    FGenre = tag.GetContentByKey("GENRE");
    FComment = tag.GetContentByKey("COMMENT");
    FRead = true;
    return true;
}

QByteArray TRemoveOggVorbisTagsHelper::EmptyCommentPacket() const
{
    TOSKByteStream packet;
    // The packet holds type 3 and "vorbis", then the vendor's little-endian length and bytes, then
    // a comment count of 0 and a framing byte of 1.
    packet.Write(QByteArray("\x03vorbis", 7));
    packet.WriteLittleEndian32(static_cast<quint32>(FVendor.size()));
    packet.Write(FVendor);
    packet.WriteLittleEndian32(0);
    packet.WriteByte(1);
    return packet.Data();
}

bool TRemoveOggVorbisTagsHelper::ClearTag(const QString& FileName)
{
    // A read that has already succeeded is reused, so the file is parsed only once.
    if (!FRead && !ReadFromFile(FileName))
        return false;
    try {
        TOSKAudioFileOGGVorbisFile::SaveCommentPacket(FileName, EmptyCommentPacket(), true);
    } catch (const EOSKTagLibraryError&) {
        // A failed rewrite turns into false here instead of an exception.
        return false;
    }
    return true;
}

void TRemoveOggVorbisTagsHelper::DeleteOggVorbisTags(const QString& AFilename)
{
    TRemoveOggVorbisTagsHelper helper;
    if (!helper.ReadFromFile(AFilename))
        throw EOSKTagLibraryError(QString("%1 is not an Ogg Vorbis file; its comments are not removed").arg(AFilename));
    TOSKAudioFileOGGVorbisFile::SaveCommentPacket(AFilename, helper.EmptyCommentPacket(), true);
}
