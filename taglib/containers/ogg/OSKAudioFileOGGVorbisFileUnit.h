#pragma once

#include "taglib/containers/ogg/OggPageUnit.h"
#include "taglib/containers/streams/OSKAbstractFileUnit.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

class TOSKAudioFileVorbisCommentTag;

// The Vorbis identification header (the stream's first packet).
struct TVorbisHeader
{
    quint32 BitstreamVersion = 0;
    quint8 ChannelMode = 0; // the channel count
    quint32 SampleRate = 0;
    qint32 BitRateMaximal = 0;
    qint32 BitRateNominal = 0;
    qint32 BitRateMinimal = 0;
    quint8 BlockSize = 0;
    quint8 StopFlag = 0;
};

// An Ogg Vorbis file: Ogg pages (RFC 3533) whose Vorbis stream begins with the identification,
// comment and setup header packets. The reader takes the stream properties from the
// identification header and the granule position of the stream's last page, and gathers the
// comment packet from the pages that carry it (it may run over several). The Vorbis stream may
// share the file with other streams (multiplexed or chained); only its own pages are read.
//
// Writing replaces the comment packet. The normal write rebuilds only the page that carries it
// (new lacing values and checksum, every other byte copied); when that page cannot take the new
// packet (the old packet runs over into other pages, or the new one needs more than 255 lacing
// values) the comment editor pages the headers anew and renumbers the stream's later pages.
class TOSKAudioFileOGGVorbisFile : public TOSKAbstractFile
{
public:
    // The road a write took.
    enum class TWriteRoad { CommentPage, HeadersRepaged };

    // AOffset is where the first page is expected (after a leading ID3v2 tag). Never raises; a
    // stream that is not Ogg Vorbis reports Exists false and comment offset -1.
    void LoadFromStream(QIODevice* AStream, const QString& AFilename, int64_t AOffset) override;

    // Writes AVorbisTag (its entries and its pictures as METADATA_BLOCK_PICTURE entries) as the
    // file's comment header. Raises EOSKTagLibraryError when the file is not an Ogg Vorbis file
    // or its pages are damaged; the original is then unchanged.
    static TWriteRoad SaveTag(const QString& AFilename, TOSKAudioFileVorbisCommentTag& AVorbisTag, bool AModifyTime);
    // Writes APacket (0x03 "vorbis", the list, the framing byte) as the comment header.
    // AMeantTags: the tag entries the new file must hold when it is read back.
    static TWriteRoad SaveCommentPacket(const QString& AFilename, const QByteArray& APacket, bool AModifyTime,
                                        const QStringList& AMeantTags = {});

    // File position right after the comment packet's 0x03 "vorbis" (where the list begins), or -1.
    qint64 VorbisCommentsOffset() const { return FVorbisCommentsOffset; }
    // The whole comment packet as its pages carry it; empty when the file has none.
    const QByteArray& CommentPacket() const { return FCommentPacket; }
    // The comment packet begins a page and ends on it, so that the normal write can replace it.
    bool CommentPacketOnOnePage() const { return FCommentPacketOnOnePage; }
    const TVorbisHeader& Parameters() const { return FParameters; }
    int64_t Samples() const { return FSamples; }
    quint32 Serial() const { return FSerial; }
    // The facade names the profile after the comment list's vendor.
    void SetProfileName(const QString& AName) { FProfileName = AName; }

protected:
    bool GetIsVBR() const override { return true; }
    QString GetFileType() const override { return QStringLiteral("OGG"); }

private:
    bool FindIdentificationHeader(TOggPageReader& AReader, qint64& APosition);
    void GatherCommentPacket(TOggPageReader& AReader, qint64 ASize, qint64 APosition);
    void SetStreamProperties();
    // The comment page with APacket instead of the old packet; empty when it does not fit.
    QByteArray RebuiltCommentPage(const QByteArray& APacket) const;

    TVorbisHeader FParameters;
    quint32 FSerial = 0;
    int64_t FSamples = 0;
    qint64 FVorbisCommentsOffset = -1;
    QByteArray FCommentPacket;
    bool FCommentPacketOnOnePage = false;
    // The page that holds the comment packet (for the normal write).
    qint64 FCommentPagePosition = -1;
    TOggHeader FCommentPage;
    QByteArray FCommentPageBody;
    int FCommentSegments = 0;
};
