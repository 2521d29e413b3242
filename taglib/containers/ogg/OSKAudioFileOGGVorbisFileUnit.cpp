/*
 * Reads the stream properties and comment header of an Ogg Vorbis stream and writes a new comment
 * header back. LoadFromStream finds the identification packet among the file's first pages, which
 * fixes the stream serial. GatherCommentPacket then follows only that serial's pages to collect
 * the second packet and note where it lies, and the last granule position gives the sample count.
 * SaveCommentPacket loads a fresh layout and checks the pages. It then either swaps in a rebuilt
 * comment page or passes the file to the comment editor through the read and write callbacks, both
 * inside TOggFileReplacer.
 */
#include "taglib/containers/ogg/OSKAudioFileOGGVorbisFileUnit.h"

#include "taglib/containers/ogg/OggCommentEditorUnit.h"
#include "taglib/containers/ogg/OggCommentPacketUnit.h"
#include "taglib/containers/ogg/OggFileReplacerUnit.h"
#include "taglib/containers/vorbis/OSKAudioFileVorbisCommentTagUnit.h"
#include "taglib/id3v2/OSKAudioFileID3v2TagUnit.h"
#include "taglib/model/OSKByteStreamUnit.h"
#include "taglib/model/OSKRewriteReadBackUnit.h"
#include "taglib/model/OSKTagLibraryErrorUnit.h"
#include "taglib/model/RoundingUnit.h"

#include <QFile>
#include <QIODevice>

namespace {

// The identification fields read below end with the stop flag at offset 29, so 30 bytes are
// needed.
constexpr int IdentificationSize = 30;
// A multiplexed file starts with the first pages of all its streams.
constexpr int LargestFirstPageGroup = 32;
// No comment packet is larger (the largest FLAC picture, in base64, and then some).
constexpr qint64 LargestCommentPacket = 64 * 1024 * 1024;

// A Vorbis header packet starts with its type byte (1 for identification, 3 for comment) followed
// by the six bytes "vorbis".
bool IsVorbisPacket(const QByteArray& APacket, char AType)
{
    return APacket.size() >= 7 && APacket[0] == AType && APacket.mid(1, 6) == "vorbis";
}

TVorbisHeader ParseIdentification(const QByteArray& APacket)
{
    // Offsets count from the packet start, past the 7-byte type and "vorbis" prefix; multi-byte
    // fields are little-endian, as Vorbis stores them.
    const TOSKByteStream packet(APacket);
    TVorbisHeader header;
    header.BitstreamVersion = packet.U32LEAt(7);
    header.ChannelMode = packet.U8At(11);
    header.SampleRate = packet.U32LEAt(12);
    header.BitRateMaximal = static_cast<qint32>(packet.U32LEAt(16));
    header.BitRateNominal = static_cast<qint32>(packet.U32LEAt(20));
    header.BitRateMinimal = static_cast<qint32>(packet.U32LEAt(24));
    header.BlockSize = packet.U8At(28);
    header.StopFlag = packet.U8At(29);
    return header;
}

// fread-style callback for the comment editor that reports whole items read: ASize 4, ACount 3 and
// 10 bytes read give 2; an error or end of file gives 0.
size_t ReadFromFile(void* ABuffer, size_t ASize, size_t ACount, void* AHandle)
{
    if (ASize == 0 || ACount == 0)
        return 0;
    const qint64 read = static_cast<QIODevice*>(AHandle)->read(static_cast<char*>(ABuffer), ASize * ACount);
    return read <= 0 ? 0 : static_cast<size_t>(read) / ASize;
}

size_t WriteToFile(const void* ABuffer, size_t ASize, size_t ACount, void* AHandle)
{
    if (ASize == 0)
        return static_cast<size_t>(-1);
    // Counts whole items written, as fwrite does; a failed write reports 0.
    const qint64 written = static_cast<QIODevice*>(AHandle)->write(static_cast<const char*>(ABuffer), ASize * ACount);
    return written <= 0 ? 0 : static_cast<size_t>(written) / ASize;
}

} // namespace

