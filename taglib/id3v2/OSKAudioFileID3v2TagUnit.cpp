/*
 * Keeps an ID3v2 tag as a list of frame objects, reads it from a device or a byte array, repairs
 * common writer damage and writes it back. Reading runs LoadFromStream, then ReadTagBytes, then
 * LoadTag, which parses the header, undoes whole-tag unsynchronisation and decides how frame sizes
 * are encoded. Each frame then goes to DispatchFrame, which appends it to FTagList and registers
 * it with FID3v2Iterator. After reading, the date is completed and legacy user texts, ratings and
 * track numbers are converted. SaveToBytes runs the pre-save conversions, reorders pictures and
 * writes every existing frame behind a header that it rewrites once the final size is known.
 */
#include "taglib/id3v2/OSKAudioFileID3v2TagUnit.h"

#include "taglib/id3v2/ID3v23DateFramesUnit.h"

#include "taglib/id3v2/frames/OSKAudioFileID3v2PCNTFrameUnit.h"
#include "taglib/id3v2/OSKAudioFileID3v2PropertyGetterUnit.h"
#include "taglib/id3v2/OSKAudioFileID3v2TextEncodingUnit.h"
#include "taglib/id3v2/frames/OSKAudioFileID3v2WebFrameUnit.h"
#include "taglib/model/OSKTagLibraryErrorUnit.h"

#include <QRegularExpression>
#include <QSet>

#include <functional>
#include <limits>

#include <typeinfo>

namespace {

// Descriptions and comment names our own programs and older taggers use.
const QString FeaturedArtistTXXX = "#Telvane Featured Artist";
const QString MultipleArtistsTXXX = "#Telvane Multiple Artists";
const QString RatingTXXX = "#Telvane Rating";
const QString OldRatingTXXX = "#Telvane2 Rating";
const QString ReleaseTypeTXXX = "#Telvane2 ReleaseType";
const QString AlbumArtistTXXX = "#Telvane2 AlbumArtist";
const QString AlbumArtistSortOrderTXXX = "#Telvane Album Artist Sort Order";
const QString PreferenceComment = "MusicMatch_Preference";

// Frames with a typed list that are kept as raw bytes.
const QSet<QByteArray> TypedUndefinedFrames = {
    "AENC", "ASPI", "COMR", "ENCR", "EQU2", "GEOB", "GRID", "LINK", "PRIV", "SEEK", "SIGN", "SYLT", "USER"};

// Frames fast decoding does not read.
const QSet<QByteArray> FastDecodingSkipped = {
    "AENC", "ASPI", "COMR", "ENCR", "EQU2", "ETCO", "GEOB", "GRID", "LINK", "MCDI", "MLLT", "OWNE", "PRIV",
    "PCNT", "POSS", "RBUF", "RVA2", "RVRB", "SEEK", "SIGN", "SYLT", "SYTC", "UFID", "USLT", "USER"};

// A body larger than this, in a frame with no reader of its own, is taken as a misread header;
// DispatchFrame then steps back and resynchronises instead of reading it.
constexpr qint64 LargestOtherFrame = 0x20000;
// Experimental X/Y/Z frames outside 1..this size are left unread.
constexpr qint64 LargestExperimentalFrame = 1048575;

// The eleven steps of the rating scale; other values snap to the nearest step above the
// lower bound of their band.
int SnappedRating(int ARating)
{
    // Exact steps come back unchanged, including 0 and 255.
    static const int steps[] = {0, 25, 51, 76, 102, 127, 153, 178, 204, 229, 255};
    for (const int step : steps)
        if (ARating == step)
            return ARating;
    static const std::pair<int, int> bands[] = {{225, 255}, {200, 229}, {174, 204}, {149, 178}, {123, 153},
                                                {98, 127},  {72, 102},  {47, 76},   {21, 51},   {1, 25}};
    // Bands are tried from the highest down, so the first lower bound reached wins. For example,
    // 210 passes 200 and becomes 229, 130 passes 123 and becomes 153, and 10 passes 1 and becomes
    // 25. Negative values match no band and fall through unchanged.
    for (const auto& [lowest, snapped] : bands)
        if (ARating >= lowest)
            return snapped;
    return ARating;
}

int StarsToRating(const QString& AStars)
{
    static const int scale[] = {0, 51, 102, 153, 204, 255};
    bool ok = false;
    const int stars = AStars.toInt(&ok);
    // For example, "3" gives 153; "0", "6" and non-numbers give 0, which callers treat as no
    // rating.
    return ok && stars >= 1 && stars <= 5 ? scale[stars] : 0;
}

int MusicMatchWordToRating(const QString& AWord)
{
    static const std::pair<const char*, int> words[] = {
        {"EXCELLENT", 255}, {"VERY GOOD", 204}, {"GOOD", 153}, {"FAIR", 102}, {"POOR", 51}, {"BAD TASTE", 25}};
    // Matching ignores case because both sides are upper case. An unknown word gives 0, so
    // ConvertMusicMatchPreference makes no rating from it.
    const QString upper = AWord.toUpper();
    for (const auto& [word, rating] : words)
        if (upper == word)
            return rating;
    return 0;
}

QString RatingToMusicMatchWord(int ARating)
{
    // Neighbouring steps share a word, so the mapping is lossy: 76 becomes "POOR", which reads
    // back as 102. Values off the steps give an empty string.
    switch (ARating) {
    case 25: case 51: return "BAD TASTE";
    case 76: case 102: return "POOR";
    case 127: return "FAIR";
    case 153: case 178: return "GOOD";
    case 204: case 229: return "VERY GOOD";
    case 255: return "EXCELLENT";
    default: return QString();
    }
}

quint8 ClampedRating(int AValue)
{
    // For example, 300 becomes 255 and -4 becomes 0.
    return static_cast<quint8>(std::clamp(AValue, 0, 255));
}

} // namespace

TOSKAudioFileID3v2TagClass::TOSKAudioFileID3v2TagClass()
{
    FName = "ID3v2";
    // The raw iterator pointer is kept before ownership passes to SetTagIterator, so this class
    // can call the ID3v2-specific methods; the property getter reads through that same iterator.
    auto iterator = std::make_unique<TID3v2TagIterator>(&FTagList);
    FID3v2Iterator = iterator.get();
    SetTagIterator(std::move(iterator));
    SetPropertyGetter(std::make_unique<TOSKAudioFileID3v2PropertyGetter>(FID3v2Iterator));
}

bool TOSKAudioFileID3v2TagClass::IsKnownFrameID(const QByteArray& AKey)
{
    // Version 2.4 IDs plus TYER. The repairs use membership to judge whether four bytes look like
    // the start of a real frame.
    static const QSet<QByteArray> known = {
        "AENC", "ASPI", "APIC", "COMM", "COMR", "ENCR", "EQU2", "ETCO", "GEOB", "GRID", "LINK", "MCDI", "MLLT",
        "OWNE", "PRIV", "PCNT", "POPM", "POSS", "RBUF", "RVA2", "RVRB", "SEEK", "SIGN", "SYLT", "SYTC", "TALB",
        "TBPM", "TCOM", "TCON", "TCOP", "TDEN", "TDLY", "TDOR", "TDRC", "TDRL", "TDTG", "TENC", "TEXT", "TFLT",
        "TIPL", "TIT1", "TIT2", "TIT3", "TKEY", "TLAN", "TLEN", "TMCL", "TMED", "TMOO", "TOAL", "TOFN", "TOLY",
        "TOPE", "TOWN", "TPE1", "TPE2", "TPE3", "TPE4", "TPOS", "TPRO", "TPUB", "TRCK", "TRSN", "TRSO", "TSOA",
        "TSOP", "TSOT", "TSRC", "TSSE", "TSST", "TSTU", "TXXX", "TYER", "UFID", "USER", "USLT", "WCOM", "WCOP",
        "WOAF", "WOAR", "WOAS", "WORS", "WPAY", "WPUB", "WXXX"};
    return known.contains(AKey);
}

