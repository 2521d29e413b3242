/*
 * Edits the comment header of an Ogg Vorbis stream through libogg. NextItem cuts the input into
 * pages that pass libogg's sync check and runs of other bytes. ReadHeaders keeps each such item up
 * to the page that completes the third Vorbis header packet, and TakeSegments splits those pages'
 * segments into packets. OpenCallbacks has to succeed first; WritePacket then replays the kept
 * items with freshly paged comment and setup headers in place of the old header pages, and
 * WriteRest copies the rest of the input, renumbering the Vorbis stream's later pages by
 * FPageNumberShift.
 */
#include "taglib/containers/ogg/OggCommentEditorUnit.h"

#include "taglib/model/OSKByteStreamUnit.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int ReadChunk = 64 * 1024;
// Identification, comment and setup: a Vorbis stream's header packets.
constexpr int HeaderPackets = 3;

// True for a Vorbis header packet of type AType: the type byte, then the six letters "vorbis"; a
// packet shorter than 7 bytes never matches.
bool StartsPacket(const QByteArray& APacket, char AType)
{
    return APacket.size() >= 7 && APacket[0] == AType && APacket.mid(1, 6) == "vorbis";
}

// libogg keeps a page's header and body in separate buffers; the copy joins them into the bytes
// the page has in the file.
QByteArray PageBytes(const ogg_page& APage)
{
    QByteArray bytes(reinterpret_cast<const char*>(APage.header), APage.header_len);
    bytes.append(reinterpret_cast<const char*>(APage.body), APage.body_len);
    return bytes;
}

} // namespace

TOggCommentEditor::TOggCommentEditor()
{
    ogg_sync_init(&FSync);
    vorbis_comment_init(&FComments);
}

TOggCommentEditor::~TOggCommentEditor()
{
    ogg_sync_clear(&FSync);
    vorbis_comment_clear(&FComments);
}

bool TOggCommentEditor::Fail(const char* AText)
{
    // Keeps the message for LastError and returns false, so a failing step reads as return
    // Fail(...).
    FLastError = AText;
    return false;
}

TOggCommentEditor::TNext TOggCommentEditor::NextItem(TItem& AItem)
{
    for (;;) {
        ogg_page page;
        // Taken before the call, because on a negative result the skipped bytes begin where the
        // sync state's read point stood.
        const unsigned char* start = FSync.data ? FSync.data + FSync.returned : nullptr;
        // Positive: a whole page whose checksum checks out; negative: that many bytes skipped that
        // start no valid page; zero: more input is needed.
        const long result = ogg_sync_pageseek(&FSync, &page);
        if (result > 0) {
            AItem.Bytes = PageBytes(page);
            // A page libogg accepts but TOggHeader::Parse rejects (a stream version other than 0)
            // is passed on as junk.
            AItem.IsPage = AItem.Header.Parse(AItem.Bytes);
            return AItem.IsPage ? TNext::Page : TNext::Junk;
        }
        if (result < 0) {
            AItem.Bytes = QByteArray(reinterpret_cast<const char*>(start), -result);
            AItem.IsPage = false;
            return TNext::Junk;
        }
        char* buffer = ogg_sync_buffer(&FSync, ReadChunk);
        const size_t read = buffer ? FRead(buffer, 1, ReadChunk, FInput) : 0;
        ogg_sync_wrote(&FSync, static_cast<long>(read));
        if (read > 0)
            continue;
        // The end: whatever is left is a page cut short or other bytes.
        const int left = FSync.fill - FSync.returned;
        // left counts the bytes the sync buffer still holds unreturned at end of input; zero means
        // every byte has gone out as a page or junk.
        if (left <= 0)
            return TNext::End;
        AItem.Bytes = QByteArray(reinterpret_cast<const char*>(FSync.data + FSync.returned), left);
        AItem.IsPage = false;
        // Marks those bytes as handed out, so the next call reports End.
        FSync.returned = FSync.fill;
        return TNext::Junk;
    }
}

