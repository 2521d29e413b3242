/*
 * Reads the properties and OpusTags comment header of an Ogg Opus stream and writes a new comment
 * header. Loading works like the Vorbis reader: the OpusHead packet among the first pages fixes
 * the serial, and GatherCommentPacket collects that serial's second packet and records whether its
 * pages hold nothing else. The last granule position less the pre-skip gives the sample count.
 * Writing loads a fresh layout, requires dedicated comment pages and builds new ones from the old
 * first page number. It copies the rest of the file with the stream's later pages renumbered by
 * the change in page count.
 */
#include "taglib/containers/ogg/OSKAudioFileOpusFileUnit.h"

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

#include <algorithm>

namespace {

// OpusHead's fixed part ends with the mapping family at offset 18, so 19 bytes are needed.
constexpr int IdentificationSize = 19;
constexpr int LargestFirstPageGroup = 32;
constexpr qint64 LargestCommentPacket = 64 * 1024 * 1024;
// This is both the largest lacing value, which marks a segment that continues its packet, and the
// most lacing values one page header can hold.
constexpr int LargestLacing = 255;

bool IsOpusHead(const QByteArray& APacket)
{
    return APacket.size() >= IdentificationSize && APacket.startsWith("OpusHead");
}

TOpusHeader ParseIdentification(const QByteArray& APacket)
{
    // Offsets count from the packet start, past the 8-byte "OpusHead"; fields are little-endian
    // and the output gain is signed.
    const TOSKByteStream packet(APacket);
    TOpusHeader header;
    header.Version = packet.U8At(8);
    header.Channels = packet.U8At(9);
    header.PreSkip = packet.U16LEAt(10);
    header.InputSampleRate = packet.U32LEAt(12);
    header.OutputGain = static_cast<qint16>(packet.U16LEAt(16));
    header.MappingFamily = packet.U8At(18);
    return header;
}

EOSKTagLibraryError NotWritten(const QString& AFilename, const QString& AReason)
{
    return EOSKTagLibraryError(QString("%1 %2; the file is not written").arg(AFilename, AReason));
}

// The pages that carry APacket as the stream's comment header: the first is not continued, every
// later one is, the last has granule position 0 and no page has more than 255 lacing values.
QByteArray CommentPages(const QByteArray& APacket, quint32 ASerial, quint32 AFirstNumber, int& APageCount)
{
    // A 70000-byte packet laces as 274 values of 255 and one of 130. The first page takes 255
    // values (65025 bytes) and the second the other 20 (4975 bytes), so APageCount becomes 2.
    const QByteArray lacing = TOggHeader::PacketLacing(APacket.size());
    QByteArray pages;
    qint64 bodyStart = 0;
    APageCount = 0;
    for (qsizetype first = 0; first < lacing.size(); first += LargestLacing) {
        TOggHeader header;
        header.TypeFlag = first == 0 ? 0 : TOggHeader::ContinuedFlag;
        header.LacingValues = lacing.mid(first, LargestLacing);
        const bool last = first + LargestLacing >= lacing.size();
        header.AbsolutePosition = last ? 0 : -1; // no packet ends on the earlier pages
        header.Serial = ASerial;
        header.PageNumber = AFirstNumber + static_cast<quint32>(APageCount++);
        // Each page takes the next BodySize bytes of the packet, the sum of its lacing values.
        QByteArray page = header.ToBytes() + APacket.mid(bodyStart, header.BodySize());
        bodyStart += header.BodySize();
        SetOggPageChecksum(page);
        pages += page;
    }
    return pages;
}

// Copies the pages from AFrom to the end of ASource, renumbering those of stream ASerial by
// AShift. Pages that need no change are copied as they stand; a damaged page stops the write.
void CopyRenumbered(QFile& ASource, QFile& ATarget, qint64 AFrom, quint32 ASerial, qint64 AShift)
{
    const qint64 size = ASource.size();
    TOggPageReader reader(ASource);
    // unchangedFrom marks the first source byte not yet copied. Pages left as they are gather into
    // one range, which is copied at the next rewritten page or at the end.
    qint64 unchangedFrom = AFrom;
    for (qint64 position = AFrom; position < size;) {
        TOggHeader page;
        if (!reader.ReadHeader(position, page))
            throw NotWritten(ASource.fileName(), "has damaged Ogg pages");
        const qint64 next = position + page.PageSize();
        // With no shift nothing is rewritten, but every header is still read, so damaged pages
        // still stop the write.
        if (AShift == 0 || page.Serial != ASerial) {
            position = next;
            continue;
        }
        QByteArray bytes = reader.Read(position, page.PageSize());
        // A page is verified before it gets a new checksum, so damage in it is not covered by a
        // fresh valid one.
        if (bytes.size() != page.PageSize() || OggPageChecksum(bytes) != page.Checksum)
            throw NotWritten(ASource.fileName(), "has a damaged Ogg page (checksum)");
        TOggFileReplacer::CopyRange(ASource, unchangedFrom, position, ATarget);
        // AShift may be negative: with 3 old comment pages and 2 new ones it is -1 and page 5
        // becomes 4; the unsigned conversion wraps modulo 2^32.
        page.PageNumber = static_cast<quint32>(page.PageNumber + AShift);
        page.Checksum = 0;
        // Only the page number changes, so the header keeps its size and the body keeps its byte
        // position.
        bytes.replace(0, page.HeaderSize(), page.ToBytes());
        SetOggPageChecksum(bytes);
        TOggFileReplacer::WriteAll(ATarget, bytes);
        position = unchangedFrom = next;
    }
    TOggFileReplacer::CopyRange(ASource, unchangedFrom, -1, ATarget);
}

} // namespace