bool TOSKAudioFileID3v2TagClass::IsWellFormedFrameID(const QByteArray& AKey)
{
    if (AKey.size() != 4)
        return false;
    // For example, "PIC\0", "com " and four zero bytes all fail; the readers rely on this to spot
    // damaged headers and padding.
    return std::all_of(AKey.begin(), AKey.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); });
}

QString TOSKAudioFileID3v2TagClass::GetVersion() const
{
    // For example, a version 3 tag gives "3.0".
    return QString("%1.%2").arg(FMajorVersion).arg(FMinorVersion);
}

int TOSKAudioFileID3v2TagClass::GetSize() const
{
    // Reports 0 until a tag was read as valid.
    return FExists ? FID3v2Header.SizeOnDisc() : 0;
}

// --- Reading

bool TOSKAudioFileID3v2TagClass::ID3v2TagExists(QIODevice& AStream, int& ASize)
{
    const qint64 position = AStream.pos();
    // Only the ten header bytes are read, and the position is restored, so the caller's stream is
    // left where it was. Passing the device size makes an oversized size field fail.
    TOSKByteStream headerBytes(AStream.read(TInternalID3v2TagHeader::HeaderSize));
    AStream.seek(position);
    TInternalID3v2TagHeader header;
    header.LoadFromStream(headerBytes, AStream.size());
    // ASize includes the ten header bytes, and is 0 when the header is not valid.
    ASize = header.ValidTag() ? header.FTagSize + TInternalID3v2TagHeader::HeaderSize : 0;
    return header.ValidTag();
}

void TOSKAudioFileID3v2TagClass::LoadFromStream(QIODevice& AStream, const QString& AFilename, qint64 AOffset,
                                                TOSKSeekOrigin ASeekOrigin)
{
    const qint64 streamSize = AStream.size();
    const qint64 tagStart = ResolveSeekPosition(AStream, AOffset, ASeekOrigin);
    AStream.seek(tagStart);
    // The bytes are read into the thread's reused buffer and handed back after LoadTag, which
    // parses them into frames and keeps nothing of the buffer.
    QByteArray tagBytes = ReadTagBytes(AStream, streamSize);
    LoadTag(tagBytes, streamSize, AFilename);
    RecycleReadBuffer(std::move(tagBytes));
    // Set after LoadTag, so frame offsets stay relative to the tag start.
    FOffsetInStream = static_cast<qint64>(tagStart);
    // The NORM repair needs the device itself, because it reads past the tag bytes that were
    // taken.
    if (FExists && FNORMSeen)
        RecomputeSizeAfterNORM(AStream, tagStart);
}

namespace {

// Tags are read into a buffer that each thread keeps for the next tag (up to a size worth
// keeping): loading many files then costs no fresh memory for every tag read.
constexpr qsizetype LargestKeptReadBuffer = 1024 * 1024;
thread_local QByteArray KeptReadBuffer;

QByteArray TakeReadBuffer(qsizetype ASize)
{
    // Moving the buffer out leaves the thread's slot empty while it is in use, so a second read
    // before recycling gets storage of its own.
    QByteArray buffer = std::move(KeptReadBuffer);
    KeptReadBuffer = QByteArray();
    buffer.resize(ASize);
    return buffer;
}

} // namespace

void TOSKAudioFileID3v2TagClass::RecycleReadBuffer(QByteArray&& ABuffer)
{
    // Only a buffer of at most 1 MiB whose data is shared with no other QByteArray is kept; any
    // other buffer is simply freed.
    if (ABuffer.capacity() <= LargestKeptReadBuffer && ABuffer.isDetached())
        KeptReadBuffer = std::move(ABuffer);
}

QByteArray TOSKAudioFileID3v2TagClass::ReadTagBytes(QIODevice& AStream, qint64 AStreamSize)
{
    QByteArray tagBytes = TakeReadBuffer(TInternalID3v2TagHeader::HeaderSize);
    // Only the bytes that arrived are kept. A failed read, returning -1, leaves an empty array,
    // which can never hold a valid header.
    tagBytes.truncate(std::max<qint64>(AStream.read(tagBytes.data(), tagBytes.size()), 0));
    TOSKByteStream headerStream(tagBytes);
    TInternalID3v2TagHeader header;
    header.LoadFromStream(headerStream, AStreamSize);
    if (header.ValidTag()) {
        // The size was checked against the stream, so this allocates no more than the file holds.
        tagBytes.resize(TInternalID3v2TagHeader::HeaderSize + header.FTagSize);
        const qint64 read = AStream.read(tagBytes.data() + TInternalID3v2TagHeader::HeaderSize, header.FTagSize);
        // A file ending early yields fewer tag bytes than the size field claims; the frame readers
        // then stop at the end of the bytes.
        tagBytes.truncate(TInternalID3v2TagHeader::HeaderSize + std::max<qint64>(read, 0));
    }
    return tagBytes;
}

void TOSKAudioFileID3v2TagClass::LoadFromBytes(const QByteArray& AData, const QString& AFilename)
{
    // The array is the whole stream, so its own size bounds the tag size.
    LoadTag(AData, AData.size(), AFilename);
    FOffsetInStream = 0;
}

void TOSKAudioFileID3v2TagClass::LoadTag(const QByteArray& ATagBytes, qint64 AStreamSize, const QString& AFilename)
{
    // All state from a previous tag is dropped first, so loading twice never merges two tags.
    FTagList.Clear();
    FID3v2Iterator->ClearAll();
    FFeatConverted = false;
    FNORMSeen = false;
    TOSKByteStream stream(ATagBytes);
    FID3v2Header.LoadFromStream(stream, AStreamSize);
    FMajorVersion = FID3v2Header.FMajorVersion;
    FMinorVersion = FID3v2Header.FMinorVersion;
    FExists = FID3v2Header.ValidTag();
    if (!FExists)
        return;
    // This flag is set from the version alone here, and FrameSizesArePlain may clear it again
    // below.
    FID3v2TagModes.setFlag(tmTrueID3v24, FMajorVersion == 4);

    // This is the size field, and it is compared with stream positions.
    qint64 tagEnd = FID3v2Header.FTagSize;
    const bool tagUnsynchronised = FID3v2Header.FUnsynchronisation;
    if (tagUnsynchronised && FMajorVersion < 4) {
        // Versions 2.2 and 2.3 unsynchronise the whole tag after its header, sizes included.
        const QByteArray body = RemoveUnsynchronisation(ATagBytes.mid(TInternalID3v2TagHeader::HeaderSize));
        stream = TOSKByteStream(ATagBytes.left(TInternalID3v2TagHeader::HeaderSize) + body);
        // Removing unsynchronisation shrinks the body, so the end follows the decoded length.
        tagEnd = body.size();
    }
    stream.Seek(TInternalID3v2TagHeader::HeaderSize);
    // Some taggers flag an extended header they never write: the frames then follow the header.
    if (FID3v2Header.FExtendedHeader && !IsWellFormedFrameID(stream.PeekBytes(4)))
        TInternalID3v2ExtendedHeader::Decode(stream, FMajorVersion);
    // Only version 2.4 tags are tested. Clearing the mode makes every later frame header read
    // plain sizes, because the headers are loaded with FID3v2TagModes.
    if (FMajorVersion == 4 && FrameSizesArePlain(stream, tagEnd))
        FID3v2TagModes.setFlag(tmTrueID3v24, false);

    try {
        // For versions before 2.4 the whole tag was already decoded above, so the tag-wide flag is
        // passed on only for version 4.
        ReadFrames(stream, tagEnd, tagUnsynchronised && FMajorVersion == 4);
    } catch (const std::exception& error) {
        // Any exception from a frame reader is rethrown as EOSKTagLibraryError carrying the file
        // name, the message and the class. That class is the library's own class name when the
        // error is one of its own, and otherwise the C++ type name.
        const EOSKTagLibraryError* own = dynamic_cast<const EOSKTagLibraryError*>(&error);
        throw EOSKTagLibraryError(
            QString("Unable to decode tags for the file: \r%1\r\rOriginal error message: %2\rOriginal error class: %3")
                .arg(AFilename, QString::fromLocal8Bit(error.what()),
                     own ? own->ClassName() : QString::fromLatin1(typeid(error).name())));
    }
    // The date is always completed; only the conversions below obey tmNoFrameConversion.
    CompleteRecordingDate();
    if (!FID3v2TagModes.testFlag(tmNoFrameConversion))
        ApplyConversionsAfterReading();
}

