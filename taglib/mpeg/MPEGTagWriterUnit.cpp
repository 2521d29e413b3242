/*
 * Rewrites files whose tags sit before and after the audio. Each rewrite lists the new file as
 * pieces, either literal tag bytes or byte ranges of the old file, and hands them to RewriteFile,
 * which streams them into a replacement file and commits it. RewriteKeepingTags,
 * ApplyID3AndLyricsTags and ApplyCachedAPE2Tag build that list in tag order, taking each tag from
 * a cache file, from the loaded file's own tag, or leaving it out. WriteAPETagFromID3v2Tag builds
 * an APEv2 tag from a freshly loaded copy, saves it to a cache file and then applies that cache.
 * The TOSKAudioFile members at the end dispatch ClearTags by file type and pass the facade to the
 * writer as the loaded file.
 */
#include "taglib/mpeg/MPEGTagWriterUnit.h"

#include "taglib/id3v2/OSKAudioFileID3v2PropertyGetterUnit.h"
#include "taglib/OSKAudioFileUnit.h"
#include "taglib/model/OSKReplacementFileUnit.h"
#include "taglib/model/OSKRewriteReadBackUnit.h"
#include "taglib/model/OSKSafeFileWriterUnit.h"
#include "taglib/model/TrackTotalUnit.h"
#include "taglib/model/WriteQuestionUnit.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <cstdio>
#include <unistd.h>

namespace {

// Copy blocks are 1,048,576 bytes, so a large audio range is never held in memory at once.
constexpr qint64 CopyBlockSize = 1 << 20;

// Fails with an error naming the file if it cannot be opened. Otherwise the whole content is
// returned in one buffer, so cache files are expected to be tag-sized.
QByteArray ReadWholeFile(const QString& AFilename)
{
    QFile file(AFilename);
    if (!file.open(QIODevice::ReadOnly))
        throw EOSKTagLibraryError(QString("Unable to read the file %1: %2").arg(AFilename, file.errorString()));
    return file.readAll();
}

// An empty name never counts as a cache, and neither does a directory, because the path must be a
// regular file.
bool CacheExists(const QString& AName)
{
    return !AName.isEmpty() && QFileInfo(AName).isFile();
}

// SourceLength keeps its default of -1, which marks the piece as literal bytes for RewriteFile.
TMPEGTagWriter::TPiece Bytes(const QByteArray& AData)
{
    TMPEGTagWriter::TPiece piece;
    piece.Bytes = AData;
    return piece;
}

// Any length of 0 or more marks a range of the source file. A zero length is still a range and
// copies nothing.
TMPEGTagWriter::TPiece SourceRange(qint64 AOffset, qint64 ALength)
{
    TMPEGTagWriter::TPiece piece;
    piece.SourceOffset = AOffset;
    piece.SourceLength = ALength;
    return piece;
}

// The replacement removes itself as the exception leaves its scope.
[[noreturn]] void FailWrite(QFile& ATemporary, const QString& AFilename, const QString& AReason)
{
    Q_UNUSED(ATemporary);
    throw EOSKTagLibraryError(QString("Unable to write the file %1: %2").arg(AFilename, AReason));
}

void CopyRange(QFile& ASource, QFile& ATemporary, const QString& AFilename, qint64 AOffset, qint64 ALength)
{
    // The whole range must lie inside the current file. A piece that reaches past the end fails
    // before any byte of it is written.
    if (AOffset < 0 || ALength < 0 || AOffset + ALength > ASource.size())
        FailWrite(ATemporary, AFilename, "the audio data lies outside the file");
    if (!ASource.seek(AOffset))
        FailWrite(ATemporary, AFilename, ASource.errorString());
    qint64 left = ALength;
    // A range of 2,500,000 bytes is copied as 1,048,576, then 1,048,576, then 402,848 bytes. A
    // read that returns nothing before the count reaches zero fails the write instead of looping.
    while (left > 0) {
        const QByteArray block = ASource.read(std::min(left, CopyBlockSize));
        if (block.isEmpty())
            FailWrite(ATemporary, AFilename, "the file ended early: " + ASource.errorString());
        if (ATemporary.write(block) != block.size())
            FailWrite(ATemporary, AFilename, ATemporary.errorString());
        left -= block.size();
    }
}

// Read-only handling, only when the facade is told to override write protection.
class TWritePermission
{
public:
    // Only when the facade is told to override write protection is the read-only attribute
    // removed. If that fails, construction throws before anything is read or written.
    // RemoveReadOnlyAttribute fills both flags, which Restore later uses.
    TWritePermission(const TOSKAudioFile& AFile, const QString& AFilename) : FFilename(AFilename)
    {
        if (AFile.OverrideReadOnly()
            && !TWriteQuestions::RemoveReadOnlyAttribute(AFilename, FChangedAttribute, FHiddenChanged))
            throw EOSKTagLibraryError(TWriteQuestions::WriteProtectedMessage(AFilename));
    }
    // After a successful write the file is made read-only again.
    void Restore()
    {
        // Nothing is restored unless the constructor actually changed the attribute, so a file
        // that was writable stays as it was.
        if (FChangedAttribute)
            TWriteQuestions::RestoreReadOnlyAttribute(FFilename, FHiddenChanged);
    }

private:
    QString FFilename;
    bool FChangedAttribute = false;
    bool FHiddenChanged = false;
};

// The rewritten file (ASize: audio and tags) is made beside the file, so that volume must hold it;
// the margin covers the file system's own blocks, not a fixed 10 MB that a nearly full but
// sufficient disc would fail.
void RequireDiscSpace(const QString& AFilename, qint64 ASize)
{
    // 256 KiB is 262,144 bytes. For a 5,000,000-byte result, 5,262,144 bytes must be free on the
    // file's volume.
    constexpr qint64 RewriteMargin = 256 * 1024;
    if (!TWriteQuestions::EnsureDiscSpace(AFilename, RewriteMargin + ASize))
        throw EOSKTagLibraryError(QString("The current work could not be saved: too little disc space for %1")
                                      .arg(AFilename));
}

// The audio part of a loaded file, checked against the file.
TMPEGTagWriter::TPiece AudioOf(const TOSKAudioFile& AFile)
{
    const qint64 start = AFile.AudioStartPosition();
    const qint64 size = AFile.AudioDataSize();
    // A negative position or size means the loaded file holds no located audio. The rewrite stops
    // here instead of copying a wrong range.
    if (start < 0 || size < 0)
        throw EOSKTagLibraryError(QString("The audio data of %1 could not be located").arg(AFile.ActiveFilename()));
    return SourceRange(start, size);
}

// The entries of the ID3v2 tag a piece of literal bytes holds (none for audio or other bytes),
// read as the new file will be read back.
QStringList ID3v2Entries(const TMPEGTagWriter::TPiece& APiece)
{
    // Only a literal piece whose bytes begin with "ID3" is parsed. An audio range or any other
    // bytes give an empty list.
    if (APiece.SourceLength >= 0 || !APiece.Bytes.startsWith("ID3"))
        return {};
    return TOSKRewriteReadBack::EntriesOfBytes<TOSKAudioFileID3v2TagClass>(APiece.Bytes, soBeginning);
}

} // namespace