bool TOggCommentEditor::OpenCallbacks(void* AInput, TReadCallback ARead, TWriteCallback AWrite)
{
    FInput = AInput;
    FRead = ARead;
    FWrite = AWrite;
    if (!ReadHeaders())
        return false;
    // The three packets ReadHeaders collected must be of types 1, 3 and 5, in that order.
    if (!StartsPacket(FPackets[0], 1) || !StartsPacket(FPackets[1], 3) || !StartsPacket(FPackets[2], 5))
        return Fail("Corrupt secondary header.");
    // Both are kept: the setup header is paged again after any new comment packet, and the old
    // comment packet stays readable through CommentPacket.
    FCommentPacket = FPackets[1];
    FSetupPacket = FPackets[2];
    LoadComments();
    FOpened = true;
    return true;
}

bool TOggCommentEditor::ReadHeaders()
{
    for (;;) {
        TItem item;
        switch (NextItem(item)) {
        case TNext::End:
            // End before the Vorbis first page means the input holds no Vorbis stream; after it,
            // the headers were cut short.
            return Fail(FFoundVorbis ? "EOF before end of Vorbis headers." : "Input is not an Ogg Vorbis stream.");
        case TNext::Junk:
            // Bytes before the first page (a leading tag) are kept; anywhere else they are damage.
            if (!FItems.empty())
                return Fail("Corrupt or missing data in the Ogg pages.");
            FItems.push_back(std::move(item));
            continue;
        case TNext::Page:
            break;
        }
        // Every page is kept, of any stream, so WritePacket can give them back in input order.
        FItems.push_back(item);
        if (!FFoundVorbis) {
            // Until the Vorbis stream is found, only first pages may appear; any other page before
            // the Vorbis first page fails.
            if (!item.Header.IsFirstPage())
                return Fail("Input is not an Ogg Vorbis stream.");
            const QByteArray body = item.Bytes.mid(item.Header.HeaderSize());
            if (!StartsPacket(body, 1))
                continue; // the first page of another stream of a multiplexed file
            // The identification page's serial picks out the Vorbis stream's later pages.
            FFoundVorbis = true;
            FSerial = item.Header.Serial;
            TakeSegments(item);
            // The identification header must be the only packet on its page, and wholly on it, so
            // that WritePacket can keep that page byte for byte.
            if (FPackets.size() != 1 || !FPartial.isEmpty())
                return Fail("The Vorbis identification header does not fill its page.");
            continue;
        }
        // Pages of other streams between the headers are only kept.
        if (item.Header.Serial != FSerial)
            continue;
        TakeSegments(item);
        // The page that completes the setup header is the last one read; its header is the model
        // for a page carrying any audio packets it also held.
        if (FPackets.size() >= HeaderPackets) {
            FLastHeaderPage = item.Header;
            return true;
        }
        // The stream's end page arrived with fewer than three packets.
        if (item.Header.TypeFlag & TOggHeader::LastPageFlag)
            return Fail("EOF before end of Vorbis headers.");
    }
}

void TOggCommentEditor::TakeSegments(const TItem& APage)
{
    // A lacing value below 255 ends a packet; 255 means it goes on in the next segment, possibly
    // on the next page, so FPartial carries a packet across pages. Example: after the
    // identification header, lacing 30, 255, 255, 12, 100 gives a 30-byte comment packet and a
    // 522-byte setup packet; the value 100 and the body from byte 552 on become the remainder.
    const QByteArray& lacing = APage.Header.LacingValues;
    qint64 position = APage.Header.HeaderSize();
    for (int index = 0; index < lacing.size(); ++index) {
        const int length = static_cast<quint8>(lacing[index]);
        // Checked before each segment, so a remainder is kept only when segments follow the third
        // packet on this page.
        if (FPackets.size() >= HeaderPackets) {
            FRemainderLacing = lacing.mid(index);
            FRemainderBody = APage.Bytes.mid(position);
            return;
        }
        FPartial.append(APage.Bytes.constData() + position, length);
        position += length;
        if (length < 255) {
            FPackets.append(FPartial);
            FPartial.clear();
        }
    }
}