void TOSKAudioFileOpusFile::LoadFromStream(QIODevice* AStream, const QString& AFilename, int64_t AOffset)
{
    TOSKAbstractFile::LoadFromStream(AStream, AFilename, AOffset);
    ClearProperties();
    FParameters = TOpusHeader();
    FSerial = 0;
    FSamples = 0;
    FCommentPacket.clear();
    // These are reset before any early return, so a failed load leaves no comment pages to write
    // over.
    FCommentPagesStart = FCommentPagesEnd = -1;
    FCommentFirstPageNumber = 0;
    FCommentPageCount = 0;
    if (!AStream || AOffset < 0)
        return;
    FFileSize = StreamSize32(AStream);
    qint64 firstPage = AOffset;
    TOggPageReader reader(*AStream);
    if (!FindIdentificationHeader(reader, firstPage))
        return;
    GatherCommentPacket(reader, AStream->size(), firstPage);
    // Opus granule positions include the pre-skip, which is subtracted: a last granule of 480312
    // with pre-skip 312 gives 480000 samples, and a smaller granule gives 0.
    FSamples = std::max<int64_t>(0, OggLastGranulePosition(*AStream, AOffset, FSerial) - FParameters.PreSkip);
    SetStreamProperties();
}

// OpusTags holds the 8-byte magic, a 32-bit little-endian vendor length at offset 8 and the vendor
// string from offset 12. A packet too short for the stated length gives an empty vendor.
QByteArray TOSKAudioFileOpusFile::Vendor() const
{
    const TOSKByteStream packet(FCommentPacket);
    const quint32 length = packet.U32LEAt(8);
    return packet.HasAt(12, length) ? packet.BytesAt(12, length) : QByteArray();
}