QString TMPEGTagWriter::TemporaryName(const QString& AFilename)
{
    // A name of 256 or more characters keeps its length: its last character becomes "~". A
    // 300-character name therefore gives a 300-character temporary name, while "a.mp3" gives
    // "a.mp3~".
    if (AFilename.size() >= 256)
        return AFilename.left(AFilename.size() - 1) + "~";
    return AFilename + "~";
}

bool TMPEGTagWriter::IsEmptyID3v1Cache(const QByteArray& ARecord)
{
    // Bytes 0-2 are "TAG", bytes 3-126 (124 bytes) are zero and byte 127, the genre, is 255, which
    // is 3 + 124 + 1 = 128 bytes. Any other size is never the marker.
    return ARecord.size() == 128 && ARecord.startsWith("TAG") && ARecord.mid(3, 124) == QByteArray(124, '\0')
           && static_cast<quint8>(ARecord.at(127)) == 0xFF;
}

void TMPEGTagWriter::RewriteFile(const QString& AFilename, const std::vector<TPiece>& APieces,
                                 const QStringList& AMeantTags)
{
    // The source stays open for the whole rewrite because range pieces are copied from it, in list
    // order, after any literal pieces before them.
    QFile source(AFilename);
    if (!source.open(QIODevice::ReadOnly))
        throw EOSKTagLibraryError(QString("Unable to open the file %1: %2").arg(AFilename, source.errorString()));
    // The replacement file is created under the temporary name beside the original. A failure here
    // raises EFCreateError rather than the general error.
    TOSKReplacementFile temporary(AFilename, TemporaryName(AFilename));
    if (!temporary.Create())
        throw EFCreateError(QString("Cannot create file \"%1\". %2").arg(temporary.fileName(), temporary.errorString()));
    temporary.SetMeantTags(AMeantTags);
    for (const TPiece& piece : APieces) {
        // A negative SourceLength selects the literal bytes; every other piece is copied from the
        // source.
        if (piece.SourceLength < 0) {
            if (temporary.write(piece.Bytes) != piece.Bytes.size())
                FailWrite(temporary, AFilename, temporary.errorString());
        } else {
            CopyRange(source, temporary, AFilename, piece.SourceOffset, piece.SourceLength);
        }
    }
    // The permissions are read from the original before it is closed and handed to Commit, so the
    // new file gets the same permissions as the old one.
    const QFileDevice::Permissions permissions = source.permissions();
    source.close();
    if (!temporary.Commit(permissions))
        FailWrite(temporary, AFilename, temporary.errorString());
}