int TOSKAudioFileID3v2TagClass::WalkFrames(const TOSKByteStream& AStream, qint64 ATagEnd, bool ASyncSafe,
                                           qint64& AOvershoot)
{
    // Counts the known frames met when every size is read one way, and how far past the tag's end
    // the last size leads (none when the walk stops on padding).
    int known = 0;
    // The walk only peeks at bytes and never moves AStream. It stops at the tag end, at the end of
    // the bytes, or at an all-zero ID.
    qint64 position = AStream.Position();
    AOvershoot = 0;
    while (position + TID3v2FrameHeader::HeaderSize <= ATagEnd
           && AStream.HasAt(position, TID3v2FrameHeader::HeaderSize)) {
        const QByteArray key = AStream.BytesAt(position, 4);
        if (key == QByteArray(4, '\0'))
            return known;
        const QByteArray sizeBytes = AStream.BytesAt(position + 4, 4);
        // For example, size bytes 00 00 02 01 are 257 read sync-safe and 513 read plain.
        const qint64 size = ASyncSafe ? static_cast<qint64>(DecodeSyncSafe(sizeBytes)) : AStream.U32BEAt(position + 4);
        if (IsKnownFrameID(key))
            ++known;
        position += TID3v2FrameHeader::HeaderSize + size;
    }
    // The overshoot stays 0 when the walk stops on padding or lands exactly on the end.
    AOvershoot = std::max<qint64>(position - ATagEnd, 0);
    return known;
}

bool TOSKAudioFileID3v2TagClass::FrameSizesArePlain(const TOSKByteStream& AStream, qint64 ATagEnd)
{
    // An old version of a popular player wrote version 2.4 tags with plain big-endian frame sizes:
    // read them plain when that walks over more known frames, or as many and lands inside the tag
    // where the sync-safe reading runs past it.
    qint64 syncSafeOvershoot = 0;
    qint64 plainOvershoot = 0;
    // Stream positions include the ten header bytes, so the end is moved by them.
    const qint64 tagEnd = ATagEnd + TInternalID3v2TagHeader::HeaderSize;
    const int syncSafeFrames = WalkFrames(AStream, tagEnd, true, syncSafeOvershoot);
    const int plainFrames = WalkFrames(AStream, tagEnd, false, plainOvershoot);
    // For example, if both walks meet five known frames but the sync-safe sizes overshoot by 30
    // bytes while the plain ones land inside, the sizes are plain. With equal counts and both
    // walks inside, sync-safe sizes are kept.
    return plainFrames > syncSafeFrames
        || (plainFrames == syncSafeFrames && syncSafeOvershoot > 0 && plainOvershoot == 0);
}

void TOSKAudioFileID3v2TagClass::ReadFrames(TOSKByteStream& AStream, qint64 ATagEnd, bool ATagUnsynchronised)
{
    if (FMajorVersion == 2)
        ReadVersion22Frames(AStream, ATagEnd);
    else
        ReadVersion23Frames(AStream, ATagEnd, ATagUnsynchronised);
}

void TOSKAudioFileID3v2TagClass::ReadVersion22Frames(TOSKByteStream& AStream, qint64 ATagEnd)
{
    // Version 2.2 frames have their own header type; a padding header ends the frames.
    while (AStream.Position() < ATagEnd && AStream.Remaining() >= TID3v22FrameHeader::HeaderSize) {
        TID3v22FrameHeader header;
        header.LoadFromStream(AStream);
        if (header.IsPadding())
            return;
        // The end is fixed before the reader runs, so what the reader consumed does not matter.
        const qint64 frameEnd = AStream.Position() + header.FSize;
        ReadVersion22Frame(AStream, header);
        // Every frame ends where its size says, whatever its reader took.
        AStream.Seek(std::min(frameEnd, AStream.Size()));
    }
}

void TOSKAudioFileID3v2TagClass::ReadVersion22Frame(TOSKByteStream& AStream, const TID3v22FrameHeader& AHeader)
{
    // Release type "8" is turned back into TCMP "1" by WriteReleaseTypeAsCompilation on saving.
    if (AHeader.FKey == "TCP") {
        // iTunes' compilation flag becomes our release type "compilation".
        if (TOSKID3v2TXXXWXXXField* releaseType = FID3v2Iterator->FindTXXXFrame(ReleaseTypeTXXX))
            releaseType->SetContent("8");
        else
            FID3v2Iterator->AddTXXXFrame(
                AppendFrame(std::make_unique<TOSKID3v2TXXXWXXXField>("TXXX", ReleaseTypeTXXX, "8")));
    } else if (AHeader.FKey == "PIC") {
        // The picture keeps its own layout: a three-letter image format instead of a MIME type.
        if (AHeader.FSize <= 64)
            return;
        auto frame = std::make_unique<TOSKID3v2AttachedPictureField>(AHeader, "APIC");
        frame->LoadFromStream(AStream, false);
        FID3v2Iterator->AddAPICFrame(AppendFrame(std::move(frame)));
    } else if (const TID3v2FrameHeader converted = AHeader.ConvertedHeader(); !converted.FKey.isEmpty()) {
        // Every other frame has the layout of its version 2.3/2.4 form and is read as that.
        DispatchFrame(AStream, converted, false);
    }
}

void TOSKAudioFileID3v2TagClass::ReadVersion23Frames(TOSKByteStream& AStream, qint64 ATagEnd, bool ATagUnsynchronised)
{
    // ReadConvertedVersion23Frame sets this again when TYER, TORY or IPLS is met.
    FID3v2Iterator->SetContainsConvertedID3v23Tags(false);
    bool stop = false;
    // A tag whose size runs past the bytes that were there ends with them: at the stream's end
    // the step below cannot move on.
    while (!stop && AStream.Position() < ATagEnd && !AStream.AtEnd()) {
        const qint64 roundStart = AStream.Position();
        ReadVersion23Frame(AStream, ATagEnd, ATagUnsynchronised, stop);
        // The repairs step back; every round must still move on by at least one byte.
        if (AStream.Position() <= roundStart)
            AStream.Seek(roundStart + 1);
    }
    // A SITUATION user text still in the list also gets its comment form, unless that comment
    // already exists.
    const TOSKID3v2TXXXWXXXField* situation = FID3v2Iterator->FindTXXXFrame("SITUATION");
    if (situation && !FID3v2Iterator->FindCOMMFrame("MusicMatch_Situation"))
        FID3v2Iterator->AddCOMMFrame(
            AppendFrame(std::make_unique<TOSKID3v2CommentField>("MusicMatch_Situation", situation->Content())));
}

