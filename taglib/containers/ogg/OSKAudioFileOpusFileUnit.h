#pragma once

#include "taglib/containers/ogg/OggPageUnit.h"
#include "taglib/containers/streams/OSKAbstractFileUnit.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

class TOSKAudioFileVorbisCommentTag;

// The Opus identification header ("OpusHead", the stream's first packet).
struct TOpusHeader
{
    quint8 Version = 0;
    quint8 Channels = 0;
    quint16 PreSkip = 0;     // samples at 48 kHz to drop at the start
    quint32 InputSampleRate = 0;
    qint16 OutputGain = 0;   // Q7.8 dB, applied by every decoder
    quint8 MappingFamily = 0;
};

// An Ogg Opus file (RFC 7845): Ogg pages whose Opus stream begins with the identification header
// and the comment header ("OpusTags", the Vorbis comment list without a framing bit), each
// ending its last page. Granule positions count samples at 48 kHz whatever the input rate, so the
// length is the last page's granule position less the pre-skip. The stream may share the file
// with others (multiplexed or chained); only its own pages are read.
//
// Writing replaces the comment header: its pages are paged anew (as many as the packet needs) and
// the stream's later pages take the following sequence numbers and new checksums; every other
// byte is copied. A file whose pages do not check out is not written.
class TOSKAudioFileOpusFile : public TOSKAbstractFile
{
public:
    // AOffset is where the first page is expected (after a leading ID3v2 tag). Never raises; a
    // stream that is not Ogg Opus reports Exists false and an empty comment packet.
    void LoadFromStream(QIODevice* AStream, const QString& AFilename, int64_t AOffset) override;

    // Writes AVorbisTag (its entries, its pictures as METADATA_BLOCK_PICTURE entries) as the
    // file's comment header, keeping the file's vendor. Raises EOSKTagLibraryError when the file
    // is not Ogg Opus or its pages are damaged; the original is then unchanged.
    static void SaveTag(const QString& AFilename, TOSKAudioFileVorbisCommentTag& AVorbisTag, bool AModifyTime);
    // Writes APacket ("OpusTags" and the list) as the comment header.
    // AMeantTags: the tag entries the new file must hold when it is read back.
    static void SaveCommentPacket(const QString& AFilename, const QByteArray& APacket, bool AModifyTime,
                                  const QStringList& AMeantTags = {});

    // The whole comment packet as its pages carry it; empty when the file has none.
    const QByteArray& CommentPacket() const { return FCommentPacket; }
    // The vendor text of the comment packet.
    QByteArray Vendor() const;
    const TOpusHeader& Parameters() const { return FParameters; }
    // Samples at 48 kHz: the last granule position less the pre-skip.
    int64_t Samples() const { return FSamples; }
    quint32 Serial() const { return FSerial; }
    void SetProfileName(const QString& AName) { FProfileName = AName; }

    static constexpr quint32 GranuleRate = 48000;

protected:
    bool GetIsVBR() const override { return true; }
    QString GetFileType() const override { return QStringLiteral("OPUS"); }

private:
    bool FindIdentificationHeader(TOggPageReader& AReader, qint64& APosition);
    void GatherCommentPacket(TOggPageReader& AReader, qint64 ASize, qint64 APosition);
    void SetStreamProperties();

    TOpusHeader FParameters;
    quint32 FSerial = 0;
    int64_t FSamples = 0;
    QByteArray FCommentPacket;
    // The comment header's pages: from the first, which it begins, to the end of the last, which
    // it ends; -1 when it does not lie so (and so cannot be replaced page for page).
    qint64 FCommentPagesStart = -1;
    qint64 FCommentPagesEnd = -1;
    quint32 FCommentFirstPageNumber = 0;
    int FCommentPageCount = 0;
};