void TOSKAudioFileOGGVorbisFile::LoadFromStream(QIODevice* AStream, const QString& AFilename, int64_t AOffset)
{
    TOSKAbstractFile::LoadFromStream(AStream, AFilename, AOffset);
    // Every field is reset before any early return, so an object reused for another file keeps
    // nothing of the previous file's comment layout, and a failed load leaves the comment offset
    // at -1.
    ClearProperties();
    FParameters = TVorbisHeader();
    FSerial = 0;
    FSamples = 0;
    FVorbisCommentsOffset = -1;
    FCommentPacket.clear();
    FCommentPacketOnOnePage = false;
    FCommentPagePosition = -1;
    FCommentPageBody.clear();
    FCommentSegments = 0;
    if (!AStream || AOffset < 0)
        return;
    FFileSize = StreamSize32(AStream);
    // FindIdentificationHeader moves this to the identification page, which GatherCommentPacket
    // then takes as its starting point.
    qint64 firstVorbisPage = AOffset;
    TOggPageReader reader(*AStream);
    if (!FindIdentificationHeader(reader, firstVorbisPage))
        return;
    GatherCommentPacket(reader, AStream->size(), firstVorbisPage);
    FSamples = OggLastGranulePosition(*AStream, AOffset, FSerial);
    SetStreamProperties();
}

bool TOSKAudioFileOGGVorbisFile::FindIdentificationHeader(TOggPageReader& AReader, qint64& APosition)
{
    // Beginning-of-stream pages of a multiplexed file come first, so the search ends at the first
    // page that begins no stream, or after 32 pages.
    for (int index = 0; index < LargestFirstPageGroup; ++index) {
        TOggHeader page;
        if (!AReader.ReadHeader(APosition, page) || !page.IsFirstPage() || page.Segments() == 0)
            return false;
        // Only the first lacing segment is read, at most 255 bytes; the identification check needs
        // just the first 30.
        const QByteArray packet = AReader.Read(APosition + page.HeaderSize(), static_cast<quint8>(page.LacingValues[0]));
        if (IsVorbisPacket(packet, 1) && packet.size() >= IdentificationSize) {
            FParameters = ParseIdentification(packet);
            FSerial = page.Serial;
            return true;
        }
        // APosition moves only past pages that do not match, so on success it points at the
        // identification page.
        APosition += page.PageSize();
    }
    return false;
}

// Walks the Vorbis stream's pages from its first one and gathers the second packet.
void TOSKAudioFileOGGVorbisFile::GatherCommentPacket(TOggPageReader& AReader, qint64 ASize, qint64 APosition)
{
    const qint64 size = ASize;
    // packet counts the stream's completed packets: index 0 is the identification header and index
    // 1 the comment header.
    int packet = 0;
    bool started = false;
    QByteArray gathered;
    qint64 startPage = -1, startInPage = 0;
    int startSegment = 0;
    for (qint64 position = APosition; position < size;) {
        TOggHeader page;
        if (!AReader.ReadHeader(position, page))
            return;
        // Pages of other streams in a multiplexed file are skipped without reading their bodies.
        if (page.Serial != FSerial) {
            position += page.PageSize();
            continue;
        }
        const QByteArray body = AReader.ReadBody(position, page);
        // A body cut short by the end of the file ends the search with no comment packet.
        if (body.size() != page.BodySize())
            return;
        qint64 offset = 0;
        for (int segment = 0; segment < page.Segments(); ++segment) {
            const int length = static_cast<quint8>(page.LacingValues[segment]);
            // Segments of packet 1 are gathered across pages. The page and body offset of its
            // first segment are remembered for the offset and one-page checks.
            if (packet == 1) {
                if (!started) {
                    started = true;
                    startPage = position;
                    startSegment = segment;
                    startInPage = page.HeaderSize() + offset;
                }
                gathered.append(body.constData() + offset, length);
            }
            offset += length;
            // A 255-byte segment means the packet goes on in the next segment or page, so lacing
            // 255, 255, 10 is one 520-byte packet.
            if (length == 255)
                continue;
            // The post-increment closes the current packet. The end of packet 0 is passed over,
            // and only the end of packet 1 goes on.
            if (packet++ != 1)
                continue;
            if (!IsVorbisPacket(gathered, 3))
                return;
            FCommentPacket = gathered;
            // Page start plus header size plus body offset gives the packet's first byte; the 7
            // skips its type byte and "vorbis".
            FVorbisCommentsOffset = startPage + startInPage + 7;
            // For the normal write, the packet must start at the first segment of the page it ends
            // on, and that page must continue no earlier packet. Later segments, such as the setup
            // header, may share the page.
            FCommentPacketOnOnePage = startSegment == 0 && startPage == position && !page.IsContinued();
            if (FCommentPacketOnOnePage) {
                FCommentPagePosition = position;
                FCommentPage = page;
                FCommentPageBody = body;
                // The number of lacing values that belong to the comment packet;
                // RebuiltCommentPage keeps the ones after them.
                FCommentSegments = segment + 1;
            }
            return;
        }
        // A packet that grows past 64 MiB without ending is abandoned as damaged.
        if (gathered.size() > LargestCommentPacket)
            return;
        position += page.PageSize();
    }
}