void TOSKAudioFileID3v2TagClass::ReadVersion23Frame(TOSKByteStream& AStream, qint64 ATagEnd, bool ATagUnsynchronised,
                                                    bool& AStop)
{
    TID3v2FrameHeader header;
    // The header is read with the modes, so its size decoding follows tmTrueID3v24.
    header.LoadFromStream(AStream, FID3v2TagModes);
    if (header.FKey == QByteArray("PIC\0", 4)) {
        // An APIC whose ID lost its first letter: the frame begins one byte earlier.
        AStream.Skip(-11);
        header.LoadFromStream(AStream, FID3v2TagModes);
    }
    if (!IsWellFormedFrameID(header.FKey)) {
        // Padding ends the tag. Any other invalid ID steps back nine of the ten header bytes, so
        // the next round looks one byte later; this resynchronises byte by byte.
        if (header.IsPadding())
            AStop = true;
        else
            AStream.Skip(-9);
        return;
    }
    if (header.FDataLengthIndicator) {
        // The four indicator bytes count in the frame's size.
        AStream.Skip(4);
        header.FSize = std::max<qint64>(header.FSize - 4, 0);
    }
    // A false result means the repair consumed, moved past or stopped on this frame, and this
    // round is done.
    if (!RepairFrameHeader(AStream, header, ATagEnd, AStop))
        return;
    // Compressed bodies are skipped unread. With fast decoding, the listed frames are skipped too.
    if (header.FCompression || (FFastDecoding && FastDecodingSkipped.contains(header.FKey))) {
        AStream.Skip(std::max<qint64>(header.FSize, 0));
        return;
    }
    // A frame is decoded if either its own flag or the version 4 tag-wide flag asks for it.
    DispatchFrame(AStream, header, header.FUnsynchronization || ATagUnsynchronised);
}

bool TOSKAudioFileID3v2TagClass::RepairFrameHeader(TOSKByteStream& AStream, TID3v2FrameHeader& AHeader,
                                                   qint64 ATagEnd, bool& AStop)
{
    if (AHeader.FKey == "NCON") {
        // MusicMatch's private frame: what follows it is often garbage.
        AStream.Skip(std::max<qint64>(AHeader.FSize, 0));
        // Reading stops unless the bytes after the NORM-style frame begin a known frame.
        AStop = !IsKnownFrameID(AStream.PeekBytes(4));
        return false;
    }
    // A WOAR with a one-byte body is skipped.
    if (AHeader.FKey == "WOAR" && AHeader.FSize == 1) {
        AStream.Skip(1);
        return false;
    }
    if (AHeader.FKey == "NORM") {
        // An old writer's frame of 86 bytes, often followed by a comment spelt "COM ".
        FNORMSeen = true;
        // The body is skipped by a fixed 86 bytes, whatever its size field says. The following
        // header is then loaded into AHeader, so the rest of this method repairs that frame
        // instead.
        AStream.Skip(86);
        AHeader.LoadFromStream(AStream, FID3v2TagModes);
        if (AHeader.FKey == "COM ")
            AHeader.FKey = "COMM";
    }
    const QByteArray& key = AHeader.FKey;
    // A key that trims to fewer than four characters, because it holds blanks or control
    // characters, also counts as foreign data, for example "TI\0\0".
    if ((key.startsWith(QByteArray("\0\0MP", 4)) && AHeader.FFirstFourBytesAsString == "3ext")
        || key.startsWith(QByteArray("\0MP3", 4)) || key == "MP3e"
        || TID3v2TextEncoding::TrimBlanksAndControls(QString::fromLatin1(key)).size() < 4) {
        // An MP3ext tag or other foreign data: nothing more to read.
        AStream.Seek(ATagEnd);
        AStop = true;
        return false;
    }
    if (key == "COMM" && AHeader.FSize == 2) {
        // A two-byte comment that is really the start of the next frame.
        AStream.Skip(2);
        TID3v2FrameHeader next;
        // If the next header looks like a frame, stepping back 10 reaches its start and it
        // replaces the two-byte comment, which is dropped. Otherwise stepping back 12 returns to
        // the comment's body, which is then read as usual.
        next.LoadFromStream(AStream, FID3v2TagModes);
        static const QSet<QByteArray> version23IDs = {"TCMP", "IPLS", "TORY", "TYER"};
        if (IsKnownFrameID(next.FKey) || version23IDs.contains(next.FKey)) {
            AStream.Skip(-10);
            AHeader.LoadFromStream(AStream, FID3v2TagModes);
        } else {
            AStream.Skip(-12);
        }
    }
    if (IsKnownFrameID(AHeader.FFirstFourBytesAsString)) {
        // The real frame begins four bytes later than this damaged one.
        AStream.Skip(-6);
        AHeader.LoadFromStream(AStream, FID3v2TagModes);
    }
    // A frame whose body is another frame's header has no body of its own.
    return !IsKnownFrameID(AStream.PeekBytes(4));
}

void TOSKAudioFileID3v2TagClass::DispatchFrame(TOSKByteStream& AStream, const TID3v2FrameHeader& AHeader, bool AUnsync)
{
    const QByteArray& key = AHeader.FKey;
    const qint64 size = AHeader.FSize;
    if (key == "APIC") {
        // Pictures under 33 bytes are skipped unread.
        if (size < 33) {
            AStream.Skip(std::max<qint64>(size, 0));
            return;
        }
        auto picture = std::make_unique<TOSKID3v2AttachedPictureField>(AHeader);
        picture->LoadFromStream(AStream, AUnsync);
        // A frame whose reader reports no content is dropped, but its body was still consumed.
        if (picture->GetExists())
            FID3v2Iterator->AddAPICFrame(AppendFrame(std::move(picture)));
    } else if (key == "COMM") {
        auto comment = std::make_unique<TOSKID3v2CommentField>(AHeader);
        comment->SetTagSize(FID3v2Header.SizeOnDisc());
        comment->LoadFromStream(AStream, AUnsync);
        if (comment->GetExists())
            FID3v2Iterator->AddCOMMFrame(AppendFrame(std::move(comment)));
    } else if (key == "TXXX") {
        ReadUserTextFrame(AStream, AHeader, AUnsync);
    } else if (key == "WXXX") {
        auto link = std::make_unique<TOSKID3v2TXXXWXXXField>(AHeader);
        link->LoadFromStream(AStream, AUnsync);
        // Link frames are registered whatever their content.
        FID3v2Iterator->AddWXXXFrame(AppendFrame(std::move(link)));
    } else if (key == "USLT") {
        auto lyrics = std::make_unique<TOSKID3v2USLTField>(AHeader);
        lyrics->LoadFromStream(AStream, AUnsync);
        FID3v2Iterator->AddUSLTFrame(AppendFrame(std::move(lyrics)));
    } else if (TypedUndefinedFrames.contains(key)) {
        auto frame = std::make_unique<TOSKID3v2UndefinedField>(AHeader);
        // Raw frames are read without unsynchronisation decoding, whatever the flags say.
        frame->LoadFromStream(AStream, false);
        FID3v2Iterator->AddUndefinedFrame(AppendFrame(std::move(frame)));
    } else if (key == "MCDI") {
        // Dropped; a broken writer counts four bytes too many when the next frame does not follow.
        qint64 bodySize = std::max<qint64>(size, 0);
        // For example, with size 20 and no known ID in the four bytes after those 20, only 16
        // bytes are skipped.
        if (bodySize >= 4) {
            const qint64 bodyStart = AStream.Position();
            AStream.Skip(bodySize);
            const bool nextFollows = IsKnownFrameID(AStream.PeekBytes(4));
            AStream.Seek(bodyStart);
            if (!nextFollows)
                bodySize -= 4;
        }
        AStream.Skip(bodySize);
    } else if (key == "POPM") {
        auto rating = std::make_unique<TOSKID3v2POPMField>(AHeader);
        rating->LoadFromStream(AStream, AUnsync);
        FID3v2Iterator->AddPOPMFrame(AppendFrame(std::move(rating)));
    } else if (key == "UFID") {
        auto identifier = std::make_unique<TOSKID3v2UFIDField>(AHeader);
        identifier->LoadFromStream(AStream, false);
        FID3v2Iterator->AddUFIDFrame(AppendFrame(std::move(identifier)));
    } else if (key == "PCNT") {
        auto counter = std::make_unique<TOSKID3v2PCNTField>(AHeader);
        counter->LoadFromStream(AStream, false);
        // The play counter goes only into the list; PCNTValue finds it by key.
        AppendFrame(std::move(counter));
    } else if (TOSKID3v2TextField::IsTextFrameID(key) || key == "TDAT" || key == "TIME") {
        auto text = std::make_unique<TOSKID3v2TextField>(AHeader);
        text->LoadFromStream(AStream, AUnsync);
        AppendTextFrame(std::move(text));
    } else if (TOSKID3v2WebField::IsWebFrameID(key)) {
        auto link = std::make_unique<TOSKID3v2WebField>(AHeader);
        link->LoadFromStream(AStream, AUnsync);
        AppendFrame(std::move(link));
    } else if (key.startsWith('X') || key.startsWith('Y') || key.startsWith('Z')) {
        // Outside this range the body is left unread, and the next round reads from its start.
        if (size >= 1 && size <= LargestExperimentalFrame) {
            auto frame = std::make_unique<TOSKID3v2UndefinedField>(AHeader);
            frame->LoadFromStream(AStream, false);
            AppendFrame(std::move(frame));
        }
    } else if (key == "TFEA") {
        // The frame is converted only when the featured-artist user text is missing. Otherwise its
        // body is left unread, and the next round reads from its start.
        if (!FID3v2Iterator->FindTXXXFrame(FeaturedArtistTXXX)) {
            TOSKID3v2TextField featured(AHeader);
            featured.LoadFromStream(AStream, AUnsync);
            FID3v2Iterator->AddTXXXFrame(AppendFrame(
                std::make_unique<TOSKID3v2TXXXWXXXField>("TXXX", FeaturedArtistTXXX, featured.Content())));
        }
    } else if (key == "TYER" || key == "TORY" || key == "IPLS") {
        ReadConvertedVersion23Frame(AStream, AHeader, AUnsync);
    } else if (size > LargestOtherFrame || size < 0) {
        AStream.Skip(-9);
    } else {
        auto frame = std::make_unique<TOSKID3v2UndefinedField>(AHeader);
        frame->LoadFromStream(AStream, false);
        AppendFrame(std::move(frame));
    }
}