bool TOSKAudioFileOpusFile::FindIdentificationHeader(TOggPageReader& AReader, qint64& APosition)
{
    for (int index = 0; index < LargestFirstPageGroup; ++index) {
        TOggHeader page;
        if (!AReader.ReadHeader(APosition, page) || !page.IsFirstPage() || page.Segments() == 0)
            return false;
        // Only the first lacing segment is read, up to 255 bytes, which covers the fixed 19-byte
        // head.
        const QByteArray packet = AReader.Read(APosition + page.HeaderSize(), static_cast<quint8>(page.LacingValues[0]));
        if (IsOpusHead(packet)) {
            FParameters = ParseIdentification(packet);
            FSerial = page.Serial;
            return true;
        }
        APosition += page.PageSize();
    }
    return false;
}

// Walks the stream's pages from its first one and gathers the second packet, noting whether it
// has pages of its own (begins its first page, ends its last, no other stream's page between).
void TOSKAudioFileOpusFile::GatherCommentPacket(TOggPageReader& AReader, qint64 ASize, qint64 APosition)
{
    int packet = 0;
    QByteArray gathered;
    bool started = false, ownPages = true;
    int pages = 0;
    for (qint64 position = APosition; position < ASize;) {
        TOggHeader page;
        if (!AReader.ReadHeader(position, page))
            return;
        if (page.Serial != FSerial) {
            // Another stream's page after the comment packet has started means the packet's pages
            // are shared; before the start such pages do not matter.
            ownPages = ownPages && !started;
            position += page.PageSize();
            continue;
        }
        const QByteArray body = AReader.ReadBody(position, page);
        if (body.size() != page.BodySize())
            return;
        qint64 offset = 0;
        bool pageCounted = false;
        for (int segment = 0; segment < page.Segments(); ++segment) {
            const int length = static_cast<quint8>(page.LacingValues[segment]);
            if (packet == 1) {
                if (!started) {
                    started = true;
                    // The packet must start at the first segment of a page that continues no
                    // earlier packet.
                    ownPages = segment == 0 && !page.IsContinued();
                    FCommentPagesStart = position;
                    FCommentFirstPageNumber = page.PageNumber;
                }
                // pages counts each page carrying part of the packet once, however many of its
                // segments belong to it.
                if (!pageCounted) {
                    pageCounted = true;
                    ++pages;
                }
                gathered.append(body.constData() + offset, length);
            }
            offset += length;
            // A 255-byte segment continues the packet. Otherwise the post-increment closes the
            // current packet, passing over the end of packet 0 and going on only at the end of
            // packet 1.
            if (length == LargestLacing || packet++ != 1)
                continue;
            if (!TOggCommentPacket::IsOpusTagsPacket(gathered)) {
                FCommentPagesStart = -1;
                return;
            }
            FCommentPacket = gathered;
            // The packet must also end at its page's last segment, so a page shared with the next
            // packet fails.
            ownPages = ownPages && segment == page.Segments() - 1;
            FCommentPagesEnd = position + page.PageSize();
            FCommentPageCount = pages;
            // With shared pages, start and end become -1 and SaveCommentPacket refuses the file,
            // while FCommentPacket stays available for reading.
            if (!ownPages)
                FCommentPagesStart = FCommentPagesEnd = -1;
            return;
        }
        // A packet that grows past 64 MiB without ending is abandoned.
        if (gathered.size() > LargestCommentPacket)
            return;
        position += page.PageSize();
    }
    // The file ended before the comment packet did, so there are no comment pages to replace.
    FCommentPagesStart = -1;
}

void TOSKAudioFileOpusFile::SetStreamProperties()
{
    FExists = true;
    FChannels = FParameters.Channels;
    // Opus granule positions count at GranuleRate whatever input rate the head gives, so that rate
    // is reported and used for the duration.
    FSampleRate = GranuleRate;
    FVersion = QStringLiteral("Opus");
    FDuration = RoundToUnsigned(static_cast<double>(FSamples) / GranuleRate);
    // The bitrate is the file's average, file bits over duration in seconds, in kbps; with no
    // samples it is not assigned here.
    if (FSamples > 0)
        FBitrate = RoundToUnsigned(static_cast<double>(FFileSize) * 8.0 * GranuleRate / FSamples / 1000.0);
}