void TOSKAudioFileOGGVorbisFile::SetStreamProperties()
{
    FExists = true;
    FChannels = FParameters.ChannelMode;
    FSampleRate = FParameters.SampleRate;
    FVersion = QStringLiteral("Vorbis");
    // The nominal rate in bits per second becomes kbps, so 128000 gives 128.
    if (FParameters.BitRateNominal > 0)
        FBitrate = RoundToUnsigned(FParameters.BitRateNominal / 1000.0);
    // 441000 samples at 44100 Hz give 10 s; a zero sample rate gives 0 instead of dividing by
    // zero.
    if (FSamples > 0)
        FDuration = FSampleRate == 0 ? 0 : RoundToUnsigned(static_cast<double>(FSamples) / FSampleRate);
    else if (FBitrate > 0 && FChannels > 0)
        FDuration = RoundToUnsigned(static_cast<double>(FFileSize) / FBitrate / FChannels / 125.0 * 2);
    // Streams that give no nominal rate show their average.
    if (FBitrate == 0 && FDuration > 0)
        FBitrate = RoundToUnsigned(static_cast<double>(FFileSize) * 8.0 / FDuration / 1000.0);
}

// --- Writing

QByteArray TOSKAudioFileOGGVorbisFile::RebuiltCommentPage(const QByteArray& APacket) const
{
    // The new packet's lacing values come first, then the old page's values after the comment
    // segments, for the packets that share the page. A 600-byte packet laces as 255, 255, 90. More
    // than 255 values cannot fit one page header, and the empty result sends the write to the
    // comment editor.
    const QByteArray lacing = TOggHeader::PacketLacing(APacket.size()) + FCommentPage.LacingValues.mid(FCommentSegments);
    if (lacing.size() > 255)
        return QByteArray();
    // The old comment segments add up to the body offset where the rest of the old body starts.
    qint64 oldPacketSize = 0;
    for (int segment = 0; segment < FCommentSegments; ++segment)
        oldPacketSize += static_cast<quint8>(FCommentPage.LacingValues[segment]);
    // The copied header keeps the serial, page number, flags and granule position, so later pages
    // need no renumbering.
    TOggHeader header = FCommentPage;
    header.LacingValues = lacing;
    // The Ogg CRC is computed over the page with its checksum field at 0, so the field is cleared
    // before SetOggPageChecksum sets it.
    header.Checksum = 0;
    QByteArray page = header.ToBytes() + APacket + FCommentPageBody.mid(oldPacketSize);
    SetOggPageChecksum(page);
    return page;
}

TOSKAudioFileOGGVorbisFile::TWriteRoad TOSKAudioFileOGGVorbisFile::SaveTag(const QString& AFilename,
                                                                         TOSKAudioFileVorbisCommentTag& AVorbisTag,
                                                                         bool AModifyTime)
{
    // The entries taken from the tag are what TOggFileReplacer is told the new file must hold when
    // read back.
    return SaveCommentPacket(AFilename, TOggCommentPacket::Build(AVorbisTag), AModifyTime,
                             TOSKRewriteReadBack::Entries(AVorbisTag));
}