void TOSKAudioFileID3v2TagClass::ReadUserTextFrame(TOSKByteStream& AStream, const TID3v2FrameHeader& AHeader,
                                                   bool AUnsync)
{
    auto user = std::make_unique<TOSKID3v2TXXXWXXXField>(AHeader);
    user->LoadFromStream(AStream, AUnsync);
    // An old star rating is rewritten under the current description; for example, "4" becomes
    // "204".
    if (user->Description() == OldRatingTXXX) {
        user->SetDescription(RatingTXXX);
        user->SetContent(QString::number(StarsToRating(user->Content())));
    }
    static const std::pair<const char*, const char*> musicMatchFields[] = {
        {"SITUATION", "MusicMatch_Situation"}, {"TEMPO", "MusicMatch_Tempo"}};
    for (const auto& [description, comment] : musicMatchFields) {
        // SITUATION or TEMPO becomes a comment, and the user text is dropped. When that comment
        // already exists, the user text is kept instead.
        if (user->Description() == description && !FID3v2Iterator->FindCOMMFrame(comment)) {
            FID3v2Iterator->AddCOMMFrame(
                AppendFrame(std::make_unique<TOSKID3v2CommentField>(QString(comment), user->Content())));
            return;
        }
    }
    FID3v2Iterator->AddTXXXFrame(AppendFrame(std::move(user)));
}

void TOSKAudioFileID3v2TagClass::ReadConvertedVersion23Frame(TOSKByteStream& AStream, const TID3v2FrameHeader& AHeader,
                                                             bool AUnsync)
{
    FID3v2Iterator->SetContainsConvertedID3v23Tags(true);
    // TYER becomes TDRC, TORY becomes TDOR and IPLS becomes TIPL.
    const QByteArray version24Key = AHeader.FKey == "TYER" ? "TDRC" : AHeader.FKey == "TORY" ? "TDOR" : "TIPL";
    // A frame already holding the 2.4 key wins, and this body is skipped.
    if (IndexOfKey(QString::fromLatin1(version24Key)) >= 0) {
        AStream.Skip(std::max<qint64>(AHeader.FSize, 0));
        return;
    }
    auto text = std::make_unique<TOSKID3v2TextField>(AHeader, version24Key);
    text->LoadFromStream(AStream, AUnsync);
    AppendFrame(std::move(text));
}

void TOSKAudioFileID3v2TagClass::RecomputeSizeAfterNORM(QIODevice& AStream, qint64 ATagStart)
{
    // The NORM writer's size field is wrong: the tag ends where the padding after the last frame
    // gives way to the audio.
    if (FTagList.Count() == 0)
        return;
    const auto* last = static_cast<const TOSKID3v2BaseTagField*>(FTagList.Items(FTagList.Count() - 1));
    // Frame offsets are relative to the tag start, so this is the absolute end of the last frame.
    qint64 position = ATagStart + last->OffsetInStream() + last->FrameSize();
    TID3v2FrameHeader header;
    // Ten-byte headers are read one after another while they are padding. The walk ends ten bytes
    // past the first header that is not padding. A failed seek or a short read leaves the size as
    // it was.
    do {
        if (!AStream.seek(position))
            return;
        TOSKByteStream headerBytes(AStream.read(TID3v2FrameHeader::HeaderSize));
        if (headerBytes.Size() < TID3v2FrameHeader::HeaderSize)
            return;
        header.LoadFromStream(headerBytes, FID3v2TagModes);
        position += TID3v2FrameHeader::HeaderSize;
    } while (header.IsPadding());
    const qint64 newSize = position - ATagStart - 17;
    // Only a positive result replaces the size.
    if (newSize > 0)
        FID3v2Header.AdjustTagSize(static_cast<int>(newSize));
}

// --- Frame list operations

void TOSKAudioFileID3v2TagClass::AppendTextFrame(std::unique_ptr<TOSKID3v2TextField> AFrame)
{
    // A tag that repeats a text frame holds several values of one field; they are kept apart as the
    // values of one frame.
    TOSKID3v2TextField* existing = TextFrame(QString::fromLatin1(AFrame->Key()));
    if (!existing) {
        AppendFrame(std::move(AFrame));
        return;
    }
    // For example, TPE1 "A" followed by TPE1 "B" becomes "A\0B". An empty new value is ignored,
    // and an empty existing value is replaced.
    if (AFrame->Content().isEmpty())
        return;
    if (existing->Content().isEmpty())
        existing->SetContent(AFrame->Content());
    else
        existing->SetContent(existing->Content() + QChar(0) + AFrame->Content());
}

void TOSKAudioFileID3v2TagClass::CompleteRecordingDate()
{
    // Versions 2.2 and 2.3 keep the day ("DDMM") and the time ("HHMM") apart from the year, and
    // taggers keep what those cannot hold in the user text "DATE".
    TOSKID3v2TextField* date = TextFrame("TDRC");
    const TOSKID3v2TextField* day = TextFrame("TDAT");
    const TOSKID3v2TextField* time = TextFrame("TIME");
    // The user text "DATE" is consulted only below version 4.
    const TOSKID3v2TXXXWXXXField* full = FMajorVersion < 4 ? FID3v2Iterator->FindTXXXFrame("DATE") : nullptr;
    // TDRC is needed, together with TDAT or "DATE"; TIME alone is not enough.
    if (!date || (!day && !full))
        return;
    const QString fullText = full ? full->Content() : QString();
    const QString joined = TID3v23DateFrames::Join(date->Content(), day ? day->Content() : QString(),
                                                   time ? time->Content() : QString(), fullText);
    // An empty join leaves every frame as it was.
    if (joined.isEmpty())
        return;
    date->SetContent(joined);
    // Every TDAT and TIME frame goes once its parts are in TDRC.
    RemoveFrames([](const TOSKAbstractTagField* AField) { return AField->HasKey("TDAT") || AField->HasKey("TIME"); },
                 false);
    // "DATE" stays when it holds more than the joined date.
    if (full && joined == fullText) {
        const QString description = full->Description(); // the frame goes, its description is still needed
        DeleteTXXXFrame(description);
    }
}