void TOggCommentEditor::LoadComments()
{
    // Clearing and initialising again drops any list from an earlier load.
    vorbis_comment_clear(&FComments);
    vorbis_comment_init(&FComments);
    TOSKByteStream packet(FCommentPacket);
    // Skips 0x03 "vorbis"; the vendor length and the count that follow are little-endian 32-bit.
    packet.Skip(7);
    const QByteArray vendor = packet.ReadBytes(packet.ReadLittleEndian32());
    // One extra zeroed byte makes the vendor a terminated C string, as vorbis_comment holds it.
    FComments.vendor = static_cast<char*>(std::calloc(static_cast<size_t>(vendor.size()) + 1, 1));
    if (FComments.vendor)
        std::memcpy(FComments.vendor, vendor.constData(), static_cast<size_t>(vendor.size()));
    const quint32 count = packet.ReadLittleEndian32();
    // Reading stops early, keeping the entries already read, when the stream reports an error,
    // runs out, or an entry's length is larger than what remains.
    for (quint32 index = 0; index < count && packet.Ok() && !packet.AtEnd(); ++index) {
        const quint32 length = packet.ReadLittleEndian32();
        if (length > static_cast<quint64>(packet.Remaining()))
            break;
        const QByteArray entry = packet.ReadBytes(length);
        vorbis_comment_add(&FComments, entry.constData());
    }
}

QByteArray TOggCommentEditor::PacketOfComments(const vorbis_comment& AComments)
{
    TOSKByteStream out;
    out.Write(QByteArray("\x03vorbis", 7));
    // The vendor is a C string here, so it ends at its first zero byte; entries use
    // comment_lengths and keep any bytes.
    const QByteArray vendor = AComments.vendor ? QByteArray(AComments.vendor) : QByteArray();
    out.WriteLittleEndian32(static_cast<quint32>(vendor.size()));
    out.Write(vendor);
    out.WriteLittleEndian32(static_cast<quint32>(AComments.comments));
    for (int index = 0; index < AComments.comments; ++index) {
        const QByteArray entry(AComments.user_comments[index], AComments.comment_lengths[index]);
        out.WriteLittleEndian32(static_cast<quint32>(entry.size()));
        out.Write(entry);
    }
    out.WriteByte(1);
    return out.Data();
}

bool TOggCommentEditor::WriteBytes(const QByteArray& ABytes)
{
    if (ABytes.isEmpty())
        return true;
    // Items are 1 byte each, so the callback's result is the byte count; anything short fails.
    if (FWrite(ABytes.constData(), 1, static_cast<size_t>(ABytes.size()), FOutput) != static_cast<size_t>(ABytes.size()))
        return Fail("Cannot write the output.");
    return true;
}

bool TOggCommentEditor::Write(void* AOutput)
{
    return WritePacket(AOutput, PacketOfComments(FComments));
}

bool TOggCommentEditor::WritePacket(void* AOutput, const QByteArray& APacket)
{
    if (!FOpened)
        return Fail("The stream is not open.");
    // Only a comment header (type 3) can take the comment packet's place.
    if (!StartsPacket(APacket, 3))
        return Fail("Corrupt comment header.");
    FOutput = AOutput;
    bool headersWritten = false;
    // The identification page (a first page) stays as read; the first kept non-first page of the
    // Vorbis stream is where the new header pages go, and its later header pages are dropped,
    // since the new pages carry their packets.
    for (const TItem& item : FItems) {
        const bool vorbisHeaderPage = item.IsPage && item.Header.Serial == FSerial && !item.Header.IsFirstPage();
        if (!vorbisHeaderPage) {
            if (!WriteBytes(item.Bytes))
                return false;
        } else if (!headersWritten) {
            if (!WriteHeaderPages(APacket))
                return false;
            headersWritten = true;
        }
    }
    // The rest of the input follows, read from where ReadHeaders stopped.
    return WriteRest();
}