void TMPEGTagWriter::RewriteKeepingTags(TOSKAudioFile& AFile, bool AKeepID3v2, bool AKeepID3v1, bool AKeepLyrics3,
                                        bool AKeepAPE2)
{
    // Pieces follow the on-disc order: ID3v2, audio, APEv2, Lyrics3v2, ID3v1. A tag is kept only
    // when its flag is set and the loaded file actually holds it.
    std::vector<TPiece> pieces;
    if (AKeepID3v2 && AFile.ID3v2Tag().Exists())
        pieces.push_back(Bytes(AFile.ID3v2Tag().SaveToBytes()));
    pieces.push_back(AudioOf(AFile));
    if (AKeepAPE2 && AFile.APEv2Tag().Exists())
        pieces.push_back(Bytes(AFile.APEv2Tag().SaveToBytes()));
    if (AKeepLyrics3 && AFile.Lyrics3v2Tag().Exists())
        pieces.push_back(Bytes(AFile.Lyrics3v2Tag().SaveToBytes()));
    if (AKeepID3v1 && AFile.ID3v1Tag().Exists())
        pieces.push_back(Bytes(AFile.ID3v1Tag().SaveToBytes()));
    // If ID3v2 is to be kept but the file has none, the front piece is the audio range, so the
    // list of entries to read back is empty.
    RewriteFile(AFile.ActiveFilename(), pieces, AKeepID3v2 ? ID3v2Entries(pieces.front()) : QStringList());
}

void TMPEGTagWriter::ApplyID3AndLyricsTags(TOSKAudioFile& AFile, const QString& AFilename, const QString& AID3v2Cache,
                                           const QString& ALyrics3Cache, const QString& AID3v1Cache)
{
    // Write protection is handled first, so a read-only file that cannot be unlocked fails before
    // any cache is read.
    TWritePermission permission(AFile, AFilename);

    QByteArray id3v2;
    // A cache file that exists is used as is. An empty cache name keeps the file's own ID3v2 tag.
    // A non-empty name with no file behind it leaves ID3v2 out of the new file.
    if (CacheExists(AID3v2Cache))
        id3v2 = ReadWholeFile(AID3v2Cache);
    else if (AID3v2Cache.isEmpty() && AFile.ID3v2Tag().Exists())
        id3v2 = AFile.ID3v2Tag().SaveToBytes();

    // An existing lyrics cache replaces the file's own Lyrics3v2 tag even when the cache is empty.
    // A cache file of 0 bytes therefore drops the tag.
    const bool lyricsCache = CacheExists(ALyrics3Cache);
    const QByteArray lyrics = lyricsCache ? ReadWholeFile(ALyrics3Cache) : QByteArray();

    QByteArray id3v1;
    bool removeOwnID3v1 = false;
    // A cache that is the empty-ID3v1 marker removes the file's own tag instead of being written.
    // With no usable cache, the file's own ID3v1 tag is kept further down.
    if (CacheExists(AID3v1Cache)) {
        id3v1 = ReadWholeFile(AID3v1Cache);
        if (IsEmptyID3v1Cache(id3v1)) {
            id3v1.clear();
            removeOwnID3v1 = true;
        }
    } else if (AID3v1Cache.isEmpty() && AFile.ID3v1Tag().Exists()) {
        id3v1 = AFile.ID3v1Tag().SaveToBytes();
    }

    // The APEv2 tag taken over below is not part of this estimate; the estimate counts only the
    // audio and the three caches or tags chosen above.
    RequireDiscSpace(AFilename, AFile.AudioDataSize() + id3v2.size() + lyrics.size() + id3v1.size());

    // Whether the tag at the start keeps its length or not, the new file is composed in full and
    // replaces the old one; so a tail shorter than before leaves no old bytes behind.
    std::vector<TPiece> pieces;
    if (!id3v2.isEmpty())
        pieces.push_back(Bytes(id3v2));
    pieces.push_back(AudioOf(AFile));
    // An APEv2 tag is always carried over from the loaded file, since no cache is offered for it
    // here.
    if (AFile.APEv2Tag().Exists())
        pieces.push_back(Bytes(AFile.APEv2Tag().SaveToBytes()));
    if (lyricsCache)
        pieces.push_back(Bytes(lyrics));
    else if (AFile.Lyrics3v2Tag().Exists())
        pieces.push_back(Bytes(AFile.Lyrics3v2Tag().SaveToBytes()));
    if (!id3v1.isEmpty())
        pieces.push_back(Bytes(id3v1));
    else if (AFile.ID3v1Tag().Exists() && !removeOwnID3v1)
        pieces.push_back(Bytes(AFile.ID3v1Tag().SaveToBytes()));
    // The front piece is the new ID3v2 tag when there is one; otherwise it is the audio, whose
    // entry list is empty. Permission is restored only after the rewrite returned.
    RewriteFile(AFilename, pieces, ID3v2Entries(pieces.front()));
    permission.Restore();
}