template <class TFrame>
TFrame* TOSKAudioFileID3v2TagClass::AppendFrame(std::unique_ptr<TFrame> AFrame)
{
    // The pointer is taken before the move. The list owns the frame, and the pointer is valid
    // while the frame stays in the list.
    TFrame* frame = AFrame.get();
    FTagList.Add(std::move(AFrame));
    return frame;
}

TOSKID3v2BaseTagField* TOSKAudioFileID3v2TagClass::AddTagItem(std::unique_ptr<TOSKID3v2BaseTagField> AItem)
{
    return AppendFrame(std::move(AItem));
}

void TOSKAudioFileID3v2TagClass::RemoveFrames(const std::function<bool(const TOSKAbstractTagField*)>& AMatches,
                                              bool AFirstOnly)
{
    // The index advances only when nothing was deleted, because Delete shifts the later items
    // down.
    for (int i = 0; i < FTagList.Count();) {
        if (AMatches(FTagList.Items(i))) {
            FTagList.Delete(i);
            if (AFirstOnly)
                break;
        } else {
            ++i;
        }
    }
    // The iterator is updated after every pass, even when nothing matched.
    FID3v2Iterator->UpdateFieldLinks();
}

TOSKID3v2TextField* TOSKAudioFileID3v2TagClass::TextFrame(const QString& AKey) const
{
    for (int i = 0; i < FTagList.Count(); ++i)
        if (FTagList.Items(i)->HasKey(AKey))
            return dynamic_cast<TOSKID3v2TextField*>(FTagList.Items(i));
    return nullptr;
}

TOSKID3v2TextField* TOSKAudioFileID3v2TagClass::SetTextFrame(const QByteArray& AKey, const QString& AContent)
{
    // The first frame with the key is updated, or a new one is appended; either way the caller
    // gets a pointer to it.
    if (TOSKID3v2TextField* frame = TextFrame(QString::fromLatin1(AKey))) {
        frame->SetContent(AContent);
        return frame;
    }
    return AppendFrame(std::make_unique<TOSKID3v2TextField>(AKey, AContent));
}

QString TOSKAudioFileID3v2TagClass::GetContentByKey(const QString& AKey) const
{
    const TOSKID3v2TextField* frame = TextFrame(AKey);
    return frame ? frame->Content() : QString();
}

TOSKAudioFileTrackRecord TOSKAudioFileID3v2TagClass::GetTrack() const
{
    const TOSKID3v2TextField* frame = TextFrame("TRCK");
    return frame ? TOSKAudioFileHelper::SplitTrackIntoParts(frame->Content()) : TOSKAudioFileTrackRecord();
}

TOSKAudioFileTrackRecord TOSKAudioFileID3v2TagClass::GetCD() const
{
    const TOSKID3v2TextField* frame = TextFrame("TPOS");
    return frame ? TOSKAudioFileHelper::SplitTrackIntoParts(frame->Content()) : TOSKAudioFileTrackRecord();
}

quint32 TOSKAudioFileID3v2TagClass::PCNTValue() const
{
    const auto* counter = dynamic_cast<const TOSKID3v2PCNTField*>(ItemByKey("PCNT"));
    // Returns 0 without a counter, the same as a counter at zero.
    return counter ? counter->Counter() : 0;
}

// -1 counts one more play. Without a counter the plays so far are unknown, so one more is no
// count either: no frame is made. A count the frame cannot hold changes nothing.
void TOSKAudioFileID3v2TagClass::SetPCNT(qint64 AValue)
{
    auto* counter = dynamic_cast<TOSKID3v2PCNTField*>(ItemByKey("PCNT"));
    if (AValue == -1) {
        // A counter at the maximum stays there.
        if (counter && counter->Counter() < std::numeric_limits<quint32>::max())
            counter->SetCounter(counter->Counter() + 1);
        return;
    }
    // Negative values other than -1, and values above 4294967295, are ignored.
    if (AValue < 0 || AValue > std::numeric_limits<quint32>::max())
        return;
    if (!counter)
        AppendFrame(std::make_unique<TOSKID3v2PCNTField>(static_cast<quint32>(AValue)));
    else
        counter->SetCounter(static_cast<quint32>(AValue));
}

QString TOSKAudioFileID3v2TagClass::iTunesTSO2() const
{
    return GetContentByKey("TSO2");
}

void TOSKAudioFileID3v2TagClass::Clear()
{
    // The header fields are kept; only the frames and the exists flag go.
    FTagList.Clear();
    FID3v2Iterator->ClearAll();
    FExists = false;
}

void TOSKAudioFileID3v2TagClass::ClearComments(bool ANativeOnly)
{
    RemoveFrames([ANativeOnly](const TOSKAbstractTagField* AField) {
        const auto* comment = dynamic_cast<const TOSKID3v2CommentField*>(AField);
        // With ANativeOnly, only comments reporting IsNative are removed.
        return AField->Key() == "COMM" && (!ANativeOnly || (comment && comment->IsNative()));
    });
}

void TOSKAudioFileID3v2TagClass::ClearPictures()
{
    RemoveFrames([](const TOSKAbstractTagField* AField) { return AField->Key() == "APIC"; });
}

void TOSKAudioFileID3v2TagClass::ClearTXXX()
{
    RemoveFrames([](const TOSKAbstractTagField* AField) { return AField->Key() == "TXXX"; });
}

void TOSKAudioFileID3v2TagClass::ClearPRIV()
{
    RemoveFrames([](const TOSKAbstractTagField* AField) { return AField->Key() == "PRIV"; });
}

void TOSKAudioFileID3v2TagClass::ClearPCNT()
{
    RemoveFrames([](const TOSKAbstractTagField* AField) { return AField->Key() == "PCNT"; });
}

void TOSKAudioFileID3v2TagClass::DeleteTXXXFrame(const QString& ADescription)
{
    // Only the first match is removed.
    RemoveFrames(
        [&ADescription](const TOSKAbstractTagField* AField) {
            const auto* user = dynamic_cast<const TOSKID3v2TXXXWXXXField*>(AField);
            return user && AField->Key() == "TXXX" && user->Description() == ADescription;
        },
        true);
}

void TOSKAudioFileID3v2TagClass::DeleteTelvaneComment()
{
    DeleteTXXXFrame("#Telvane Comment");
}

void TOSKAudioFileID3v2TagClass::DeleteTelvaneRatingTXXX()
{
    DeleteTXXXFrame(RatingTXXX);
}

void TOSKAudioFileID3v2TagClass::DeleteMMJBRating()
{
    // The comment is emptied, not removed.
    if (TOSKID3v2CommentField* preference = FID3v2Iterator->FindCOMMFrame(PreferenceComment))
        preference->SetContent(QString());
}

void TOSKAudioFileID3v2TagClass::ConvertITunesTags()
{
    // The legacy user texts are copied into TPE2 and TSO2 and stay in the list.
    if (const TOSKID3v2TXXXWXXXField* albumArtist = FID3v2Iterator->FindTXXXFrame(AlbumArtistTXXX))
        SetTextFrame("TPE2", albumArtist->Content());
    if (const TOSKID3v2TXXXWXXXField* sortOrder = FID3v2Iterator->FindTXXXFrame(AlbumArtistSortOrderTXXX))
        SetTextFrame("TSO2", sortOrder->Content());
    const QString artist = PropertyGetter()->GetArtist();
    const QString title = PropertyGetter()->GetTitle();
    // For example, artist "A" and title "T" give "A - T". Only pictures with an empty description
    // receive it.
    const QString description = !artist.isEmpty() && !title.isEmpty() ? artist + " - " + title : "No description";
    for (int i = 0; i < FID3v2Iterator->APICCount(); ++i)
        if (FID3v2Iterator->APICItem(i)->Description().isEmpty())
            FID3v2Iterator->APICItem(i)->SetDescription(description);
}