bool TOggCommentEditor::WriteHeaderPages(const QByteArray& APacket)
{
    // The setup packet closes the stream only when the old last header page ended it and carried
    // nothing after the setup header.
    const bool endsStream = (FLastHeaderPage.TypeFlag & TOggHeader::LastPageFlag) && FRemainderLacing.isEmpty();
    ogg_stream_state stream;
    ogg_stream_init(&stream, static_cast<int>(FSerial));
    stream.b_o_s = 1; // the identification page, kept as it was, is the stream's first
    // Numbering goes on from the identification page's number, so with that page at 0 the new
    // pages start at 1.
    stream.pageno = 1;
    for (const TItem& item : FItems)
        if (item.IsPage && item.Header.Serial == FSerial && item.Header.IsFirstPage())
            stream.pageno = static_cast<long>(item.Header.PageNumber) + 1;
    const QByteArray packets[] = {APacket, FSetupPacket};
    for (int index = 0; index < 2; ++index) {
        ogg_packet packet{};
        packet.packet = reinterpret_cast<unsigned char*>(const_cast<char*>(packets[index].constData()));
        packet.bytes = packets[index].size();
        packet.e_o_s = index == 1 && endsStream ? 1 : 0;
        packet.granulepos = 0;
        packet.packetno = index + 1;
        ogg_stream_packetin(&stream, &packet);
    }
    bool ok = true;
    ogg_page page;
    // Flushing until libogg returns 0 puts both packets out, the last page ending with the setup
    // header, so no audio packet shares these pages.
    while (ok && ogg_stream_flush(&stream, &page) != 0)
        ok = WriteBytes(PageBytes(page));
    // The number the stream's next page must take.
    auto next = static_cast<quint32>(stream.pageno);
    ogg_stream_clear(&stream);
    if (!ok)
        return false;
    if (!FRemainderLacing.isEmpty()) {
        // The audio packets that shared the setup header's page keep their own page.
        TOggHeader header = FLastHeaderPage;
        // Its first segment starts a new packet, since the setup header ended just before, and it
        // is not the stream's first page.
        header.TypeFlag &= ~(TOggHeader::ContinuedFlag | TOggHeader::FirstPageFlag);
        header.PageNumber = next++;
        header.LacingValues = FRemainderLacing;
        header.Checksum = 0;
        bool completesPacket = false;
        for (const char value : FRemainderLacing)
            completesPacket = completesPacket || static_cast<quint8>(value) < 255;
        // No packet ends on the page, so it carries granule position -1; otherwise the old page's
        // granule, that of the last packet ending there, stays.
        if (!completesPacket)
            header.AbsolutePosition = -1;
        QByteArray bytes = header.ToBytes() + FRemainderBody;
        SetOggPageChecksum(bytes);
        if (!WriteBytes(bytes))
            return false;
    }
    // Unsigned arithmetic: when the new headers take fewer pages the shift wraps, and adding it
    // still gives the right number. Example: old last header page 2 and next 5 give 2, so old page
    // 3 becomes 5; old last 4 and next 3 give 2^32 - 2, so old page 5 becomes 3.
    FPageNumberShift = next - (FLastHeaderPage.PageNumber + 1);
    return true;
}

bool TOggCommentEditor::WriteRest()
{
    // If the header pages already ended the Vorbis stream, none of its later pages is renumbered.
    bool vorbisEnded = FLastHeaderPage.TypeFlag & TOggHeader::LastPageFlag;
    for (;;) {
        TItem item;
        switch (NextItem(item)) {
        case TNext::End:
            return true;
        case TNext::Junk:
            // After the headers, any bytes that are not a whole, checked page stop the write.
            return Fail("Corrupt or missing data in the Ogg pages.");
        case TNext::Page:
            break;
        }
        // Pages of the Vorbis serial are renumbered up to and including its end page; later pages
        // with that serial (a chained stream) are copied as they are.
        if (item.Header.Serial == FSerial && !vorbisEnded) {
            vorbisEnded = item.Header.TypeFlag & TOggHeader::LastPageFlag;
            if (FPageNumberShift != 0) {
                const quint32 number = item.Header.PageNumber + FPageNumberShift;
                // The page number is the little-endian 32-bit field at byte 18 of the header;
                // changing it calls for a new checksum.
                for (int index = 0; index < 4; ++index)
                    item.Bytes[18 + index] = static_cast<char>((number >> (8 * index)) & 0xFF);
                SetOggPageChecksum(item.Bytes);
            }
        }
        if (!WriteBytes(item.Bytes))
            return false;
    }
}