namespace {

QString NonZeroText(int AValue)
{
    // A value of 0 becomes an empty text, so "K2_Obscure" of 0 is set to "" rather than "0".
    return AValue != 0 ? QString::number(AValue) : QString();
}

// An APEv2 key is 2 to 255 printable ASCII characters and none of the words the format reserves.
bool IsValidAPEKey(const QString& AKey)
{
    // Length counts UTF-16 code units. Every unit must lie between 0x20 and 0x7E, and the reserved
    // words are matched in any case, so "Tag" and "oggs" are rejected.
    if (AKey.size() < 2 || AKey.size() > 255)
        return false;
    for (const QChar character : AKey)
        if (character.unicode() < 0x20 || character.unicode() > 0x7E)
            return false;
    const QString upper = AKey.toUpper();
    return upper != "ID3" && upper != "TAG" && upper != "OGGS" && upper != "MP+";
}

// The hub's ReplayGain values under their usual keys, and the user texts of other taggers
// (MusicBrainz ids beyond ours, custom fields) under their description.
// The first of "Cover Art (Other)", "Cover Art (Other 2)", ... that no picture of the tag holds
// yet (ATaken: the keys in lower case).
QByteArray FreeFurtherPictureKey(const QSet<QByteArray>& ATaken)
{
    // The loop always ends, because a finite set cannot hold every number. With "cover art
    // (other)" and "cover art (other 2)" taken, it returns "Cover Art (Other 3)".
    for (int number = 1;; ++number) {
        const QByteArray key =
            number == 1 ? QByteArray("Cover Art (Other)") : QString("Cover Art (Other %1)").arg(number).toLatin1();
        if (!ATaken.contains(key.toLower()))
            return key;
    }
}

void SetItemsFromUserTexts(TOSKAPEv2Tag& ATag, const TID3v2TagIterator& AIterator)
{
    for (int index = 0; index < AIterator.TXXXCount(); ++index) {
        const TOSKID3v2TXXXWXXXField* user = AIterator.TXXXItem(index);
        const QString& description = user->Description();
        // Frames that no longer exist and descriptions that cannot be APEv2 keys are skipped.
        if (!user->Exists() || !IsValidAPEKey(description))
            continue;
        // ReplayGain keys are upper-cased and always overwrite, so "replaygain_track_gain" lands
        // under "REPLAYGAIN_TRACK_GAIN". Other user texts only fill keys that are still empty, so
        // items set earlier from the properties win.
        if (description.startsWith("REPLAYGAIN_", Qt::CaseInsensitive))
            ATag.SetContentByKey(description.toUpper(), user->Content());
        else if (!TOSKAudioFileCanonicalProperties::IsOwnUserTextDescription(description)
                 && ATag.GetContentByKey(description).isEmpty())
            ATag.SetContentByKey(description, user->Content());
    }
}

// The APEv2 items set from the canonical properties: the key and the property's text.
void SetItemsFromProperties(TOSKAPEv2Tag& ATag, const TOSKAudioFile& AFile, bool ACopyOriginalFields)
{
    using G = TOSKAudioFileAbstractPropertyGetter;
    // Reads one text property of AFile through the getter member given as its slot.
    auto text = [&AFile](TOSKAudioFile::TTextSlot ASlot) { return AFile.Text(ASlot); };
    const std::vector<std::pair<const char*, QString>> items = {
        {"Artist", AFile.Artist()},
        {"Title", AFile.Title()},
        {"Album", AFile.Album()},
        {"Comment", AFile.Comment()},
        {"Genre", AFile.Genre()},
        {"K2_Lyrics", AFile.Lyrics()},
        {"Lyrics", AFile.Lyrics()},
        {"K2_FeaturedArtist", TOSKAudioFileHelper::CompactFeaturedArtistString(AFile.FeaturedArtist())},
        {"Subtitle", text(&G::GetSubtitle)},
        {"K2_AlbumArtist", text(&G::GetAlbumArtist)},
        {"Album Artist", text(&G::GetAlbumArtist)},
        {"K2_Remix", text(&G::GetRemix)},
        {"K2_ArtistSortOrder", text(&G::GetArtistSortOrder)},
        {"K2_AlbumSortOrder", text(&G::GetAlbumSortOrder)},
        {"K2_TitleSortOrder", text(&G::GetTitleSortOrder)},
        {"K2_AlbumArtistSO", text(&G::GetAlbumArtistSortOrder)},
        {"K2_BandOrchestra", text(&G::GetBandOrchestra)},
        {"Bibliography", text(&G::GetBiography)},
        {"BPM", text(&G::GetBPM)},
        {"Composer", text(&G::GetComposer)},
        {"Conductor", text(&G::GetConductor)},
        {"Copyright", text(&G::GetCopyright)},
        {"Publisher", text(&G::GetPublisher)},
        {"Language", text(&G::GetLanguage)},
        {"K2_EncodedBy", text(&G::GetEncodedBy)},
        {"EncodedBy", text(&G::GetEncodedBy)},
        {"ISRC", text(&G::GetISRC)},
        {"K2_Lyricist", text(&G::GetLyricist)},
        {"K2_Mood", text(&G::GetMood)},
        {"Mood", text(&G::GetMood)},
        {"K2_OriginalFilename", text(&G::GetOriginalFilename)},
        {"K2_Preference", text(&G::GetPreference)},
        {"K2_Situation", text(&G::GetSituation)},
        {"K2_Tempo", text(&G::GetTempo)},
        {"K2_OriginalTitle", text(&G::GetOriginalTitle)},
        {"K2_OriginalArtist", text(&G::GetOriginalArtist)},
        {"K2_ArtistURL", text(&G::GetArtistURL)},
        {"K2_AudioFileURL", text(&G::GetAudioFileURL)},
        {"K2_OriginalLyricist", text(&G::GetOriginalLyricist)},
        {"K2_PartOfSeries", text(&G::GetPartOfSeries)},
        {"K2_Media", text(&G::GetMedia)},
        {"K2_SoftwareSettings", text(&G::GetSoftwareSettings)},
        {"K2_ContentGroupDescription", text(&G::GetContentGroupDescription)},
        {"K2_CommercialURL", text(&G::GetCommercialURL)},
        {"K2_RadioStationURL", text(&G::GetRadioStationURL)},
        {"K2_PublisherURL", text(&G::GetPublisherURL)},
        {"K2_TIPL", text(&G::GetTIPL)},
        {"K2_TMCL", text(&G::GetTMCL)},
        {"K2_ProducedNotice", text(&G::GetProducedNotice)},
        {"K2_CatalogNumber", text(&G::GetCatalogNumber)},
        {"K2_MultipleArtists", text(&G::GetMultipleArtists)},
        {"Record Location", text(&G::GetStudio)},
        {"K2_SetSubtitle", text(&G::GetAlbumSubtitle)},
        {"K2_AlbumGUID", text(&G::GetAlbumID)},
        {"K2_FileOwner", text(&G::GetOwner)},
        {"Track", TOSKAudioFileHelper::TrackItemToString({AFile.CurrentTrack(), AFile.TotalTrack()})},
        {"K2_CD", TOSKAudioFileHelper::TrackItemToString({AFile.CurrentCD(), AFile.TotalCD()})},
        {"Disc", TOSKAudioFileHelper::TrackItemToString({AFile.CurrentCD(), AFile.TotalCD()})},
        // A total without a number, as other taggers keep it in APEv2.
        {"TRACKTOTAL", TTrackTotal::TotalOnlyText({AFile.CurrentTrack(), AFile.TotalTrack()})},
        {"DISCTOTAL", TTrackTotal::TotalOnlyText({AFile.CurrentCD(), AFile.TotalCD()})},
        // 0 is the default of these and is not written.
        {"K2_Obscure", NonZeroText(AFile.Obscure())},
        {"K2_ReleaseType", NonZeroText(AFile.ReleaseType())},
        {"K2_Quality", NonZeroText(AFile.Quality())},
        {"Year", TOSKAudioFileHelper::GetDateTimeStringForSave(AFile.RecordingDate())},
        {"K2_ReleaseYear", TOSKAudioFileHelper::GetDateTimeStringForSave(AFile.ReleaseDate())},
        {"K2_OriginalRecordingDate", TOSKAudioFileHelper::GetDateTimeStringForSave(AFile.OriginalRecordingDate())},
        {"K2_Custom1", AFile.CustomTagField(1)},
        {"K2_Custom2", AFile.CustomTagField(2)},
        {"K2_Custom3", AFile.CustomTagField(3)},
        {"K2_Custom4", AFile.CustomTagField(4)},
        {"K2_Custom5", AFile.CustomTagField(5)},
        {"InitialKey", text(&G::GetInitialKey)},
        {"Musicip_Puid", text(&G::GetPUID)},
    };
    // Items are set in table order. Several keys take the same value, as "Lyrics" and "K2_Lyrics"
    // do, so both spellings are written together.
    for (const auto& [key, value] : items)
        ATag.SetContentByKey(key, value);
    // Only where the tag already holds them: other programs' spellings of the BPM.
    for (const char* key : {"MM/BPM", "WM/BPM"})
        if (ATag.ItemByKey(key))
            ATag.SetContentByKey(key, text(&G::GetBPM));
    // "K2_Subtracks" is written only when the original fields are copied.
    if (ACopyOriginalFields)
        ATag.SetContentByKey("K2_Subtracks", text(&G::GetSubtracks));

    // The MusicBrainz and AcoustID values come from the property getter of the file's ID3v2 tag.
    TOSKAudioFileAbstractPropertyGetter& hub = *AFile.ID3v2Tag().PropertyGetter();
    ATag.SetContentByKey("Acoustid_Id", hub.GetAcoustID());
    ATag.SetContentByKey("Musicbrainz_Artistid", hub.GetMusicBrainzArtistID());
    ATag.SetContentByKey("Musicbrainz_Albumid", hub.GetMusicBrainzAlbumID());
    ATag.SetContentByKey("Musicbrainz_Trackid", hub.GetMusicBrainzRecordingID());

    TID3v2TagIterator* iterator = AFile.ID3v2Iterator();
    QStringList ratings;
    // Each popularimeter frame gives "email=rating", and the entries are joined with ";". Two
    // frames give text such as "x=196;y=255", and none gives an empty text.
    for (int index = 0; index < iterator->POPMCount(); ++index) {
        const TOSKID3v2POPMField* popm = iterator->POPMItem(index);
        ratings << QString("%1=%2").arg(popm->Email()).arg(popm->Rating());
    }
    ATag.SetContentByKey("K2_Rating", ratings.join(";"));
    // User texts come after every property item, so their "keep if still empty" test sees the keys
    // the table has already filled.
    SetItemsFromUserTexts(ATag, *iterator);
    // A key stands once in a tag: the first picture of a kind takes its kind's key, every further
    // one the next free "Cover Art (Other)", "Cover Art (Other 2)", ... (an MP4 file's covers all
    // arrive as front covers).
    QSet<QByteArray> pictureKeys;
    // Keys are compared in lower case. If three pictures arrive under the same key, the first
    // keeps it, the second becomes "Cover Art (Other)" and the third "Cover Art (Other 2)".
    for (int index = 0; index < iterator->APICCount(); ++index) {
        TOSKAPE2ImageField* image = ATag.AddPictureFromAPIC(*iterator->APICItem(index));
        if (pictureKeys.contains(image->Key().toLower()))
            image->SetKey(FreeFurtherPictureKey(pictureKeys));
        pictureKeys.insert(image->Key().toLower());
    }
}

void CopyTextItems(const TOSKAPEv2Tag& ASource, TOSKAPEv2Tag& ATarget, bool AOnlyThoseNeedingCopy)
{
    const TOSKTagFieldList& items = ASource.TagList();
    for (int index = 0; index < items.Count(); ++index) {
        // Only text fields count; images and other field kinds are skipped. With
        // AOnlyThoseNeedingCopy, fields not marked as needing a copy are skipped as well.
        const auto* item = dynamic_cast<const TOSKAPE2TextField*>(items.Items(index));
        if (!item || item->IsImage() || (AOnlyThoseNeedingCopy && !item->IsCopyNeeded()))
            continue;
        // The raw key bytes are read as UTF-8 to form the target's key.
        ATarget.SetContentByKey(QString::fromUtf8(item->Key()), item->Content());
    }
}

} // namespace