// --- Conversions after reading

void TOSKAudioFileID3v2TagClass::ApplyConversionsAfterReading()
{
    // The order matters. The user-text rating is applied before the preference comment is tried,
    // so it wins, and snapping runs last on whichever rating results.
    MergeFeaturedArtist();
    CarryOverRating();
    ConvertMusicMatchPreference();
    SnapRating();
    SplitTrackAndDisc();
    FID3v2Iterator->UpdateFieldLinks();
}

void TOSKAudioFileID3v2TagClass::MergeFeaturedArtist()
{
    TOSKID3v2TXXXWXXXField* featured = FID3v2Iterator->FindTXXXFrame(FeaturedArtistTXXX);
    // Skipped when the multiple-artists text already exists, so the merge happens only once.
    if (!featured || FID3v2Iterator->FindTXXXFrame(MultipleArtistsTXXX))
        return;
    const QString featuredText = featured->Content();
    QString multipleArtists = featuredText;
    TOSKID3v2TextField* artistFrame = TextFrame("TPE1");
    if (artistFrame && !artistFrame->Content().isEmpty()) {
        const QString artist = artistFrame->Content();
        // For example, TPE1 "A" with featured "B|C" becomes TPE1 "A B C", and the multiple-artists
        // text becomes "|A|B|C". With no artist, the featured text is copied unchanged.
        artistFrame->SetContent(artist + " " + QString(featuredText).replace('|', ' '));
        multipleArtists = "|" + artist + "|" + featuredText;
    }
    AppendFrame(std::make_unique<TOSKID3v2TXXXWXXXField>("TXXX", MultipleArtistsTXXX, multipleArtists));
    // The featured frame is removed from the list directly, so the field links are updated here.
    FTagList.Delete(FTagList.IndexOf(featured));
    FFeatConverted = true;
    FID3v2Iterator->UpdateFieldLinks();
}

void TOSKAudioFileID3v2TagClass::CarryOverRating()
{
    const TOSKID3v2TXXXWXXXField* rating = FID3v2Iterator->FindTXXXFrame(RatingTXXX);
    if (!rating)
        return;
    bool isNumber = false;
    const int value = rating->Content().toInt(&isNumber);
    // Without a POPM, a "Default" one is made, with rating 0 when the text is not a number. An
    // existing first POPM is overwritten only by a number.
    if (FID3v2Iterator->POPMCount() == 0) {
        FID3v2Iterator->AddPOPMFrame(
            AppendFrame(std::make_unique<TOSKID3v2POPMField>("Default", ClampedRating(isNumber ? value : 0))));
    } else if (isNumber) {
        FID3v2Iterator->POPMItem(0)->SetRating(ClampedRating(value));
    }
}

void TOSKAudioFileID3v2TagClass::ConvertMusicMatchPreference()
{
    const TOSKID3v2CommentField* preference = FID3v2Iterator->FindCOMMFrame(PreferenceComment);
    // Used only when no POPM exists, which includes one made from the user-text rating.
    if (FID3v2Iterator->POPMCount() > 0 || !preference)
        return;
    const int rating = MusicMatchWordToRating(preference->Content());
    if (rating != 0)
        FID3v2Iterator->AddPOPMFrame(AppendFrame(std::make_unique<TOSKID3v2POPMField>("Default", ClampedRating(rating))));
}

void TOSKAudioFileID3v2TagClass::SnapRating()
{
    // Only the first POPM is snapped.
    if (TOSKID3v2POPMField* rating = FID3v2Iterator->POPMItem(0))
        rating->SetRating(static_cast<quint8>(SnappedRating(rating->Rating())));
}

void TOSKAudioFileID3v2TagClass::SplitTrackAndDisc()
{
    // "2-07": disc 2, track 7.
    TOSKID3v2TextField* track = TextFrame("TRCK");
    if (!track || !track->Content().contains('-'))
        return;
    const QString content = track->Content();
    // The first dash splits the value, and any later dashes are removed. For example, "1-2-3"
    // gives disc 1 and track "23", while "-5" gives track "5" and no disc.
    const qsizetype dash = content.indexOf('-');
    bool isNumber = false;
    int disc = content.left(dash).toInt(&isNumber);
    if (!isNumber)
        disc = -1;
    track->SetContent(content.mid(dash + 1).remove('-'));
    // TPOS is added only when none exists and the disc is positive.
    if (IndexOfKey("TPOS") < 0 && disc > 0)
        AppendFrame(std::make_unique<TOSKID3v2TextField>("TPOS", QString::number(disc)));
}

// --- Writing

QByteArray TOSKAudioFileID3v2TagClass::SaveToBytes()
{
    FEmptyTagWritten = false;
    ApplyPreSaveConversions();
    qint64 provisionalSize = 0;
    // The first estimate is each frame's size plus ten header bytes. A total of 0, as with an
    // empty list, returns nothing and leaves the header untouched.
    for (int i = 0; i < FTagList.Count(); ++i)
        provisionalSize += static_cast<const TOSKID3v2BaseTagField*>(FTagList.Items(i))->FrameSize() + 10;
    if (provisionalSize <= 0)
        return QByteArray();

    // The header is written now only to reserve its ten bytes, and it is rewritten after the
    // frames.
    FID3v2Header.Update(static_cast<int>(std::min<qint64>(provisionalSize, INT_MAX)), FID3v2TagModes);
    TOSKByteStream stream;
    FID3v2Header.SaveToStream(stream);
    // Pictures are reordered before writing, so the cover precedes the other pictures in the
    // output.
    ReorderPictures();
    for (int i = 0; i < FTagList.Count(); ++i) {
        auto* frame = static_cast<TOSKID3v2BaseTagField*>(FTagList.Items(i));
        // Frames without content are not written, though they counted in the estimate.
        if (frame->GetExists())
            frame->SaveToStream(stream, FID3v2TagModes);
    }

    const qint64 written = stream.Position();
    if (written == TInternalID3v2TagHeader::HeaderSize) {
        // No frame had content: a bare header that claims no frames either.
        FEmptyTagWritten = true;
        FID3v2Header.AdjustTagSize(0);
    } else if (written < static_cast<qint64>(FPaddingSize)) {
        stream.Write(QByteArray(FPaddingSize + TInternalID3v2TagHeader::HeaderSize - written, '\0'));
        FID3v2Header.AdjustTagSize(static_cast<int>(FPaddingSize));
    } else {
        FID3v2Header.AdjustTagSize(static_cast<int>(written - TInternalID3v2TagHeader::HeaderSize));
    }
    // The header is rewritten in place with the final size.
    stream.Seek(0);
    FID3v2Header.SaveToStream(stream);
    return stream.Data();
}

void TOSKAudioFileID3v2TagClass::SaveToStream(QIODevice& AStream)
{
    // An empty result writes nothing.
    AStream.write(SaveToBytes());
}