TOSKAudioFileOGGVorbisFile::TWriteRoad TOSKAudioFileOGGVorbisFile::SaveCommentPacket(const QString& AFilename,
                                                                                   const QByteArray& APacket,
                                                                                   bool AModifyTime,
                                                                                   const QStringList& AMeantTags)
{
    // A fresh layout is loaded from the file on disk, so the positions used below match the bytes
    // about to be copied.
    TOSKAudioFileOGGVorbisFile layout;
    QByteArray page;
    {
        QFile file(AFilename);
        if (!file.open(QIODevice::ReadOnly))
            throw EOSKTagLibraryError(QString("Cannot open %1: %2").arg(AFilename, file.errorString()));
        int leading = 0;
        // leading is used only when an ID3v2 tag is found; otherwise the Ogg pages are read from
        // offset 0.
        if (!TOSKAudioFileID3v2TagClass::ID3v2TagExists(file, leading))
            leading = 0;
        layout.LoadFromStream(&file, AFilename, leading);
        if (!layout.Exists() || layout.CommentPacket().isEmpty())
            throw EOSKTagLibraryError(
                QString("%1 is not an Ogg Vorbis file or its headers are damaged; it is not written").arg(AFilename));
        // The pages are checked before anything is written, so a damaged file raises here and is
        // left as it was.
        if (!OggPagesAreWhole(file, leading))
            throw EOSKTagLibraryError(
                QString("The Ogg pages of %1 are damaged or cut short; the file is not written").arg(AFilename));
        if (layout.CommentPacketOnOnePage()) {
            QByteArray old = layout.FCommentPage.ToBytes() + layout.FCommentPageBody;
            // The stored checksum must match the one recomputed from the page as read. The rebuilt
            // page gets a fresh checksum, which would otherwise cover over damage in the bytes it
            // copies.
            if (OggPageChecksum(old) != layout.FCommentPage.Checksum)
                throw EOSKTagLibraryError(
                    QString("The comment page of %1 is damaged (checksum); the file is not written").arg(AFilename));
            // This is empty when the new packet does not fit on the page, which leads to the
            // comment editor path.
            page = layout.RebuiltCommentPage(APacket);
        }
    }
    // In the one-page swap, the bytes before the page and after its old end are copied as they
    // stand, so the file changes size only by the difference between the two pages.
    if (!page.isEmpty()) {
        const qint64 position = layout.FCommentPagePosition;
        const qint64 oldEnd = position + layout.FCommentPage.PageSize();
        TOggFileReplacer::Replace(AFilename, AModifyTime, [&](QFile& ASource, QFile& ATarget) {
            TOggFileReplacer::CopyRange(ASource, 0, position, ATarget);
            TOggFileReplacer::WriteAll(ATarget, page);
            TOggFileReplacer::CopyRange(ASource, oldEnd, -1, ATarget);
        }, AMeantTags);
        return TWriteRoad::CommentPage;
    }
    // The comment editor repages the headers and renumbers the later pages itself, reading ASource
    // through ReadFromFile and writing into ATarget.
    TOggFileReplacer::Replace(AFilename, AModifyTime, [&](QFile& ASource, QFile& ATarget) {
        TOggCommentEditor editor;
        if (!editor.OpenCallbacks(&ASource, ReadFromFile, WriteToFile))
            throw EOSKTagLibraryError(
                QString("Cannot open %1: %2").arg(AFilename, QString::fromLocal8Bit(editor.LastError())));
        // LastError may be empty, so the message includes it only when there is one.
        if (!editor.WritePacket(&ATarget, APacket))
            throw EOSKTagLibraryError(editor.LastError().isEmpty()
                                          ? QString("Cannot write comments")
                                          : "Cannot write comments: " + QString::fromLocal8Bit(editor.LastError()));
    }, AMeantTags);
    return TWriteRoad::HeadersRepaged;
}