void TMPEGTagWriter::WriteAPETagFromID3v2Tag(TOSKAudioFile& AFile, const QString& AFilename,
                                             const QString& AID3v1CacheName, const QString& AID3v2CacheName,
                                             const QString& AApeCacheName, bool ACopyOriginalFields)
{
    // A separate facade is loaded so that loading caches into it does not change AFile. It takes
    // AFile's override flag because the later ApplyCachedAPE2Tag checks write protection through
    // this facade.
    TOSKAudioFile working(false, false, false);
    working.SetOverrideReadOnly(AFile.OverrideReadOnly());
    TOSKAPEv2Tag tag;
    auto load = [&working](const QString& AName) {
        if (!working.LoadFromFile(AName))
            throw EOSKTagLibraryError(QString("Unable to open the file %1").arg(AName));
    };
    load(AFilename);
    // When copying original fields, every APEv2 text item already in the file is kept. Otherwise
    // the tags are invalidated first and only items marked as needing a copy are kept.
    if (ACopyOriginalFields) {
        if (working.APEv2Tag().Exists())
            CopyTextItems(working.APEv2Tag(), tag, false);
    } else {
        working.InvalidateTags(true, false, false, false, true);
        CopyTextItems(working.APEv2Tag(), tag, true);
    }
    // A cache loads as a bare ID3v2 tag; the APEv2 tag read from the file stays and takes part
    // in the choice of every property.
    if (CacheExists(AID3v2CacheName))
        load(AID3v2CacheName);
    // Property values are read after the ID3v2 cache, if any, has been loaded, so they reflect the
    // cached tag combined with the file's APEv2 tag.
    SetItemsFromProperties(tag, working, ACopyOriginalFields);
    TOSKSafeFileWriter::WriteFile(AApeCacheName, tag.SaveToBytes());
    // The file is loaded again so that the audio positions and the tags that ApplyCachedAPE2Tag
    // reads come from the file and not from the cache loaded last.
    load(AFilename);
    working.ApplyCachedAPE2Tag(AFilename, AID3v1CacheName, AApeCacheName);
    // The APEv2 cache has served its purpose; nobody else removes it.
    QFile::remove(AApeCacheName);
}

