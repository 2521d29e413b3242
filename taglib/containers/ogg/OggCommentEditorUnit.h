#pragma once

#include "taglib/containers/ogg/OggPageUnit.h"

#include <QByteArray>
#include <QList>

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <cstddef>
#include <memory>
#include <vector>

// The Ogg Vorbis comment editor (the vcedit operations: a new state is an object, vcedit_clear its
// end; OpenCallbacks, Comments, Write and LastError are the others) on libogg and libvorbis. Opening reads
// the pages up to the end of the Vorbis stream's three header packets; writing gives the whole
// file again with a new comment packet. Only the Vorbis stream's comment and setup headers are
// paged anew (so a comment packet of any size, over as many pages as it needs, is possible);
// every later page of that stream keeps its bytes but takes the next sequence number and a new
// checksum, and the pages of other streams (multiplexed before or between the headers, or chained
// after the Vorbis stream) and any bytes before the first page are copied unchanged. A file whose
// pages do not check out (wrong checksum, bytes between pages, a page cut short) is not written.
class TOggCommentEditor
{
public:
    // fread-like: reads ASize * ACount bytes and returns the number of whole items read.
    using TReadCallback = size_t (*)(void* ABuffer, size_t ASize, size_t ACount, void* AHandle);
    // fwrite-like: returns the number of whole items written.
    using TWriteCallback = size_t (*)(const void* ABuffer, size_t ASize, size_t ACount, void* AHandle);

    TOggCommentEditor();
    ~TOggCommentEditor();
    TOggCommentEditor(const TOggCommentEditor&) = delete;
    TOggCommentEditor& operator=(const TOggCommentEditor&) = delete;

    // Parses the stream's headers; false with LastError on failure.
    bool OpenCallbacks(void* AInput, TReadCallback ARead, TWriteCallback AWrite);
    // The comment list of the opened stream (vendor and entries), for reading or changing.
    vorbis_comment* Comments() { return &FComments; }
    // Writes the whole stream with Comments() as its comment header; false with LastError.
    bool Write(void* AOutput);
    // Writes the whole stream with APacket (0x03 "vorbis", the list, the framing byte) as its
    // comment header.
    bool WritePacket(void* AOutput, const QByteArray& APacket);
    const QByteArray& LastError() const { return FLastError; }

    const QByteArray& CommentPacket() const { return FCommentPacket; }
    // A comment packet for the list: 0x03 "vorbis", vendor, entries, framing byte.
    static QByteArray PacketOfComments(const vorbis_comment& AComments);

private:
    // An Ogg page, or bytes that are not one, in the order of the input.
    struct TItem
    {
        QByteArray Bytes;
        bool IsPage = false;
        TOggHeader Header;
    };
    enum class TNext { Page, Junk, End };

    TNext NextItem(TItem& AItem);
    bool Fail(const char* AText);
    bool ReadHeaders();
    void TakeSegments(const TItem& APage);
    bool WriteBytes(const QByteArray& ABytes);
    bool WriteHeaderPages(const QByteArray& APacket);
    bool WriteRest();
    void LoadComments();

    ogg_sync_state FSync;
    vorbis_comment FComments;
    void* FInput = nullptr;
    void* FOutput = nullptr;
    TReadCallback FRead = nullptr;
    TWriteCallback FWrite = nullptr;
    QByteArray FLastError;
    bool FOpened = false;

    // What was read up to the last header page.
    std::vector<TItem> FItems;
    quint32 FSerial = 0;
    bool FFoundVorbis = false;
    QList<QByteArray> FPackets;
    QByteArray FPartial;
    QByteArray FCommentPacket;
    QByteArray FSetupPacket;
    // The segments of the last header page that follow the setup header (audio packets).
    QByteArray FRemainderLacing;
    QByteArray FRemainderBody;
    TOggHeader FLastHeaderPage;
    // How far the later pages of the Vorbis stream move in numbering.
    quint32 FPageNumberShift = 0;
};