void TOSKAudioFileID3v2TagClass::ApplyPreSaveConversions()
{
    if (FID3v2TagModes.testFlag(tmSaveMMJBRating))
        MirrorRatingToMusicMatch();
    if (FID3v2TagModes.testFlag(tmSaveOnlyDifferingSO))
        EmptyEqualSortOrders();
    // The release type is applied on every save.
    WriteReleaseTypeAsCompilation();
    if (const TOSKID3v2TXXXWXXXField* sortOrder = FID3v2Iterator->FindTXXXFrame(AlbumArtistSortOrderTXXX))
        SetTextFrame("TSO2", sortOrder->Content());
    // With no TMOO value, the mood comment is emptied.
    const TOSKID3v2TextField* mood = TextFrame("TMOO");
    if (!mood || mood->Content().isEmpty()) {
        // Other taggers' user text "MOOD" is a value of its own and stays.
        if (TOSKID3v2CommentField* comment = FID3v2Iterator->FindCOMMFrame("MusicMatch_Mood"))
            comment->SetContent(QString());
    }
    // The tag is down-converted only when neither compatibility nor 2.4 output is asked for.
    if (!FID3v2TagModes.testFlag(tmCompatible) && !FID3v2TagModes.testFlag(tmSaveID3v24))
        DownConvertToVersion23();
    FID3v2Iterator->UpdateFieldLinks();
}

void TOSKAudioFileID3v2TagClass::MirrorRatingToMusicMatch()
{
    const TOSKID3v2POPMField* rating = FID3v2Iterator->POPMItem(0);
    if (!rating)
        return;
    TOSKID3v2CommentField* preference = FID3v2Iterator->FindCOMMFrame(PreferenceComment);
    if (!preference) {
        preference = AppendFrame(std::make_unique<TOSKID3v2CommentField>(PreferenceComment, QString(), "XXX"));
        FID3v2Iterator->AddCOMMFrame(preference);
    }
    // For example, 204 gives "VERY GOOD"; values off the steps give an empty comment.
    preference->SetContent(RatingToMusicMatchWord(rating->Rating()));
}

void TOSKAudioFileID3v2TagClass::EmptyEqualSortOrders()
{
    static const std::pair<const char*, const char*> pairs[] = {{"TSOA", "TALB"}, {"TSOP", "TPE1"}, {"TSOT", "TIT2"}};
    for (const auto& [sortKey, plainKey] : pairs) {
        TOSKID3v2TextField* sortOrder = TextFrame(sortKey);
        // Compared ignoring case, so "abc" against "ABC" empties the sort order.
        if (sortOrder && sortOrder->Content().compare(GetContentByKey(plainKey), Qt::CaseInsensitive) == 0)
            sortOrder->SetContent(QString());
    }
    const TOSKID3v2TXXXWXXXField* sortOrder = FID3v2Iterator->FindTXXXFrame(AlbumArtistSortOrderTXXX);
    const TOSKID3v2TXXXWXXXField* albumArtist = FID3v2Iterator->FindTXXXFrame(AlbumArtistTXXX);
    // For the album-artist pair, every matching user text goes, rather than being emptied.
    if (sortOrder && albumArtist && sortOrder->Content().compare(albumArtist->Content(), Qt::CaseInsensitive) == 0)
        RemoveFrames([](const TOSKAbstractTagField* AField) {
            const auto* user = dynamic_cast<const TOSKID3v2TXXXWXXXField*>(AField);
            return user && AField->Key() == "TXXX" && user->Description().toUpper() == AlbumArtistSortOrderTXXX.toUpper();
        });
}

void TOSKAudioFileID3v2TagClass::WriteReleaseTypeAsCompilation()
{
    const TOSKID3v2TXXXWXXXField* releaseType = FID3v2Iterator->FindTXXXFrame(ReleaseTypeTXXX);
    const QString value = releaseType ? releaseType->Content() : QString();
    // A release type of "5", "6" or "8" sets TCMP to "1". Any other value except empty or "0"
    // removes TCMP.
    if (value == "5" || value == "6" || value == "8")
        SetTextFrame("TCMP", "1");
    else if (!value.isEmpty() && value != "0") // without a release type the compilation flag stays
        RemoveFrames([](const TOSKAbstractTagField* AField) { return AField->Key() == "TCMP"; });
}

void TOSKAudioFileID3v2TagClass::DownConvertToVersion23()
{
    static const QSet<QByteArray> version24Only = {"TMCL", "TIPL", "TDRL", "TDTG", "TMOO",
                                                   "TPRO", "TSOA", "TSOP", "TSOT", "TSST"};
    QString recordingDate;
    for (int i = 0; i < FTagList.Count(); ++i) {
        TOSKAbstractTagField* field = FTagList.Items(i);
        // Frames are renamed in place, and the content of the last TDRC is kept for splitting.
        if (field->Key() == "TDRC") {
            field->SetKey("TYER");
            if (auto* text = dynamic_cast<TOSKID3v2TextField*>(field))
                recordingDate = text->Content();
        } else if (field->Key() == "TDOR") {
            field->SetKey("TORY");
        } else if (version24Only.contains(field->Key())) {
            // Clear is called on 2.4-only frames; they stay in the list.
            field->Clear();
        }
    }
    if (recordingDate.isEmpty())
        return;
    // TYER, TDAT, TIME and, for what they cannot hold, the user text "DATE".
    const TID3v23DateFrames::TFrames frames = TID3v23DateFrames::Split(recordingDate);
    SetTextFrame("TYER", frames.Year);
    // Old TDAT and TIME frames go first, so each appears at most once.
    RemoveFrames([](const TOSKAbstractTagField* AField) { return AField->HasKey("TDAT") || AField->HasKey("TIME"); },
                 false);
    if (!frames.Day.isEmpty())
        AppendFrame(std::make_unique<TOSKID3v2TextField>("TDAT", frames.Day));
    if (!frames.Time.isEmpty())
        AppendFrame(std::make_unique<TOSKID3v2TextField>("TIME", frames.Time));
    // An existing "DATE" is overwritten even with an empty value; a new one is made only for a
    // non-empty value.
    if (TOSKID3v2TXXXWXXXField* full = FID3v2Iterator->FindTXXXFrame("DATE"))
        full->SetContent(frames.Full);
    else if (!frames.Full.isEmpty())
        FID3v2Iterator->AddTXXXFrame(
            AppendFrame(std::make_unique<TOSKID3v2TXXXWXXXField>("TXXX", QStringLiteral("DATE"), frames.Full)));
}

QString TOSKAudioFileID3v2TagClass::UniquePictureDescription(const QString& ADescription, const QStringList& AUsed)
{
    QString description = ADescription;
    // For example, "Cover" used once becomes "Cover 2"; an empty description becomes "2", then
    // "3".
    for (int number = 2; AUsed.contains(description); ++number)
        description = ADescription.isEmpty() ? QString::number(number) : QString("%1 %2").arg(ADescription).arg(number);
    return description;
}

void TOSKAudioFileID3v2TagClass::MakePictureDescriptionsUnique()
{
    QStringList used;
    // Pictures are handled in iterator order. Pictures without content are skipped and reserve no
    // description.
    for (int i = 0; i < FID3v2Iterator->APICCount(); ++i) {
        TOSKID3v2AttachedPictureField* picture = FID3v2Iterator->APICItem(i);
        if (!picture->GetExists())
            continue;
        picture->SetDescription(UniquePictureDescription(picture->Description(), used));
        used << picture->Description();
    }
}

void TOSKAudioFileID3v2TagClass::ReorderPictures()
{
    // The "other" picture, then the front cover, take the place of the first picture.
    for (const int pictureType : {0, 3}) {
        int firstPicture = -1;
        int wanted = -1;
        // The search stops at the first wanted picture. The cover pass runs last, so when both
        // kinds exist the cover ends up first. For example, with pictures at 2 (type 4) and 5
        // (type 3), the picture at 5 moves to 2.
        for (int i = 0; i < FTagList.Count() && wanted < 0; ++i) {
            const auto* picture = dynamic_cast<const TOSKID3v2AttachedPictureField*>(FTagList.Items(i));
            if (!picture || picture->Key() != "APIC")
                continue;
            if (firstPicture < 0)
                firstPicture = i;
            if (picture->PictureType() == pictureType)
                wanted = i;
        }
        if (wanted > firstPicture)
            FTagList.Move(wanted, firstPicture);
    }
    // The iterator is updated after the moves.
    FID3v2Iterator->UpdateFieldLinks();
}