void TMPEGTagWriter::ApplyCachedAPE2Tag(TOSKAudioFile& AFile, const QString& AFilename,
                                        const QString& AID3v1CacheFile, const QString& ACacheFile)
{
    // The order is permission, then reading the APEv2 cache, then the disc check. A missing or
    // unreadable cache fails before anything is written.
    TWritePermission permission(AFile, AFilename);
    const QByteArray ape = ReadWholeFile(ACacheFile);
    RequireDiscSpace(AFilename, AFile.AudioDataSize() + ape.size());
    QByteArray id3v1;
    if (CacheExists(AID3v1CacheFile))
        id3v1 = ReadWholeFile(AID3v1CacheFile).left(128);

    const qint64 fileSize = QFileInfo(AFilename).size();
    std::vector<TPiece> pieces;
    // Example: with audio of 5,000,000 bytes, a 2,000-byte tag and a file of 5,010,000 bytes,
    // 5,002,000 is smaller, so the new file starts at the audio. If the sum reached the file size,
    // everything from offset 0 to the audio's end would be copied.
    if (AFile.AudioDataSize() + ape.size() < fileSize)
        pieces.push_back(AudioOf(AFile)); // tags are to go: a leading ID3v2 tag is dropped
    else
        pieces.push_back(SourceRange(0, AFile.AudioEndPosition()));
    pieces.push_back(Bytes(ape));
    // The entries to read back are parsed from the cached tag as it will stand at the end of the
    // file.
    const QStringList meant = TOSKRewriteReadBack::EntriesOfBytes<TOSKAPEv2Tag>(ape, soEnd);
    if (AFile.Lyrics3v2Tag().Exists())
        pieces.push_back(Bytes(AFile.Lyrics3v2Tag().SaveToBytes()));
    if (!id3v1.isEmpty())
        pieces.push_back(Bytes(id3v1));
    else if (AFile.ID3v1Tag().Exists())
        pieces.push_back(Bytes(AFile.ID3v1Tag().SaveToBytes()));
    RewriteFile(AFilename, pieces, meant);
    permission.Restore();
}

