/*
 * Turns the cue sheet an album image carries into a TCueSheet. Read first looks for a CUESHEET
 * text tag (the Vorbis comment of a FLAC file, then an APEv2 item) and parses it with
 * TCueSheet::Parse. Only when there is no such text does it fall back to FLAC's binary CUESHEET
 * block. FromFLACBlock walks that block's big-endian fixed-size fields with TBlockCursor, keeps
 * the audio tracks as sample positions in a single unnamed file, and refuses a damaged block with
 * TCueSheetError.
 */
#include "engine/EmbeddedCueSheetUnit.h"

#include "taglib/OSKAudioFileUnit.h"
#include "util/OSKClassHelperUnit.h"

#include <QtEndian>

namespace {

// Reads the fixed-size fields of the block; every read is checked against what is left.
class TBlockCursor
{
public:
    explicit TBlockCursor(const QByteArray& ABytes) : FBytes(ABytes) {}

    const char* Take(qsizetype ACount)
    {
        if (ACount > FBytes.size() - FPosition)
            throw TCueSheetError(0, "the FLAC CUESHEET block is cut short");
        const char* field = FBytes.constData() + FPosition;
        FPosition += ACount;
        return field;
    }
    quint8 Byte() { return static_cast<quint8>(*Take(1)); }
    quint64 Number64() { return qFromBigEndian<quint64>(Take(8)); }

private:
    // Only a reference is held, so the byte array must outlive the cursor.
    const QByteArray& FBytes;
    qsizetype FPosition = 0;
};

constexpr qsizetype CatalogBytes = 128;
constexpr qsizetype DiscReservedBytes = 258;
constexpr qsizetype ISRCBytes = 12;
constexpr qsizetype TrackReservedBytes = 13;
constexpr qsizetype IndexReservedBytes = 3;
constexpr int CDLeadOut = 170;
constexpr int LeadOut = 255;

QString FixedText(const char* AData, qsizetype ASize)
{
    // The field is padded with NULs; the text is what comes before the first one, read as Latin-1
    // and trimmed.
    return QString::fromLatin1(QByteArray(AData, ASize).split('\0').first()).trimmed();
}

// One track of the block; false for the lead-out and for data tracks.
bool ReadTrack(TBlockCursor& ACursor, TCueTrack& ATrack)
{
    const quint64 offset = ACursor.Number64();
    ATrack.Number = ACursor.Byte();
    ATrack.ISRC = FixedText(ACursor.Take(ISRCBytes), ISRCBytes);
    // A set top bit marks a track that does not hold audio.
    const bool audio = (ACursor.Byte() & 0x80) == 0;
    ACursor.Take(TrackReservedBytes);
    const int indexes = ACursor.Byte();
    for (int i = 0; i < indexes; ++i) {
        const quint64 indexOffset = ACursor.Number64();
        const int number = ACursor.Byte();
        ACursor.Take(IndexReservedBytes);
        // An index's offset counts from its track's offset: a track at sample 44100 with an index
        // at 588 gives sample 44688.
        const TCueTime time = TCueTime::FromSamples(static_cast<int64_t>(offset + indexOffset));
        if (number == 0)
            ATrack.Index00 = time;
        else if (number == 1)
            ATrack.Index01 = time;
    }
    // Lead-out and data tracks are read to their end before being dropped, so the cursor stays in
    // step for the next track.
    if (ATrack.Number == CDLeadOut || ATrack.Number == LeadOut || !audio)
        return false;
    if (!ATrack.Index01.Given())
        throw TCueSheetError(0, QString("track %1 of the FLAC CUESHEET block has no INDEX 01").arg(ATrack.Number, 2, 10, QChar('0')));
    return true;
}

} // namespace

TCueSheet TEmbeddedCueSheet::FromFLACBlock(const QByteArray& ABody)
{
    TBlockCursor cursor(ABody);
    TCueSheet sheet;
    sheet.Embedded = true;
    sheet.Catalog = FixedText(cursor.Take(CatalogBytes), CatalogBytes);
    cursor.Number64(); // lead-in
    cursor.Byte();     // CD flag
    cursor.Take(DiscReservedBytes);
    const int tracks = cursor.Byte();
    // The block describes only the image itself, so its one file has an empty name.
    sheet.Files.push_back(TCueFile{QString(), QStringLiteral("FLAC"), 0});
    for (int i = 0; i < tracks; ++i) {
        TCueTrack track;
        if (ReadTrack(cursor, track)) {
            if (sheet.TrackByNumber(track.Number))
                throw TCueSheetError(0, QString("track %1 appears twice in the FLAC CUESHEET block").arg(track.Number));
            sheet.Tracks.push_back(track);
        }
    }
    if (sheet.Tracks.empty())
        throw TCueSheetError(0, "the FLAC CUESHEET block names no audio track");
    // INDEX 01 samples must rise strictly from track to track.
    for (size_t i = 1; i < sheet.Tracks.size(); ++i)
        if (sheet.Tracks[i].Index01.Samples <= sheet.Tracks[i - 1].Index01.Samples)
            throw TCueSheetError(0, QString("track %1 of the FLAC CUESHEET block starts at or before track %2")
                                        .arg(sheet.Tracks[i].Number)
                                        .arg(sheet.Tracks[i - 1].Number));
    return sheet;
}

std::optional<TCueSheet> TEmbeddedCueSheet::Read(const QString& AImage)
{
    TOSKAudioFile file(false, false, true);
    if (!file.LoadFromFile(AImage, false))
        return std::nullopt;
    QString text;
    if (TOSKClassHelper::IsFLACFile(AImage))
        text = file.VorbisCommentTag().GetContentByKey("CUESHEET");
    // The APEv2 item is consulted only when the Vorbis comment gave no text.
    if (text.trimmed().isEmpty() && file.GetTags().APEv2)
        text = file.APEv2Tag().GetContentByKey("CUESHEET");
    if (!text.trimmed().isEmpty()) {
        // Tags are text already; the code page is a matter of sheet files.
        TCueSheet sheet = TCueSheet::Parse(text);
        // The error points at the second FILE line.
        if (sheet.Files.size() > 1)
            throw TCueSheetError(sheet.Files[1].Line, "a sheet inside an image names more than one file");
        sheet.Embedded = true;
        return sheet;
    }
    // The binary block is used only when no text sheet was found.
    if (TOSKClassHelper::IsFLACFile(AImage) && !file.FLACFile().CueSheetBlock().isEmpty())
        return FromFLACBlock(file.FLACFile().CueSheetBlock());
    return std::nullopt;
}