// --- Writing

void TOSKAudioFileOpusFile::SaveTag(const QString& AFilename, TOSKAudioFileVorbisCommentTag& AVorbisTag,
                                    bool AModifyTime)
{
    // The current vendor string is kept by passing it to BuildOpus. A file that cannot be opened
    // or parsed gives an empty vendor, and SaveCommentPacket then makes its own checks and raises
    // if the file is unusable.
    QByteArray vendor;
    {
        QFile file(AFilename);
        if (file.open(QIODevice::ReadOnly)) {
            int leading = 0;
            if (!TOSKAudioFileID3v2TagClass::ID3v2TagExists(file, leading))
                leading = 0;
            TOSKAudioFileOpusFile layout;
            layout.LoadFromStream(&file, AFilename, leading);
            vendor = layout.Vendor();
        }
    }
    SaveCommentPacket(AFilename, TOggCommentPacket::BuildOpus(AVorbisTag, vendor), AModifyTime,
                      TOSKRewriteReadBack::Entries(AVorbisTag));
}

void TOSKAudioFileOpusFile::SaveCommentPacket(const QString& AFilename, const QByteArray& APacket, bool AModifyTime,
                                              const QStringList& AMeantTags)
{
    TOSKAudioFileOpusFile layout;
    {
        QFile file(AFilename);
        if (!file.open(QIODevice::ReadOnly))
            throw EOSKTagLibraryError(QString("Cannot open %1: %2").arg(AFilename, file.errorString()));
        int leading = 0;
        if (!TOSKAudioFileID3v2TagClass::ID3v2TagExists(file, leading))
            leading = 0;
        layout.LoadFromStream(&file, AFilename, leading);
        if (!layout.Exists() || layout.CommentPacket().isEmpty())
            throw NotWritten(AFilename, "is not an Ogg Opus file or its headers are damaged");
        // CommentPages replaces whole pages, so the old packet must fill pages of its own.
        if (layout.FCommentPagesStart < 0)
            throw NotWritten(AFilename, "has an Opus comment header that does not lie on pages of its own");
        if (!OggPagesAreWhole(file, leading))
            throw NotWritten(AFilename, "has Ogg pages that are damaged or cut short");
        TOggPageReader reader(file);
        // Each old comment page's stored checksum is checked first; the own-pages rule means these
        // are consecutive pages of this stream only.
        for (qint64 position = layout.FCommentPagesStart; position < layout.FCommentPagesEnd;) {
            TOggHeader page;
            reader.ReadHeader(position, page);
            if (OggPageChecksum(reader.Read(position, page.PageSize())) != page.Checksum)
                throw NotWritten(AFilename, "has a damaged comment page (checksum)");
            position += page.PageSize();
        }
    }
    int pageCount = 0;
    // New pages are numbered from the old first comment page number, so earlier pages keep their
    // numbers.
    const QByteArray pages = CommentPages(APacket, layout.FSerial, layout.FCommentFirstPageNumber, pageCount);
    // The shift is positive when the new packet needs more pages than the old one and negative
    // when it needs fewer; the stream's later pages are shifted by it so their numbers stay
    // consecutive.
    const qint64 shift = static_cast<qint64>(pageCount) - layout.FCommentPageCount;
    TOggFileReplacer::Replace(AFilename, AModifyTime, [&](QFile& ASource, QFile& ATarget) {
        // The bytes before the first comment page are copied, then the new pages, then the rest
        // from the old end with renumbering.
        TOggFileReplacer::CopyRange(ASource, 0, layout.FCommentPagesStart, ATarget);
        TOggFileReplacer::WriteAll(ATarget, pages);
        CopyRenumbered(ASource, ATarget, layout.FCommentPagesEnd, layout.FSerial, shift);
    }, AMeantTags);
}