// --- The facade's operations of this writer ---
// They live with the writer so that the facade, which the writer uses, does not depend on it.

namespace {

// The MPEG-side types: ID3v2 at the start, APEv2, Lyrics3v2 and ID3v1 at the end.
bool IsMPEGSideType(TOSKAudioFileFileTypes AType)
{
    // Exactly five types count: MPEG, MPEG Plus, Monkey's Audio, AAC and WavPack, which share the
    // tag layout this writer rewrites.
    return AType == aftMPEG || AType == aftMPEGPlus || AType == aftMonkey || AType == aftAAC || AType == aftWavePack;
}

} // namespace

void TOSKAudioFile::ClearTags(const QString& AFilename, bool AID3v2, bool AID3v1, bool ALyrics3, bool AAPE2,
                              bool AVorbis, bool AASF, bool AM4A, bool AWAV, bool APreserveReplayGain)
{
    Q_UNUSED(AASF);
    Q_UNUSED(AM4A);
    // Only the MPEG-side types, FLAC and WAV are rewritten here; the native tags of the other
    // containers are removed by their own writers once those exist.
    if (FileTypeFromName(AFilename) == aftM4A) {
        if (AM4A)
            RemoveM4ATagFromFile(AFilename);
        return;
    }
    if (FileTypeFromName(AFilename) == aftFLAC) {
        TOSKAudioFile file(false, false, false);
        if (!file.LoadFromFile(AFilename))
            throw EOSKTagLibraryError(QString("Unable to open the file %1").arg(AFilename));
        // In FLAC, removing the Vorbis comment takes precedence. The ID3 tags are rewritten only
        // when Vorbis is not being removed, and the flags are inverted because they name what to
        // clear.
        if (AVorbis)
            file.RemoveVorbisTagFromFile(AFilename, APreserveReplayGain);
        else if (AID3v2 || AID3v1)
            TMPEGTagWriter::RewriteKeepingTags(file, !AID3v2, !AID3v1, !ALyrics3, !AAPE2);
        return;
    }
    if (FileTypeFromName(AFilename) == aftOGG) {
        // Only a Vorbis stream with comments is rewritten; its comment header is all it has.
        TOSKAudioFile file(false, false, false);
        // A file that fails to load, is not a Vorbis stream, or holds neither comments nor
        // pictures is left untouched, without an error.
        if (AVorbis && file.LoadFromFile(AFilename) && file.OGGFile().Exists()
            && (file.VorbisCommentTag().CommentCount() > 0 || file.VorbisCommentTag().HasPictures()))
            file.RemoveVorbisTagFromFile(AFilename, APreserveReplayGain);
        return;
    }
    if (FileTypeFromName(AFilename) == aftOpus) {
        TOSKAudioFile file(false, false, false);
        if (AVorbis && file.LoadFromFile(AFilename) && file.OpusFile().Exists()
            && (file.VorbisCommentTag().CommentCount() > 0 || file.VorbisCommentTag().HasPictures()))
            file.RemoveVorbisTagFromFile(AFilename, APreserveReplayGain);
        return;
    }
    // A WMA file loses every attribute, whatever the flags say.
    if (FileTypeFromName(AFilename) == aftWMA) {
        RemoveWMATagFromFile(AFilename);
        return;
    }
    if (FileTypeFromName(AFilename) == aftWAVE) {
        // A WAV file is changed only when AWAV is set; AID3v2 is passed along to the WAV writer.
        if (AWAV)
            DeleteWAVTagFromFile(AFilename, AID3v2);
        return;
    }
    // Any other type not listed above is returned from unchanged.
    if (!IsMPEGSideType(FileTypeFromName(AFilename)))
        return;
    TOSKAudioFile file(false, false, false);
    if (!file.LoadFromFile(AFilename))
        throw EOSKTagLibraryError(QString("Unable to open the file %1").arg(AFilename));
    // The flags are inverted into "keep" flags. Clearing only ID3v2 keeps ID3v1, Lyrics3v2 and
    // APEv2 and drops the leading ID3v2 tag.
    TMPEGTagWriter::RewriteKeepingTags(file, !AID3v2, !AID3v1, !ALyrics3, !AAPE2);
}

void TOSKAudioFile::ApplyID3AndLyricsTagsToMPEGFile(const QString& AFilename, const QString& AID3v2Cache,
                                                    const QString& ALyrics3Cache, const QString& AID3v1Cache)
{
    // The facade itself is passed as the loaded file, so its audio positions and tags decide what
    // is kept.
    TMPEGTagWriter::ApplyID3AndLyricsTags(*this, AFilename, AID3v2Cache, ALyrics3Cache, AID3v1Cache);
}

void TOSKAudioFile::WriteAPETagToFileFromID3v2Tag(const QString& AFilename, const QString& AID3v1CacheName,
                                                  const QString& AID3v2CacheName, const QString& AApeCacheName,
                                                  bool ACopyOriginalFields)
{
    // Passes the facade as the source of the override flag; the writer then loads its own copy of
    // the file.
    TMPEGTagWriter::WriteAPETagFromID3v2Tag(*this, AFilename, AID3v1CacheName, AID3v2CacheName, AApeCacheName,
                                            ACopyOriginalFields);
}

void TOSKAudioFile::ApplyCachedAPE2Tag(const QString& AFilename, const QString& ADI3v1CacheFile,
                                       const QString& ACacheFile)
{
    // The facade is the loaded file whose audio range and Lyrics3v2 and ID3v1 tags frame the
    // cached APEv2 tag.
    TMPEGTagWriter::ApplyCachedAPE2Tag(*this, AFilename, ADI3v1CacheFile, ACacheFile);
}
