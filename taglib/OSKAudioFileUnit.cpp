/*
 * Loads an audio file's stream properties and every tag format the file can carry into one object,
 * then answers each property by choosing among those tags in a fixed order per file type. The
 * ID3v2 tag serves as the hub that values are written into. Load resets all stream readers and
 * reads the leading ID3v2 tag, the stream properties and the container tags. It then reads the
 * trailing ID3v1, Lyrics3v2 and APEv2 tags from the end of the file backward. The Choose functions
 * take the first source that has a value. The remap and merge functions copy the chosen values
 * into the hub through Hub() before a cache save or rewrite writes it.
 */
#include "taglib/OSKAudioFileUnit.h"

#include "util/PrivateTempFolderUnit.h"


#include "taglib/id3v2/OSKAudioFileID3v2PropertyGetterUnit.h"
#include "taglib/containers/ogg/OggCommentPacketUnit.h"
#include "taglib/model/MusicBrainzNamesUnit.h"
#include "taglib/model/OSKSafeFileWriterUnit.h"
#include "taglib/model/OSKTagLibraryErrorUnit.h"
#include "taglib/model/TrackTotalUnit.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <utility>

namespace {

// A file opened for reading whose size is asked for once. The readers ask for the stream's size
// many times while a file loads, and each QFile::size() is a system call.
class TReadOnlyFile : public QFile
{
public:
    using QFile::QFile;
    // The size is taken once, right after opening. A file that grows or shrinks while it loads
    // keeps reporting that first size.
    bool OpenForReading()
    {
        if (!open(QIODevice::ReadOnly))
            return false;
        FSize = QFile::size();
        return true;
    }
    qint64 size() const override { return FSize; }

private:
    qint64 FSize = 0;
};

struct TExtensionType
{
    const char* Extension;
    TOSKAudioFileFileTypes Type;
};

// Extensions are stored upper-case with their dot, as FileTypeFromName compares them; each
// extension appears only once.
const TExtensionType ExtensionTypes[] = {
    {".MP3", aftMPEG},        {".MP2", aftMPEG},         {".MPC", aftMPEGPlus}, {".MP+", aftMPEGPlus},
    {".WMA", aftWMA},         {".APE", aftMonkey},       {".FLAC", aftFLAC},    {".FLA", aftFLAC},
    {".OGG", aftOGG},         {".ID32", aftID3v2Cache},  {".L3", aftLyrics3Cache}, {".M4B", aftM4A},
    {".MP4", aftM4A},         {".M4A", aftM4A},          {".M4P", aftM4A},      {".AAC", aftAAC},
    {".WAV", aftWAVE},        {".WAVE", aftWAVE},        {".WV", aftWavePack},  {".WVC", aftWavePack},
    {".OPUS", aftOpus},
};

// A date counts as empty only when all six parts are still -1, so a part set to 0 makes it
// non-empty here.
bool DateIsEmpty(const TOSKAudioFileDateRecord& ADate)
{
    return ADate.Year == -1 && ADate.Month == -1 && ADate.Day == -1 && ADate.Hours == -1 && ADate.Minutes == -1
           && ADate.Seconds == -1;
}

// Decides whether a source's integer is a value or that source's "none". For a pair part only -1
// is none, so 0 counts as given. For a positive value, anything not above 0 is none. For a
// non-zero value only 0 is none, so -1 counts as given.
bool IntegerGiven(int AValue, TOSKAudioFile::TIntegerKind AKind)
{
    switch (AKind) {
    case TOSKAudioFile::TIntegerKind::PairPart:
        return AValue != -1;
    case TOSKAudioFile::TIntegerKind::Positive:
        return AValue > 0;
    case TOSKAudioFile::TIntegerKind::NonZero:
        return AValue != 0;
    }
    // Reached only for a kind value outside the three cases.
    return false;
}

using TGetter = TOSKAudioFileAbstractPropertyGetter;

// Every text property with the name -info and the remapping use, and the tail steps it takes.
struct TTextProperty
{
    const char* Name;
    TOSKAudioFile::TTextSlot Slot;
    TOSKAudioFile::TTailRole Role;
};

// The order here is the order in which NonEmptyCanonicalProperties lists these names. A Role other
// than None lets ChooseText fall back to Lyrics3v2 and ID3v1 for that field.
const TTextProperty TextProperties[] = {
    {"PUID", &TGetter::GetPUID, TOSKAudioFile::TTailRole::None},
    {"ISRC", &TGetter::GetISRC, TOSKAudioFile::TTailRole::None},
    {"Title", &TGetter::GetTitle, TOSKAudioFile::TTailRole::Title},
    {"SubTitle", &TGetter::GetSubtitle, TOSKAudioFile::TTailRole::None},
    {"Artist", &TGetter::GetArtist, TOSKAudioFile::TTailRole::Artist},
    {"AlbumArtist", &TGetter::GetAlbumArtist, TOSKAudioFile::TTailRole::None},
    {"MultipleArtists", &TGetter::GetMultipleArtists, TOSKAudioFile::TTailRole::None},
    {"Album", &TGetter::GetAlbum, TOSKAudioFile::TTailRole::Album},
    {"Remix", &TGetter::GetRemix, TOSKAudioFile::TTailRole::None},
    {"Comment", &TGetter::GetComment, TOSKAudioFile::TTailRole::Comment},
    {"Genre", &TGetter::GetGenre, TOSKAudioFile::TTailRole::Genre},
    {"Lyrics", &TGetter::GetLyrics, TOSKAudioFile::TTailRole::Lyrics},
    {"AlbumArtistSortOrder", &TGetter::GetAlbumArtistSortOrder, TOSKAudioFile::TTailRole::None},
    {"InitialKey", &TGetter::GetInitialKey, TOSKAudioFile::TTailRole::None},
    {"AlbumSortOrder", &TGetter::GetAlbumSortOrder, TOSKAudioFile::TTailRole::None},
    {"ArtistSortOrder", &TGetter::GetArtistSortOrder, TOSKAudioFile::TTailRole::None},
    {"TitleSortOrder", &TGetter::GetTitleSortOrder, TOSKAudioFile::TTailRole::None},
    {"BandOrchestra", &TGetter::GetBandOrchestra, TOSKAudioFile::TTailRole::None},
    {"Biography", &TGetter::GetBiography, TOSKAudioFile::TTailRole::None},
    {"BPM", &TGetter::GetBPM, TOSKAudioFile::TTailRole::None},
    {"Composer", &TGetter::GetComposer, TOSKAudioFile::TTailRole::None},
    {"Conductor", &TGetter::GetConductor, TOSKAudioFile::TTailRole::None},
    {"EncodedBy", &TGetter::GetEncodedBy, TOSKAudioFile::TTailRole::None},
    {"Copyright", &TGetter::GetCopyright, TOSKAudioFile::TTailRole::None},
    {"Lyricist", &TGetter::GetLyricist, TOSKAudioFile::TTailRole::None},
    {"Mood", &TGetter::GetMood, TOSKAudioFile::TTailRole::None},
    {"OriginalFilename", &TGetter::GetOriginalFilename, TOSKAudioFile::TTailRole::None},
    {"Preference", &TGetter::GetPreference, TOSKAudioFile::TTailRole::None},
    {"Publisher", &TGetter::GetPublisher, TOSKAudioFile::TTailRole::None},
    {"Situation", &TGetter::GetSituation, TOSKAudioFile::TTailRole::None},
    {"Studio", &TGetter::GetStudio, TOSKAudioFile::TTailRole::None},
    {"Tempo", &TGetter::GetTempo, TOSKAudioFile::TTailRole::None},
    {"Media", &TGetter::GetMedia, TOSKAudioFile::TTailRole::None},
    {"SoftwareSettings", &TGetter::GetSoftwareSettings, TOSKAudioFile::TTailRole::None},
    {"OriginalTitle", &TGetter::GetOriginalTitle, TOSKAudioFile::TTailRole::None},
    {"OriginalArtist", &TGetter::GetOriginalArtist, TOSKAudioFile::TTailRole::None},
    {"ArtistURL", &TGetter::GetArtistURL, TOSKAudioFile::TTailRole::None},
    {"AudioFileURL", &TGetter::GetAudioFileURL, TOSKAudioFile::TTailRole::None},
    {"OriginalLyricist", &TGetter::GetOriginalLyricist, TOSKAudioFile::TTailRole::None},
    {"AlbumSubtitle", &TGetter::GetAlbumSubtitle, TOSKAudioFile::TTailRole::None},
    {"Language", &TGetter::GetLanguage, TOSKAudioFile::TTailRole::None},
    {"PartOfSeries", &TGetter::GetPartOfSeries, TOSKAudioFile::TTailRole::None},
    {"Subtracks", &TGetter::GetSubtracks, TOSKAudioFile::TTailRole::None},
    {"CatalogNumber", &TGetter::GetCatalogNumber, TOSKAudioFile::TTailRole::None},
    {"ContentGroupDescription", &TGetter::GetContentGroupDescription, TOSKAudioFile::TTailRole::None},
    {"CommercialURL", &TGetter::GetCommercialURL, TOSKAudioFile::TTailRole::None},
    {"RadioStationURL", &TGetter::GetRadioStationURL, TOSKAudioFile::TTailRole::None},
    {"PublisherURL", &TGetter::GetPublisherURL, TOSKAudioFile::TTailRole::None},
    {"TIPL", &TGetter::GetTIPL, TOSKAudioFile::TTailRole::None},
    {"TMCL", &TGetter::GetTMCL, TOSKAudioFile::TTailRole::None},
    {"Owner", &TGetter::GetOwner, TOSKAudioFile::TTailRole::None},
    {"ProducedNotice", &TGetter::GetProducedNotice, TOSKAudioFile::TTailRole::None},
    {"MusicBrainzRecordingID", &TGetter::GetMusicBrainzRecordingID, TOSKAudioFile::TTailRole::None},
    {"MusicBrainzAlbumID", &TGetter::GetMusicBrainzAlbumID, TOSKAudioFile::TTailRole::None},
    {"MusicBrainzArtistID", &TGetter::GetMusicBrainzArtistID, TOSKAudioFile::TTailRole::None},
    {"AcoustID_ID", &TGetter::GetAcoustID, TOSKAudioFile::TTailRole::None},
    {"AcoustID_Fingerprint", &TGetter::GetAcoustIDFingerprint, TOSKAudioFile::TTailRole::None},
    {"AlbumID", &TGetter::GetAlbumID, TOSKAudioFile::TTailRole::None},
};

} // namespace

TOSKAudioFile::TOSKAudioFile(bool AGiveAPE2Priority, bool AFastScanID3v2, bool ASaveTrueID3v24)
    : FGiveAPE2Priority(AGiveAPE2Priority), FFastScanID3v2(AFastScanID3v2), FSaveTrueID3v24(ASaveTrueID3v24)
{
    // Every rewrite starts from a loaded file, so the reader that checks it is in place by then.
    InstallRewriteReadBack();
    // Together, these two steps leave every reader and tag pointer set. GetTags, PresentTags and
    // the Choose functions dereference them without checks.
    ResetStreamObjects();
    CreateTags();
}

TOSKAudioFile::~TOSKAudioFile() = default;

void TOSKAudioFile::CreateTags()
{
    FID3v1Tag = std::make_unique<TOSKID3v1Tag>();
    FID3v2Tag = std::make_unique<TOSKAudioFileID3v2TagClass>();
    FAPEv2Tag = std::make_unique<TOSKAPEv2Tag>();
    FLyrics3Tag = std::make_unique<TOSKLyrics3v2Tag>();
    FVorbisTag = std::make_unique<TOSKAudioFileVorbisCommentTag>();
    FM4ATag = std::make_unique<TM4ATag>();
    FASFTag = std::make_unique<TOSKAudioFileASFTag>();
    FWAVTag = std::make_unique<TOSKWavTag>();
    // The ID3v2 modes take the ID3v2.4 choice from the constructor and always add compatible mode;
    // SetSaveInCompatibleMode can clear it later.
    TID3v2TagModes modes = FID3v2Tag->ID3v2TagModes();
    modes.setFlag(tmSaveID3v24, FSaveTrueID3v24);
    modes |= tmCompatible;
    FID3v2Tag->SetID3v2TagModes(modes);
}

// Fresh readers: none of them exists until a load finds its stream.
void TOSKAudioFile::ResetStreamObjects()
{
    FMPEGFile = std::make_unique<TOSKAudioFileMPEGFile>();
    FMPCFile = std::make_unique<TOSKAudioFileMPCFile>();
    FMonkeyFile = std::make_unique<TOSKAudioFileMonkeyFile>();
    FWavePackFile = std::make_unique<TOSKAudioFileWavePackFile>();
    FAACFile = std::make_unique<TOSKAACFile>();
    // The unknown-file reader is the one ReadProperties falls back to when the chosen reader finds
    // no stream.
    FUnknownFile = std::make_unique<TOSKAudioFileUnknownFile>();
    FFLACFile = std::make_unique<TOSKAudioFileFLACFile>();
    FOGGFile = std::make_unique<TOSKAudioFileOGGVorbisFile>();
    FOpusFile = std::make_unique<TOSKAudioFileOpusFile>();
    FM4AFile = std::make_unique<TM4AFile>();
    FWMAFile = std::make_unique<TOSKAudioFileWMAFile>();
    FWAVFile = std::make_unique<TOSKWAVFile>();
}

TOSKAudioFileFileTypes TOSKAudioFile::FileTypeFromName(const QString& AFilename)
{
    // Only the file name part is examined, so a dot in a folder name is never taken for an
    // extension: "a.b/track" gives aftUnknown.
    const QString name = QFileInfo(AFilename).fileName();
    const int dot = name.lastIndexOf('.');
    if (dot < 0)
        return aftUnknown;
    // The extension keeps its dot and is upper-cased, so "Song.flac" gives ".FLAC" and thus
    // aftFLAC. "archive.tar.mp3" uses only ".MP3".
    const QString extension = name.mid(dot).toUpper();
    for (const TExtensionType& entry : ExtensionTypes)
        if (extension == QLatin1String(entry.Extension))
            return entry.Type;
    return aftUnknown;
}

// Only these types get the ID3v2 tag read from offset 0 in Load. Monkey, WavePack, AAC, FLAC and
// WAV files read their ID3v2 tag in their own loaders instead.
bool TOSKAudioFile::SupportsID3v2(TOSKAudioFileFileTypes AType)
{
    return AType == aftMPEG || AType == aftID3v2Cache;
}

// Types whose files may end in an ID3v1 tag; LoadTrailingTags looks for one only in these.
bool TOSKAudioFile::SupportsID3v1(TOSKAudioFileFileTypes AType)
{
    return AType == aftMPEG || AType == aftFLAC || AType == aftMPEGPlus || AType == aftMonkey || AType == aftAAC
           || AType == aftWavePack;
}

// Types whose files may carry a trailing APEv2 tag, which LoadTrailingTags seeks before any ID3v1
// and Lyrics3v2 tags.
bool TOSKAudioFile::SupportsAPEv2(TOSKAudioFileFileTypes AType)
{
    return AType == aftMPEG || AType == aftMPEGPlus || AType == aftMonkey || AType == aftAAC || AType == aftWavePack;
}

// Types that may carry a Lyrics3v2 tag; Lyrics3v2 is also the only source ChooseText uses for the
// Lyrics3 cache type.
bool TOSKAudioFile::SupportsLyrics3v2(TOSKAudioFileFileTypes AType)
{
    return AType == aftMPEG || AType == aftLyrics3Cache;
}

// The type comes from the extension. LoadFromFileAs lets a caller force a type instead, and a
// forced type that differs from the extension keeps the load out of RememberLoadedStream.
bool TOSKAudioFile::LoadFromFile(const QString& AFilename, bool ASkipID3v1)
{
    return Load(AFilename, FileTypeFromName(AFilename), ASkipID3v1);
}

bool TOSKAudioFile::LoadFromFileAs(const QString& AFilename, TOSKAudioFileFileTypes AType)
{
    return Load(AFilename, AType, false);
}

bool TOSKAudioFile::Load(const QString& AFilename, TOSKAudioFileFileTypes AType, bool ASkipID3v1)
{
    // Only a missing file throws. A file that exists but cannot be opened returns false, after the
    // active name, type and readers have already been reset for it.
    if (!QFileInfo::exists(AFilename))
        throw EOSKTagLibraryError(QString("File not found (%1)").arg(AFilename));
    FActiveFilename = AFilename;
    FActiveFileType = AType;
    // The stream readers are replaced and the container tags emptied, so nothing from an earlier
    // load remains in them. The ID3v1, Lyrics3v2 and APEv2 tags are not touched here.
    ResetStreamObjects();
    FVorbisTag->SetExists(false);
    FM4ATag->Clear();
    FASFTag->Clear();
    FWAVTag->SetExists(false);
    TReadOnlyFile file(AFilename);
    if (!file.OpenForReading())
        return false;
    // This is the cached size from TReadOnlyFile; AudioEndPosition uses it when no ID3v1 tag
    // exists.
    FActiveFileSize = file.size();
    if (SupportsID3v2(FActiveFileType)) {
        FID3v2Tag->SetFastDecoding(FFastScanID3v2);
        FID3v2Tag->LoadFromStream(file, AFilename, 0, soBeginning);
    } else {
        FID3v2Tag->Clear();
    }
    // Stream properties are read before the trailing tags. The ID3v2 size read above gives MPEG,
    // Monkey and WavePack files their stream offset.
    LoadStreamProperties(file);
    LoadTrailingTags(file, ASkipID3v1);
    // The sizes are taken after every tag has been read, so RecalcualteBitrate sees the leading
    // tag and both kinds of trailing tag.
    const auto id3v2 = static_cast<uint32_t>(ID3v2Size());
    const auto apev2 = static_cast<uint32_t>(APEv2Size());
    const auto id3v1 = static_cast<uint32_t>(ID3v1Size());
    if (FActiveFileType == aftMPEGPlus && FMPCFile->Exists())
        FMPCFile->RecalcualteBitrate(id3v2, apev2, id3v1);
    if (FActiveFileType == aftMonkey && FMonkeyFile->Exists())
        FMonkeyFile->RecalcualteBitrate(id3v2, apev2, id3v1);
    // A lossless WavPack header gives the rate of the uncompressed audio; the list shows the
    // compressed audio's average.
    if (FActiveFileType == aftWavePack && FWavePackFile->Exists())
        FWavePackFile->RecalcualteBitrate(id3v2, apev2, id3v1);
    // RememberLoadedStream runs only after a plain load: the type the extension gives, ID3v1 read,
    // no fast ID3v2 scan and no APEv2 priority. Any other option skips it.
    if (AType == FileTypeFromName(AFilename) && !ASkipID3v1 && !FFastScanID3v2 && !FGiveAPE2Priority)
        RememberLoadedStream();
    return true;
}

// When the chosen reader finds no stream at AOffset, the stream is rewound and the unknown-file
// reader reads it from byte 0. ActiveFileClass returns that reader when no other has found a
// stream.
void TOSKAudioFile::ReadProperties(TOSKAbstractFile& AReader, QIODevice& AStream, qint64 AOffset)
{
    AReader.LoadFromStream(&AStream, FActiveFilename, AOffset);
    if (!AReader.Exists()) {
        AStream.seek(0);
        FUnknownFile->LoadFromStream(&AStream, FActiveFilename, 0);
    }
}

// A raw AAC file may start with an ID3v2 tag, as some taggers and recorders write it: the tag is
// read, and the stream properties come from the first ADTS frame after it.
void TOSKAudioFile::LoadAACTagAndStream(QIODevice& AStream)
{
    FID3v2Tag->SetFastDecoding(FFastScanID3v2);
    FID3v2Tag->LoadFromStream(AStream, FActiveFilename, 0, soBeginning);
    // The tag load moved the position, so the stream is rewound for ID3v2TagExists. That call
    // reports in leading the size where the ADTS search starts.
    AStream.seek(0);
    int leading = 0;
    // With no tag, leading is forced back to 0 whatever ID3v2TagExists left in it, so the stream
    // is read from the start.
    if (!TOSKAudioFileID3v2TagClass::ID3v2TagExists(AStream, leading))
        leading = 0;
    AStream.seek(leading);
    ReadProperties(*FAACFile, AStream, leading);
}

void TOSKAudioFile::LoadStreamProperties(QIODevice& AStream)
{
    // Every case starts from byte 0, because the ID3v2 load in Load may have left the position
    // anywhere.
    AStream.seek(0);
    switch (FActiveFileType) {
    case aftMPEG:
        // For MPEG the ID3v2 tag was already read in Load, so its size is the offset where the
        // frames start.
        ReadProperties(*FMPEGFile, AStream, ID3v2Size());
        break;
    case aftMPEGPlus: {
        // The leading ID3v2 tag only tells where the stream begins; the tag itself is not kept.
        int leading = 0;
        // The position is moved past a leading tag only when one is found; otherwise leading stays
        // 0 and so does the offset.
        if (TOSKAudioFileID3v2TagClass::ID3v2TagExists(AStream, leading))
            AStream.seek(leading);
        else
            AStream.seek(0);
        ReadProperties(*FMPCFile, AStream, leading);
        // Cleared once the offset is known, so an MPC file never offers a leading ID3v2 tag to the
        // Choose functions.
        FID3v2Tag->Clear();
        break;
    }
    case aftMonkey:
    case aftWavePack: {
        FID3v2Tag->SetFastDecoding(FFastScanID3v2);
        // SupportsID3v2 left this tag cleared in Load for Monkey and WavePack files, so it is read
        // here, and its size then gives the stream offset.
        FID3v2Tag->LoadFromStream(AStream, FActiveFilename, 0, soBeginning);
        AStream.seek(0);
        TOSKAbstractFile& reader = FActiveFileType == aftMonkey ? static_cast<TOSKAbstractFile&>(*FMonkeyFile)
                                                                : static_cast<TOSKAbstractFile&>(*FWavePackFile);
        ReadProperties(reader, AStream, ID3v2Size());
        break;
    }
    case aftAAC:
        LoadAACTagAndStream(AStream);
        break;
    case aftFLAC:
        LoadFLACTags(AStream);
        break;
    case aftWAVE:
        LoadWAVTags(AStream);
        break;
    case aftWMA:
        ReadProperties(*FWMAFile, AStream, 0);
        // A valid WMA header gives the tag from its attribute manager; otherwise the ASF tag
        // reader parses the stream itself from byte 0.
        if (FWMAFile->Valid())
            FASFTag->LoadFromAttributes(FWMAFile->WMAManager());
        else
            FASFTag->LoadFromStream(AStream, FActiveFilename, 0, soBeginning);
        break;
    case aftM4A:
        LoadM4ATags(AStream);
        break;
    case aftOGG:
        LoadOGGTags(AStream);
        break;
    case aftOpus:
        LoadOpusTags(AStream);
        break;
    default:
        break;
    }
}

// An ID3v2 tag in front only tells where "fLaC" is; the comments and pictures are read where the
// block walk found them.
void TOSKAudioFile::LoadFLACTags(QIODevice& AStream)
{
    int leading = 0;
    if (TOSKAudioFileID3v2TagClass::ID3v2TagExists(AStream, leading)) {
        // Only its presence and size count (a rewrite drops it); its frames are not kept.
        try {
            // A tag that fails to parse is ignored, because the size found by ID3v2TagExists is
            // enough to locate the FLAC stream.
            FID3v2Tag->LoadFromStream(AStream, FActiveFilename, 0, soBeginning);
        } catch (const EOSKTagLibraryError&) {
        }
        // Clear drops the frames and SetExists keeps the flag, so GetTags still reports the
        // leading tag.
        FID3v2Tag->Clear();
        FID3v2Tag->SetExists(true);
    } else {
        leading = 0;
    }
    AStream.seek(leading);
    ReadProperties(*FFLACFile, AStream, leading);
    // -1 means the block walk found no Vorbis comment block; the tag then stays non-existent, as
    // Load left it.
    if (FFLACFile->VorbisCommentsOffset() == -1)
        return;
    FVorbisTag->LoadFromBlock(AStream, FFLACFile->VorbisCommentsOffset(), FFLACFile->VorbisCommentsLength());
    // The vendor string of the comment block serves as the FLAC profile name.
    FFLACFile->SetProfileName(QString::fromLatin1(FVorbisTag->VendorName()));
    FVorbisTag->SetExists(true);
    if (FFLACFile->HasPictures())
        FVorbisTag->LoadPictures(AStream, FFLACFile->PictureOffsets());
}

// An ID3v2 tag in front only tells where the first page is. The comment packet is read as the
// pages carry it, also when it runs over several of them.
void TOSKAudioFile::LoadOGGTags(QIODevice& AStream)
{
    int leading = 0;
    if (!TOSKAudioFileID3v2TagClass::ID3v2TagExists(AStream, leading))
        leading = 0;
    AStream.seek(leading);
    ReadProperties(*FOGGFile, AStream, leading);
    // A negative offset means the reader found no comment packet, so the Vorbis tag stays
    // non-existent.
    if (FOGGFile->VorbisCommentsOffset() < 0)
        return;
    TOggCommentPacket::LoadTag(*FVorbisTag, FOGGFile->CommentPacket());
    // A damaged list is no tag; the stream's properties stay.
    if (FVorbisTag->IsErrorFile())
        return;
    // As for FLAC, the comment list's vendor string becomes the profile name, and only a list that
    // parsed cleanly marks the tag as existing.
    FOGGFile->SetProfileName(QString::fromLatin1(FVorbisTag->VendorName()));
    FVorbisTag->SetExists(true);
}

// As for Ogg Vorbis; the comment header is "OpusTags" and the list without a framing bit.
void TOSKAudioFile::LoadOpusTags(QIODevice& AStream)
{
    int leading = 0;
    if (!TOSKAudioFileID3v2TagClass::ID3v2TagExists(AStream, leading))
        leading = 0;
    AStream.seek(leading);
    ReadProperties(*FOpusFile, AStream, leading);
    // The Opus reader hands over the comment packet itself; an empty packet means none was found.
    if (FOpusFile->CommentPacket().isEmpty())
        return;
    TOggCommentPacket::LoadOpusTag(*FVorbisTag, FOpusFile->CommentPacket());
    if (FVorbisTag->IsErrorFile())
        return;
    FOpusFile->SetProfileName(QString::fromLatin1(FVorbisTag->VendorName()));
    FVorbisTag->SetExists(true);
}

// The tag of an MP4 file lies in moov/udta/meta; it is read from its header on.
void TOSKAudioFile::LoadM4ATags(QIODevice& AStream)
{
    ReadProperties(*FM4AFile, AStream, 0);
    // The +8 skips the meta atom's 8-byte header (size and type) to where its content starts.
    if (const TM4AAtom* meta = FM4AFile->ITunesMetaAtom())
        FM4ATag->LoadFromStream(AStream, FActiveFilename, meta->Offset() + 8, soBeginning);
    // The fallback search runs only when no tag was found and the reader marked the atom tree as
    // damaged. An intact tree without a tag is taken as having none.
    if (FM4ATag->Exists() || !FM4AFile->IsDamaged())
        return;
    // A damaged tree may hide an intact tag, as other readers find it; the damaged tree is
    // never written.
    for (const qint64 meta : FM4AFile->MetaAtomsInMovie(AStream)) {
        // The first meta atom that yields a tag wins; later atoms are not read.
        FM4ATag->LoadFromStream(AStream, FActiveFilename, meta + 8, soBeginning);
        if (FM4ATag->Exists())
            return;
    }
}

// The INFO list, and the ID3v2 chunk that other programs write.
void TOSKAudioFile::LoadWAVTags(QIODevice& AStream)
{
    ReadProperties(*FWAVFile, AStream, 0);
    // The WAV tag is emptied even when the file has no INFO list, so no values from an earlier
    // load remain.
    FWAVTag->Clear();
    // For the INFO list, a position of 0 means none, while the ID3 chunk below uses a negative
    // position for none.
    if (FWAVFile->InfoListPosition() != 0) {
        FWAVTag->SetLISTSize(FWAVFile->LISTSize());
        FWAVTag->LoadFromStream(AStream, FActiveFilename, FWAVFile->InfoListPosition(), soBeginning);
    }
    if (FWAVFile->ID3ChunkPosition() < 0)
        return;
    // A damaged ID3v2 chunk is no tag; the INFO list still answers.
    try {
        FID3v2Tag->SetFastDecoding(FFastScanID3v2);
        FID3v2Tag->LoadFromStream(AStream, FActiveFilename, FWAVFile->ID3ChunkPosition(), soBeginning);
    } catch (const EOSKTagLibraryError&) {
        // A parse failure leaves an empty ID3v2 tag, so the second source of WAVAndID3Chunk gives
        // nothing.
        FID3v2Tag->Clear();
    }
}

void TOSKAudioFile::LoadTrailingTags(QIODevice& AStream, bool ASkipID3v1)
{
    // tail counts the bytes already claimed at the file's end, so each tag is sought just before
    // the one found after it. For example, with an ID3v1 tag of TagSize bytes and a 300-byte
    // Lyrics3v2 tag, APEv2 is sought ending TagSize + 300 bytes before the end.
    qint64 tail = 0;
    // Skipping ID3v1 also leaves tail at 0, so Lyrics3v2 and APEv2 are then sought at the very end
    // of the file.
    if (SupportsID3v1(FActiveFileType) && !ASkipID3v1) {
        FID3v1Tag->LoadFromStream(AStream, FActiveFilename, -TOSKID3v1Tag::TagSize, soEnd);
        if (FID3v1Tag->Exists())
            tail = TOSKID3v1Tag::TagSize;
    }
    if (SupportsLyrics3v2(FActiveFileType)) {
        FLyrics3Tag->LoadFromStream(AStream, FActiveFilename, -tail, soEnd);
        if (FLyrics3Tag->Exists())
            tail += FLyrics3Tag->Size();
    }
    if (SupportsAPEv2(FActiveFileType))
        FAPEv2Tag->LoadFromStream(AStream, FActiveFilename, -tail, soEnd);
}

// The ID3v1, Lyrics3v2, APEv2 and Vorbis tags are replaced by new objects, which drops their
// contents. The ID3v2 tag is only cleared and keeps the same object.
void TOSKAudioFile::InvalidateTags(bool AID3v1, bool ALyrics3, bool AApe2, bool AVorbis, bool AID3v2)
{
    if (AID3v1)
        FID3v1Tag = std::make_unique<TOSKID3v1Tag>();
    if (ALyrics3)
        FLyrics3Tag = std::make_unique<TOSKLyrics3v2Tag>();
    if (AApe2)
        FAPEv2Tag = std::make_unique<TOSKAPEv2Tag>();
    if (AVorbis)
        FVorbisTag = std::make_unique<TOSKAudioFileVorbisCommentTag>();
    if (AID3v2)
        FID3v2Tag->Clear();
}

TContainedTags TOSKAudioFile::GetTags() const
{
    TContainedTags tags;
    tags.ID3v2 = FID3v2Tag->Exists();
    tags.ID3v1 = FID3v1Tag->Exists();
    tags.APEv2 = FAPEv2Tag->Exists();
    tags.Lyrics3v2 = FLyrics3Tag->Exists();
    tags.VorbisComments = FVorbisTag->Exists();
    // Unlike the others, the M4A, WMA and WAV flags come from the stream readers rather than the
    // tags, so they tell whether such a stream was found.
    tags.M4A = FM4AFile->Exists();
    tags.WMA = FWMAFile->Exists();
    tags.WAV = FWAVFile->Exists();
    return tags;
}

int TOSKAudioFile::PresentTags() const
{
    // The result is a bit set: 1 for ID3v1, 2 for ID3v2, 4 for Lyrics3v2 and 8 for APEv2, so an
    // MP3 with ID3v1 and ID3v2 tags gives 3.
    int bits = 0;
    if (FID3v1Tag->Exists())
        bits |= 1;
    // Vorbis types, M4A and WMA return here with their own values, so their other tags are not
    // added in.
    if (IsVorbisType())
        return bits ? 2 : 0;
    if (FActiveFileType == aftM4A)
        return FM4ATag->IsEmpty() ? 0 : 1;
    if (FActiveFileType == aftWMA)
        return FWMAFile->AnyTags() ? 1 : 0;
    if (FID3v2Tag->Exists())
        bits |= 2;
    if (FLyrics3Tag->Exists())
        bits |= 4;
    if (FAPEv2Tag->Exists())
        bits |= 8;
    return bits;
}

TOSKAbstractFile* TOSKAudioFile::ActiveFileClass() const
{
    // Load replaces every reader and each type case loads one typed reader, so after a load at
    // most one of these has found a stream. With none found, the unknown-file reader is returned.
    TOSKAbstractFile* const order[] = {FWAVFile.get(), FFLACFile.get(), FOGGFile.get(), FOpusFile.get(), FMonkeyFile.get(), FWavePackFile.get(),
                                       FM4AFile.get(),  FMPCFile.get(),  FMPEGFile.get(), FWMAFile.get(),   FAACFile.get()};
    for (TOSKAbstractFile* reader : order)
        if (reader->Exists())
            return reader;
    return FUnknownFile.get();
}

qint64 TOSKAudioFile::AudioStartPosition() const
{
    return FID3v2Tag->Exists() ? FID3v2Tag->Size() : 0;
}

qint64 TOSKAudioFile::AudioEndPosition() const
{
    // The end is the start of the earliest trailing tag: the ID3v1 offset, or the file size when
    // there is no ID3v1 tag.
    qint64 end = FID3v1Tag->Exists() ? FID3v1Tag->OffsetInStream() : FActiveFileSize;
    const bool ape = FAPEv2Tag->Exists();
    const bool lyrics = FLyrics3Tag->Exists();
    // With both tags present the smaller offset wins. For example, APEv2 at 9,000 and Lyrics3v2 at
    // 9,500 in a 10,000-byte file give 9,000.
    if (ape && lyrics)
        end = std::min<qint64>(FAPEv2Tag->OffsetInStream(), FLyrics3Tag->OffsetInStream());
    else if (ape)
        end = FAPEv2Tag->OffsetInStream();
    else if (lyrics)
        end = FLyrics3Tag->OffsetInStream();
    return end;
}

void TOSKAudioFile::SetForceSaveContentsFromID3v2(bool AValue)
{
    FForceSaveContentsFromID3v2 = AValue;
    // Whatever AValue is, the active type becomes MPEG, so from then on every Choose function
    // reads the hub and APEv2 as for an MP3 file.
    FActiveFileType = aftMPEG;
}

bool TOSKAudioFile::SaveInCompatibleMode() const
{
    return FID3v2Tag->ID3v2TagModes().testFlag(tmCompatible);
}

void TOSKAudioFile::SetSaveInCompatibleMode(bool AValue)
{
    TID3v2TagModes modes = FID3v2Tag->ID3v2TagModes();
    modes.setFlag(tmCompatible, AValue);
    FID3v2Tag->SetID3v2TagModes(modes);
}

bool TOSKAudioFile::NoAutoConversionID3v2() const
{
    return FID3v2Tag->ID3v2TagModes().testFlag(tmNoFrameConversion);
}

void TOSKAudioFile::SetNoAutoConversionID3v2(bool AValue)
{
    TID3v2TagModes modes = FID3v2Tag->ID3v2TagModes();
    modes.setFlag(tmNoFrameConversion, AValue);
    FID3v2Tag->SetID3v2TagModes(modes);
}

// --- Choosing among the formats ---

TOSKFormatPropertyGetters TOSKAudioFile::FormatGetters() const
{
    // Collects each format's property getter for the canonical-properties choosers used by Obscure
    // and CustomTagField, which pick by file type themselves.
    TOSKFormatPropertyGetters getters;
    getters.ID3v2 = FID3v2Tag->PropertyGetter();
    getters.APEv2 = FAPEv2Tag->PropertyGetter();
    getters.VorbisComments = FVorbisTag->PropertyGetter();
    getters.MP4 = FM4ATag->PropertyGetter();
    getters.ASF = FASFTag->PropertyGetter();
    getters.WAV = FWAVTag->PropertyGetter();
    return getters;
}

std::vector<TOSKAudioFileAbstractPropertyGetter*> TOSKAudioFile::HubAndAPEv2InOrder() const
{
    // With APEv2 priority the APEv2 tag is asked first and the ID3v2 hub second; otherwise the hub
    // comes first.
    if (FGiveAPE2Priority)
        return {FAPEv2Tag->PropertyGetter(), FID3v2Tag->PropertyGetter()};
    return {FID3v2Tag->PropertyGetter(), FAPEv2Tag->PropertyGetter()};
}

std::vector<TOSKAudioFileAbstractPropertyGetter*> TOSKAudioFile::WAVAndID3Chunk() const
{
    // The INFO list comes before the ID3v2 chunk, so an INFO value hides the ID3 chunk's value for
    // the same property.
    return {FWAVTag->PropertyGetter(), FID3v2Tag->PropertyGetter()};
}

QString TOSKAudioFile::ID3v1TailText(TTailRole ARole) const
{
    // Only the five roles that ID3v1 has a field for give text; Lyrics and None give nothing.
    if (!FID3v1Tag->Exists())
        return QString();
    switch (ARole) {
    case TTailRole::Title:
        return FID3v1Tag->TitleField().Content();
    case TTailRole::Artist:
        return FID3v1Tag->ArtistField().Content();
    case TTailRole::Album:
        return FID3v1Tag->AlbumField().Content();
    case TTailRole::Comment:
        return FID3v1Tag->CommentField().Content();
    case TTailRole::Genre:
        return FID3v1Tag->GenreField().Content();
    default:
        return QString();
    }
}

QString TOSKAudioFile::ChooseText(TTextSlot ASlot, TTailRole ARole) const
{
    std::vector<TOSKAudioFileAbstractPropertyGetter*> sources;
    // Lyrics3v2 can stand in for title, artist, album, comment and lyrics, and ID3v1 for every
    // role except None and Lyrics. The switch turns these fallbacks off for types that cannot
    // carry those tags.
    bool lyricsStep = ARole == TTailRole::Title || ARole == TTailRole::Artist || ARole == TTailRole::Album
                      || ARole == TTailRole::Comment || ARole == TTailRole::Lyrics;
    bool id3v1Step = ARole != TTailRole::None && ARole != TTailRole::Lyrics;
    switch (FActiveFileType) {
    case aftMPEG:
    case aftMonkey:
    case aftAAC:
    case aftWavePack:
        sources = HubAndAPEv2InOrder();
        break;
    case aftID3v2Cache:
        // An ID3v2 cache is also asked through the Vorbis and MP4 getters, after the hub and
        // APEv2.
        sources = HubAndAPEv2InOrder();
        sources.push_back(FVorbisTag->PropertyGetter());
        sources.push_back(FM4ATag->PropertyGetter());
        break;
    case aftM4A:
        sources = {FM4ATag->PropertyGetter()};
        lyricsStep = id3v1Step = false;
        break;
    case aftFLAC:
    case aftOGG:
    case aftOpus:
        sources = {FVorbisTag->PropertyGetter()};
        lyricsStep = id3v1Step = false;
        break;
    case aftMPEGPlus:
        sources = {FAPEv2Tag->PropertyGetter()};
        lyricsStep = false;
        break;
    case aftWMA:
        sources = {FASFTag->PropertyGetter()};
        lyricsStep = id3v1Step = false;
        break;
    case aftLyrics3Cache:
        sources = {FLyrics3Tag->PropertyGetter()};
        lyricsStep = id3v1Step = false;
        break;
    case aftWAVE:
        sources = WAVAndID3Chunk();
        lyricsStep = id3v1Step = false;
        break;
    default:
        // Unknown files, and the container formats whose tags are not read yet.
        return QString();
    }
    QString text;
    // Each source is asked only until one gives text with more than blanks. For example, a hub
    // title of "  " is passed over for an APEv2 title of "Song".
    for (TOSKAudioFileAbstractPropertyGetter* source : sources)
        if (text.trimmed().isEmpty())
            text = (source->*ASlot)();
    // Lyrics3v2 is asked only after every tag source gave blank text, and only when the file has
    // such a tag.
    if (text.trimmed().isEmpty() && lyricsStep && FLyrics3Tag->Exists())
        text = (FLyrics3Tag->PropertyGetter()->*ASlot)();
    if (text.trimmed().isEmpty() && id3v1Step)
        text = ID3v1TailText(ARole).trimmed(); // ID3v1 fields are padded to their width
    // Blanks and line breaks around a value are the source's and are carried; only a value
    // of nothing but blanks counts as none.
    return text.trimmed().isEmpty() ? QString() : text;
}

int TOSKAudioFile::ChooseInteger(TIntegerSlot ASlot, TIntegerKind AKind, bool AWithID3v1Track) const
{
    // The value returned when no source gives one: -1 for a pair part, 0 otherwise.
    const int none = AKind == TIntegerKind::PairPart ? -1 : 0;
    // Single-tag types return their tag's value as it stands, without the IntegerGiven check.
    if (IsVorbisType())
        return (FVorbisTag->PropertyGetter()->*ASlot)();
    if (FActiveFileType == aftM4A)
        return (FM4ATag->PropertyGetter()->*ASlot)();
    if (FActiveFileType == aftWMA)
        return (FASFTag->PropertyGetter()->*ASlot)();
    if (FActiveFileType == aftLyrics3Cache)
        return none;
    int value = none;
    // WAV files ask the INFO list, then the ID3 chunk. Every other type that reaches this point
    // asks the hub and APEv2 in priority order, and an ID3v2 cache also asks its Vorbis getter.
    std::vector<TOSKAudioFileAbstractPropertyGetter*> sources =
        FActiveFileType == aftWAVE ? WAVAndID3Chunk() : HubAndAPEv2InOrder();
    if (FActiveFileType == aftID3v2Cache)
        sources.push_back(FVorbisTag->PropertyGetter());
    for (TOSKAudioFileAbstractPropertyGetter* source : sources) {
        value = (source->*ASlot)();
        if (IntegerGiven(value, AKind))
            return value;
    }
    // The ID3v1 track is the last fallback and applies only when AWithID3v1Track is set; there a
    // track of 0 counts as none.
    if (AWithID3v1Track && FID3v1Tag->Exists() && FID3v1Tag->TrackField().Content() > 0)
        return FID3v1Tag->TrackField().Content();
    // When no source counted as given, this is the last source's value. For the Positive kind, a
    // last source giving -1 returns -1 rather than 0.
    return value;
}

TOSKAudioFileDateRecord TOSKAudioFile::ChooseDate(TDateSlot ASlot) const
{
    if (IsVorbisType())
        return (FVorbisTag->PropertyGetter()->*ASlot)();
    if (FActiveFileType == aftM4A)
        return (FM4ATag->PropertyGetter()->*ASlot)();
    if (FActiveFileType == aftWMA)
        return (FASFTag->PropertyGetter()->*ASlot)();
    // A Lyrics3v2 cache has no dates, so the record with every part at -1 is returned.
    if (FActiveFileType == aftLyrics3Cache)
        return {};
    std::vector<TOSKAudioFileAbstractPropertyGetter*> sources =
        FActiveFileType == aftWAVE ? WAVAndID3Chunk() : HubAndAPEv2InOrder();
    if (FActiveFileType == aftID3v2Cache)
        sources.push_back(FVorbisTag->PropertyGetter());
    for (TOSKAudioFileAbstractPropertyGetter* source : sources) {
        const TOSKAudioFileDateRecord date = (source->*ASlot)();
        // The first source with any part set wins as a whole. Parts are never combined across
        // sources, so a year-only hub date hides a full APEv2 date.
        if (!DateIsEmpty(date))
            return date;
    }
    return {};
}

QString TOSKAudioFile::Title() const { return ChooseText(&TGetter::GetTitle, TTailRole::Title); }
QString TOSKAudioFile::Artist() const { return ChooseText(&TGetter::GetArtist, TTailRole::Artist); }
QString TOSKAudioFile::Album() const { return ChooseText(&TGetter::GetAlbum, TTailRole::Album); }
QString TOSKAudioFile::Comment() const { return ChooseText(&TGetter::GetComment, TTailRole::Comment); }
QString TOSKAudioFile::Genre() const { return ChooseText(&TGetter::GetGenre, TTailRole::Genre); }
QString TOSKAudioFile::Lyrics() const { return ChooseText(&TGetter::GetLyrics, TTailRole::Lyrics); }

int TOSKAudioFile::CurrentTrack() const
{
    // Only the current track falls back to the ID3v1 track field.
    return ChooseInteger(&TGetter::GetCurrentTrack, TIntegerKind::PairPart, true);
}
namespace {

// A total without a number lives in the hub's user text TRACKTOTAL or DISCTOTAL (TTrackTotal).
QString TotalOnlyInHub(TID3v2TagIterator* AHub, bool ADisc)
{
    // FindTXXXFrame is asked only when the hub has user-text frames at all, and the frame's text
    // goes to TTrackTotal::TotalOr unparsed.
    const TOSKID3v2TXXXWXXXField* total = AHub->TXXXCount() > 0 ? AHub->FindTXXXFrame(TTrackTotal::NameOf(ADisc)) : nullptr;
    return total ? total->Content() : QString();
}

} // namespace

int TOSKAudioFile::TotalTrack() const
{
    // The chosen total and the hub's TRACKTOTAL text both go to TotalOr, so a total stored without
    // a current number can still be found.
    return TTrackTotal::TotalOr(ChooseInteger(&TGetter::GetTotalTrack, TIntegerKind::PairPart),
                                TotalOnlyInHub(ID3v2Iterator(), false));
}
int TOSKAudioFile::CurrentCD() const { return ChooseInteger(&TGetter::GetCurrentCD, TIntegerKind::PairPart); }
int TOSKAudioFile::TotalCD() const
{
    return TTrackTotal::TotalOr(ChooseInteger(&TGetter::GetTotalCD, TIntegerKind::PairPart),
                                TotalOnlyInHub(ID3v2Iterator(), true));
}

int TOSKAudioFile::Rating() const
{
    // The rating is chosen as Positive, so 0 counts as unset; RatingOnScale then converts the
    // chosen value.
    return TOSKAudioFileCanonicalProperties::RatingOnScale(ChooseInteger(&TGetter::GetRating, TIntegerKind::Positive));
}

int TOSKAudioFile::Obscure() const
{
    return TOSKAudioFileCanonicalProperties::ChooseObscure(FActiveFileType, FGiveAPE2Priority, FormatGetters());
}

QString TOSKAudioFile::CustomTagField(int ANumber) const
{
    // Blanks around the chosen custom field are dropped, unlike ChooseText, which keeps them.
    return TOSKAudioFileCanonicalProperties::ChooseCustomTagField(ANumber, FActiveFileType, FGiveAPE2Priority,
                                                                  FormatGetters())
        .trimmed();
}

TOSKAudioFileDateRecord TOSKAudioFile::OriginalRecordingDate() const
{
    return ChooseDate(&TGetter::GetOriginalRecordingDate);
}

TOSKAudioFileDateRecord TOSKAudioFile::RecordingDate() const
{
    TOSKAudioFileDateRecord date = ChooseDate(&TGetter::GetRecordingDate);
    // When no tag gives any date, the ID3v1 year is used, parsed from its digits. For example,
    // 1999 gives whatever GetDateItem makes of the text "1999".
    if (DateIsEmpty(date) && FID3v1Tag->Exists() && FID3v1Tag->YearField().Content() > 0)
        date = TOSKAudioFileHelper::GetDateItem(QString::number(FID3v1Tag->YearField().Content()));
    return date;
}

int TOSKAudioFile::ID3v1Year() const
{
    // ID3v1 holds only a year. It is taken from the recording date, or from the release date when
    // the recording date has no year above 0.
    const int recorded = RecordingDate().Year;
    return recorded > 0 ? recorded : ReleaseDate().Year;
}

QString TOSKAudioFile::HubRatingsText() const
{
    QStringList entries;
    TID3v2TagIterator* iterator = ID3v2Iterator();
    // Builds "email=rating" pairs joined by semicolons, one for each popularimeter that exists, in
    // frame order.
    for (int index = 0; index < iterator->POPMCount(); ++index) {
        const TOSKID3v2POPMField* frame = iterator->POPMItem(index);
        if (frame->Exists()) // a popularimeter rated 0 is not present
            entries << frame->Email() + "=" + QString::number(frame->Rating());
    }
    return entries.join(';');
}

TOSKFeaturedArtistRecord TOSKAudioFile::FeaturedArtist() const
{
    return TOSKAudioFileHelper::SplitFeaturedArtist(ChooseText(&TGetter::GetFeaturedArtist));
}

QList<QPair<QString, QString>> TOSKAudioFile::NonEmptyCanonicalProperties() const
{
    QList<QPair<QString, QString>> values;
    // Empty texts are left out and the rest go through ValuesAsOneText. Numbers count only above
    // 0, and dates only when they format to non-empty text.
    auto add = [&values](const QString& AName, const QString& AText) {
        if (!AText.isEmpty())
            values.append({AName, TOSKAudioFileHelper::ValuesAsOneText(AText)});
    };
    auto addNumber = [&add](const QString& AName, int AValue) {
        if (AValue > 0)
            add(AName, QString::number(AValue));
    };
    auto addDate = [&add](const QString& AName, const TOSKAudioFileDateRecord& ADate) {
        add(AName, TOSKAudioFileHelper::GetDateTimeStringForSave(ADate));
    };
    // The table fixes the order of the first entries; the numbers, custom fields, dates and
    // featured artist follow in the order below.
    for (const TTextProperty& property : TextProperties)
        add(property.Name, ChooseText(property.Slot, property.Role));
    addNumber("CurrentTrack", CurrentTrack());
    addNumber("TotalTrack", TotalTrack());
    addNumber("CurrentCD", CurrentCD());
    addNumber("TotalCD", TotalCD());
    addNumber("Rating", Rating());
    addNumber("Obscure", Obscure());
    addNumber("ReleaseType", ReleaseType());
    addNumber("Quality", Quality());
    for (int number = 1; number <= 5; ++number)
        add(QString("CustomTagField%1").arg(number), CustomTagField(number));
    addDate("RecordingDate", RecordingDate());
    addDate("OriginalRecordingDate", OriginalRecordingDate());
    addDate("TaggingTime", TaggingTime());
    addDate("ReleaseDate", ReleaseDate());
    add("FeaturedArtist", TOSKAudioFileHelper::CompactFeaturedArtistString(FeaturedArtist()));
    return values;
}

// --- The hub ---

void TOSKAudioFile::RelinkID3v2()
{
    // The hub calls that change the frame list end with this, so the iterator's field links are
    // refreshed after such a change.
    FID3v2Tag->ID3v2Iterator()->UpdateFieldLinks();
}

void TOSKAudioFile::AddTXXXItemToID3v2List(const QString& ADescription, const QString& AValue)
{
    // Unlike the integer overload below, this text overload does not relink afterwards.
    Hub().AddTXXXItemToID3v2List(ADescription, AValue);
}

void TOSKAudioFile::AddTXXXItemToID3v2List(const QString& ADescription, int AValue)
{
    Hub().AddTXXXItemToID3v2List(ADescription, AValue);
    RelinkID3v2();
}

void TOSKAudioFile::AddUFIDItemToID3v2List(const QString& AOwner, const QString& AValue)
{
    Hub().AddUFIDItemToID3v2List(AOwner, AValue);
}

void TOSKAudioFile::AddCOMMItemToID3v2List(const QString& ADescription, const QString& AValue)
{
    Hub().AddCOMMItemToID3v2List(ADescription, AValue);
}

void TOSKAudioFile::AddAPICItemToID3v2List(int AType, const QString& ADescription, const QString& AFilename,
                                           bool AAlwaysAdd)
{
    TID3v2TagIterator* iterator = FID3v2Tag->ID3v2Iterator();
    // With AAlwaysAdd the search is skipped and a new picture frame is always added. Otherwise a
    // frame with the same type and description gets the new picture in place, and the frame list
    // stays as it was.
    const int index = AAlwaysAdd ? -1 : iterator->FindAPICIndexByTypeAndDescription(AType, ADescription);
    if (index >= 0) {
        iterator->APICItem(index)->LoadPictureFromFile(AFilename);
        return;
    }
    auto picture = std::make_unique<TOSKID3v2AttachedPictureField>(static_cast<quint8>(AType), ADescription);
    picture->LoadPictureFromFile(AFilename);
    FID3v2Tag->AddTagItem(std::move(picture));
    RelinkID3v2();
}

void TOSKAudioFile::UpdatePCNT(qint64 AValue)
{
    // A missing ID3v2 tag is first filled from ID3v1, with overwriting, so the new tag also
    // carries the ID3v1 values.
    if (!FID3v2Tag->Exists())
        CopyID3v1ToID3v2(true);
    FID3v2Tag->SetPCNT(AValue);
}

void TOSKAudioFile::ClearComments(bool ANativeOnly)
{
    FID3v2Tag->ClearComments(ANativeOnly);
    FID3v2Tag->DeleteTXXXFrame("#Telvane Comment");
    RelinkID3v2();
}

void TOSKAudioFile::ClearPictures()
{
    FID3v2Tag->ClearPictures();
    RelinkID3v2();
}

void TOSKAudioFile::ClearTXXX()
{
    FID3v2Tag->ClearTXXX();
    RelinkID3v2();
}

void TOSKAudioFile::ClearPRIV()
{
    FID3v2Tag->ClearPRIV();
    RelinkID3v2();
}

void TOSKAudioFile::ClearPCNT()
{
    FID3v2Tag->ClearPCNT();
    // After the counter frames are cleared, a zero counter is set. Through UpdatePCNT, this also
    // fills a missing ID3v2 tag from ID3v1 first.
    UpdatePCNT(0);
    RelinkID3v2();
}

void TOSKAudioFile::ClearID3v1Comment()
{
    FID3v1Tag->SetContentByKey("Comment", QString());
}

void TOSKAudioFile::ClearID3v1Track()
{
    FID3v1Tag->SetContentByKeyAsInteger("Track", 0);
}

void TOSKAudioFile::CopyID3v1ToID3v2(bool AOverwrite, TOSKID3v1Tag* AID3Tag)
{
    // AID3Tag lets a caller copy from a separate ID3v1 tag, such as one loaded from a cache; null
    // means this file's own tag.
    TOSKID3v1Tag& source = AID3Tag ? *AID3Tag : *FID3v1Tag;
    TOSKAudioFileCanonicalProperties hub = Hub();
    TOSKAudioFileAbstractPropertyGetter& current = *FID3v2Tag->PropertyGetter();
    // Text fields copy only non-blank, trimmed ID3v1 text, and without AOverwrite only into an
    // empty hub field. For example, an ID3v1 title of "Song   " over an empty hub title sets
    // "Song".
    auto copyText = [AOverwrite](const QString& AValue, const QString& AExisting, auto ASetter) {
        const QString value = AValue.trimmed();
        if (!value.isEmpty() && (AOverwrite || AExisting.isEmpty()))
            ASetter(value);
    };
    copyText(source.TitleField().Content(), current.GetTitle(), [&](const QString& v) { hub.SetTitle(v); });
    copyText(source.ArtistField().Content(), current.GetArtist(), [&](const QString& v) { hub.SetArtist(v); });
    copyText(source.AlbumField().Content(), current.GetAlbum(), [&](const QString& v) { hub.SetAlbum(v); });
    copyText(source.CommentField().Content(), current.GetComment(), [&](const QString& v) { hub.SetComment(v); });
    copyText(source.GenreField().Content(), current.GetGenre(), [&](const QString& v) { hub.SetGenre(v); });
    const int year = source.YearField().Content();
    // A year of 0 still passes this check; only a negative year is skipped. Only the year part of
    // the hub date is replaced, so its month and day are kept.
    if (year >= 0 && (AOverwrite || current.GetRecordingDate().Year <= 0)) {
        TOSKAudioFileDateRecord date = current.GetRecordingDate();
        date.Year = year;
        hub.SetRecordingDate(date);
    }
    const int track = source.TrackField().Content();
    if (track >= 0 && (AOverwrite || current.GetCurrentTrack() <= 0))
        hub.SetCurrentTrack(track);
}

void TOSKAudioFile::CopyID3v2ToID3v1(bool AOverwrite)
{
    // The values come through the Choose functions, so on an MP3 they may come from APEv2,
    // Lyrics3v2 or the ID3v1 tag itself. A field is written only with AOverwrite or when it is
    // empty.
    auto copyText = [&](TOSKID3v1TextField& AField, const QString& AKey, const QString& AValue) {
        if (AOverwrite || AField.Content().isEmpty())
            FID3v1Tag->SetContentByKey(AKey, AValue);
    };
    copyText(FID3v1Tag->TitleField(), "Title", Title());
    copyText(FID3v1Tag->ArtistField(), "Artist", Artist());
    copyText(FID3v1Tag->AlbumField(), "Album", Album());
    copyText(FID3v1Tag->CommentField(), "Comment", Comment());
    copyText(FID3v1Tag->GenreField(), "Genre", Genre());
    // The year and the track count as empty at 0 or below.
    if (AOverwrite || FID3v1Tag->YearField().Content() <= 0)
        FID3v1Tag->SetContentByKeyAsInteger("Year", ID3v1Year());
    if (AOverwrite || FID3v1Tag->TrackField().Content() <= 0)
        FID3v1Tag->SetContentByKeyAsInteger("Track", CurrentTrack());
}

void TOSKAudioFile::MergeID3v1CacheFile(const QString& AFilename)
{
    QFile file(AFilename);
    if (!file.open(QIODevice::ReadOnly))
        return;
    TOSKID3v1Tag cache;
    // Only the first TagSize bytes of the cache file are parsed; a file without a tag there
    // changes nothing.
    cache.LoadFromBytes(file.read(TOSKID3v1Tag::TagSize), 0);
    if (!cache.Exists())
        return;
    TOSKAudioFileCanonicalProperties hub = Hub();
    // Each field is filled only when the choice over all tags is empty, so the cache never
    // overrides a value that some tag already has.
    if (Artist().isEmpty())
        hub.SetArtist(cache.ArtistField().Content().trimmed());
    if (Title().isEmpty())
        hub.SetTitle(cache.TitleField().Content().trimmed());
    if (Album().isEmpty())
        hub.SetAlbum(cache.AlbumField().Content().trimmed());
    if (Comment().isEmpty())
        hub.SetComment(cache.CommentField().Content().trimmed());
    if (Genre().isEmpty())
        hub.SetGenre(cache.GenreField().Content().trimmed());
    // The cache's year is set as a date with only its year given, and only when no source gives
    // any recording date.
    if (DateIsEmpty(ChooseDate(&TGetter::GetRecordingDate)) && cache.YearField().Content() > 0) {
        TOSKAudioFileDateRecord date;
        date.Year = cache.YearField().Content();
        hub.SetRecordingDate(date);
    }
    if (CurrentTrack() < 1 && cache.TrackField().Content() > 0)
        hub.SetCurrentTrack(cache.TrackField().Content());
}

QString TOSKAudioFile::GetFirstNativeComment() const
{
    TID3v2TagIterator* iterator = FID3v2Tag->ID3v2Iterator();
    for (int index = 0; index < iterator->COMMCount(); ++index) {
        const TOSKID3v2CommentField* comment = iterator->COMMItem(index);
        // The first comment marked native wins, with its CRLF line breaks turned into blanks.
        if (comment->IsNative())
            return QString(comment->Content()).replace("\r\n", " ");
    }
    return QString();
}

void TOSKAudioFile::RemapTagContentsToID3v2()
{
    // The values are read before anything is written, so that a property read through the hub
    // cannot see a value this remapping has just put there.
    struct TTextCopy
    {
        QString Value;
        void (TOSKAudioFileCanonicalProperties::*Setter)(const QString&);
    };
    TOSKAudioFileCanonicalProperties hub = Hub();
    using C = TOSKAudioFileCanonicalProperties;
    const std::vector<TTextCopy> texts = {
        {Text(&TGetter::GetISRC), &C::SetISRC},
        {Text(&TGetter::GetCatalogNumber), &C::SetCatalogNumber},
        {Album(), &C::SetAlbum},
        {Artist(), &C::SetArtist},
        {Title(), &C::SetTitle},
        {Comment(), &C::SetComment},
        {Genre(), &C::SetGenre},
        {Lyrics(), &C::SetLyrics},
        {Text(&TGetter::GetMultipleArtists), &C::SetMultipleArtists},
        {Text(&TGetter::GetSubtitle), &C::SetSubTitle},
        {Text(&TGetter::GetAlbumArtist), &C::SetAlbumArtist},
        {Text(&TGetter::GetRemix), &C::SetRemix},
        {Text(&TGetter::GetAlbumSortOrder), &C::SetAlbumSortOrder},
        {Text(&TGetter::GetArtistSortOrder), &C::SetArtistSortOrder},
        {Text(&TGetter::GetTitleSortOrder), &C::SetTitleSortOrder},
        {Text(&TGetter::GetBandOrchestra), &C::SetBandOrchestra},
        {Text(&TGetter::GetBiography), &C::SetBiography},
        {Text(&TGetter::GetBPM), &C::SetBPM},
        {Text(&TGetter::GetComposer), &C::SetComposer},
        {Text(&TGetter::GetConductor), &C::SetConductor},
        {Text(&TGetter::GetCopyright), &C::SetCopyright},
        {Text(&TGetter::GetEncodedBy), &C::SetEncodedBy},
        {Text(&TGetter::GetLyricist), &C::SetLyricist},
        {Text(&TGetter::GetMood), &C::SetMood},
        {Text(&TGetter::GetOriginalFilename), &C::SetOriginalFilename},
        {Text(&TGetter::GetPreference), &C::SetPreference},
        {Text(&TGetter::GetPublisher), &C::SetPublisher},
        {Text(&TGetter::GetSituation), &C::SetSituation},
        {Text(&TGetter::GetStudio), &C::SetStudio},
        {Text(&TGetter::GetTempo), &C::SetTempo},
        {Text(&TGetter::GetOriginalArtist), &C::SetOriginalArtist},
        {Text(&TGetter::GetOriginalTitle), &C::SetOriginalTitle},
        {Text(&TGetter::GetArtistURL), &C::SetArtistURL},
        {Text(&TGetter::GetAudioFileURL), &C::SetAudioFileURL},
        {Text(&TGetter::GetLanguage), &C::SetLanguage},
        {Text(&TGetter::GetOriginalLyricist), &C::SetOriginalLyricist},
        {Text(&TGetter::GetPartOfSeries), &C::SetPartOfSeries},
        {Text(&TGetter::GetSubtracks), &C::SetSubtracks},
        {Text(&TGetter::GetAlbumSubtitle), &C::SetAlbumSubtitle},
        {Text(&TGetter::GetAlbumID), &C::SetAlbumID},
        {Text(&TGetter::GetMedia), &C::SetMedia},
        // A WAV file's ISFT names the program that wrote the file (every ffmpeg or sox output has
        // one); the result is written by another, so it is no tag to carry.
        {FActiveFileType == aftWAVE ? QString() : Text(&TGetter::GetSoftwareSettings), &C::SetSoftwareSettings},
        {Text(&TGetter::GetCommercialURL), &C::SetCommercialURL},
        {Text(&TGetter::GetContentGroupDescription), &C::SetContentGroupDescription},
        {Text(&TGetter::GetOwner), &C::SetOwner},
        {Text(&TGetter::GetProducedNotice), &C::SetProducedNotice},
        {Text(&TGetter::GetPublisherURL), &C::SetPublisherURL},
        {Text(&TGetter::GetRadioStationURL), &C::SetRadioStationURL},
        {Text(&TGetter::GetTMCL), &C::SetTMCL},
        {Text(&TGetter::GetTIPL), &C::SetTIPL},
        {Text(&TGetter::GetAlbumArtistSortOrder), &C::SetAlbumArtistSortOrder},
        {Text(&TGetter::GetPUID), &C::SetPUID},
    };
    const TOSKAudioFileDateRecord originalRecording = OriginalRecordingDate();
    const TOSKAudioFileDateRecord recording = RecordingDate();
    const TOSKAudioFileDateRecord tagging = TaggingTime();
    // The release date comes from ChooseDate directly, while the recording date comes through
    // RecordingDate, which adds the ID3v1-year fallback.
    const TOSKAudioFileDateRecord release = ChooseDate(&TGetter::GetReleaseDate);
    const int currentTrack = CurrentTrack(), totalTrack = TotalTrack();
    const int currentCD = CurrentCD(), totalCD = TotalCD();
    const int rating = Rating(), releaseType = ReleaseType(), quality = Quality(), obscure = Obscure();
    QStringList custom;
    for (int number = 1; number <= 5; ++number)
        custom << CustomTagField(number);

    // Empty values are passed to their setters as well; none is skipped.
    for (const TTextCopy& copy : texts)
        (hub.*copy.Setter)(copy.Value);
    hub.SetOriginalRecordingDate(originalRecording);
    hub.SetRecordingDate(recording);
    hub.SetTaggingTime(tagging);
    hub.SetReleaseDate(release);
    hub.SetCurrentTrack(currentTrack);
    hub.SetTotalTrack(totalTrack);
    hub.SetCurrentCD(currentCD);
    hub.SetTotalCD(totalCD);
    hub.SetRating(rating);
    hub.SetReleaseType(releaseType);
    hub.SetQuality(quality);
    hub.SetObscure(obscure);
    for (int number = 1; number <= 5; ++number)
        hub.SetCustomTagField(number, custom[number - 1]);
    RelinkID3v2();
}

void TOSKAudioFile::MergeTrailingTagsIntoHub()
{
    // Fills only the hub fields that are empty, using the values the Choose functions pick, so
    // values from the other tags reach the hub without overriding it.
    TOSKAudioFileAbstractPropertyGetter& hub = *FID3v2Tag->PropertyGetter();
    TOSKAudioFileCanonicalProperties setters = Hub();
    struct TTextMerge
    {
        QString Hub;
        QString Chosen;
        void (TOSKAudioFileCanonicalProperties::*Setter)(const QString&);
    };
    using C = TOSKAudioFileCanonicalProperties;
    // The values are taken before any is set: the choice asks the hub first.
    const TTextMerge texts[] = {{hub.GetTitle(), Title(), &C::SetTitle},       {hub.GetArtist(), Artist(), &C::SetArtist},
                                {hub.GetAlbum(), Album(), &C::SetAlbum},       {hub.GetComment(), Comment(), &C::SetComment},
                                {hub.GetGenre(), Genre(), &C::SetGenre},       {hub.GetLyrics(), Lyrics(), &C::SetLyrics}};
    // The hub's own values and the chosen ones are both read here, before any setter runs.
    const int hubTrack = hub.GetCurrentTrack(), track = CurrentTrack();
    const bool hubHasDate = !DateIsEmpty(hub.GetRecordingDate());
    const TOSKAudioFileDateRecord date = RecordingDate();
    for (const TTextMerge& text : texts)
        if (text.Hub.trimmed().isEmpty() && !text.Chosen.isEmpty())
            (setters.*text.Setter)(text.Chosen);
    // The track counts as missing at 0 or below, and the date when all its parts are -1.
    if (hubTrack <= 0 && track > 0)
        setters.SetCurrentTrack(track);
    if (!hubHasDate && !DateIsEmpty(date))
        setters.SetRecordingDate(date);
    RelinkID3v2();
}

void TOSKAudioFile::MergePlainCommentIntoHub()
{
    TOSKAudioFileAbstractPropertyGetter& hub = *FID3v2Tag->PropertyGetter();
    if (!hub.GetComment().trimmed().isEmpty())
        return;
    TID3v2TagIterator* iterator = FID3v2Tag->ID3v2Iterator();
    for (int index = 0; index < iterator->COMMCount(); ++index) {
        const TOSKID3v2CommentField* comment = iterator->COMMItem(index);
        // When the hub comment is blank, the first native comment frame with no description and
        // some text becomes the hub comment; frames with a description are left alone.
        if (comment->IsNative() && comment->Description().isEmpty() && !comment->Content().trimmed().isEmpty()) {
            Hub().SetComment(comment->Content());
            RelinkID3v2();
            return;
        }
    }
}

void TOSKAudioFile::AddRemappedPicture(int AType, const QString& ADescription, const QString& APictureFile)
{
    // An empty picture file name adds nothing.
    if (APictureFile.isEmpty())
        return;
    AddAPICItemToID3v2List(AType, ADescription, APictureFile);
    // The picture file is a temporary export and is deleted once the frame has loaded it.
    QFile::remove(APictureFile);
}

void TOSKAudioFile::RemapAPEPicturesToID3v2()
{
    const QString folder = TPrivateTempFolder::Path();
    const TAPEv2TagIterator* images = FAPEv2Tag->APEv2Iterator();
    for (int index = 0; index < images->APICCount(); ++index) {
        const TOSKAPE2ImageField* image = images->APICItems(index);
        // Each APEv2 image is saved as a file in the private temp folder and added again from
        // there. Only the low byte of its picture type is kept, because the ID3v2 picture type is
        // a single byte.
        AddRemappedPicture(image->PictureType() & 0xFF, image->ImageDescription(),
                           image->SavePictureToFilename(folder, index, false, true, "te_"));
    }
}

void TOSKAudioFile::RemapAPERatingsToID3v2()
{
    const TAPEv2TagIterator* ratings = FAPEv2Tag->APEv2Iterator();
    for (int index = 0; index < ratings->RatingCount(); ++index) {
        const TAPERating& rating = ratings->Ratings(index);
        // A rating without an e-mail is filed under "Default". When a popularimeter already exists
        // under that name, the APEv2 rating is skipped and the existing frame kept.
        const QString name = rating.EMail.isEmpty() ? QString("Default") : rating.EMail;
        if (FID3v2Tag->ID3v2Iterator()->FindPOPMFrame(name))
            continue;
        // Only the low byte of the rating fits the popularimeter's one-byte rating, so 300 becomes
        // 44.
        FID3v2Tag->AddTagItem(std::make_unique<TOSKID3v2POPMField>(name, static_cast<quint8>(rating.Rating & 0xFF)));
        RelinkID3v2();
    }
}

void TOSKAudioFile::RemapAPEItemsToID3v2()
{
    // The keys the APEv2 property reader takes; their values reach the hub through the
    // canonical properties.
    static const QSet<QString> readKeys = [] {
        QSet<QString> keys;
        for (const char* key :
             {"ALBUM ARTIST", "ALBUM", "ARTIST", "BPM", "BIBLIOGRAPHY", "CATALOG", "COMMENT", "COMPOSER", "CONDUCTOR",
              "COPYRIGHT", "DISC", "ENCODEDBY", "GENRE", "ISRC", "INITIALKEY", "LANGUAGE", "LYRICS", "MM/BPM", "MOOD",
              "MUSICIP_PUID", "PUBLISHER", "RECORD DATE", "RECORD LOCATION", "SUBTITLE", "TITLE", "TRACK", "WM/BPM",
              "YEAR", "K2_RATING"})
            keys.insert(QString::fromLatin1(key));
        return keys;
    }();
    TOSKAudioFileCanonicalProperties hub = Hub();
    const TOSKTagFieldList& items = FAPEv2Tag->TagList();
    for (int index = 0; index < items.Count(); ++index) {
        const auto* item = dynamic_cast<const TOSKAPE2TextField*>(items.Items(index));
        // Only non-empty text items are moved; pictures and non-text fields are skipped.
        if (!item || item->IsImage() || item->Content().isEmpty())
            continue;
        const QString key = QString::fromUtf8(item->Key());
        // Keys are compared upper-cased, but the original key is kept as the user-text
        // description.
        const QString upper = key.toUpper();
        const QString& value = item->Content();
        // The MusicBrainz and AcoustID keys go to their own hub setters, and other MusicBrainz
        // keys that have a hub name are added under that name. Keys the canonical properties
        // already carry, and K2_, REPLAYGAIN_ and MP3GAIN_ keys, are skipped. Every other key
        // becomes a user-text frame under its own spelling.
        if (upper == "MUSICBRAINZ_TRACKID")
            hub.SetMusicBrainzRecordingID(value);
        else if (upper == "MUSICBRAINZ_ARTISTID")
            hub.SetMusicBrainzArtistID(value);
        else if (upper == "MUSICBRAINZ_ALBUMID")
            hub.SetMusicBrainzAlbumID(value);
        else if (upper == "ACOUSTID_ID")
            hub.SetAcoustID_ID(value);
        else if (upper == "ACOUSTID_FINGERPRINT")
            hub.SetAcoustID_Fingerprint(value);
        else if (const QString musicBrainz = TMusicBrainzNames::HubName(key); !musicBrainz.isEmpty())
            hub.AddTXXXItemToID3v2List(musicBrainz, value);
        else if (!upper.startsWith("K2_") && !upper.startsWith("REPLAYGAIN_") && !upper.startsWith("MP3GAIN_")
                 && !readKeys.contains(upper))
            hub.AddTXXXItemToID3v2List(key, value);
    }
    RelinkID3v2();
}

// --- ReplayGain ---
// The ReplayGain operations live in taglib/ReplayGainValuesUnit.cpp.

// --- Caches ---

void TOSKAudioFile::SaveID3v2Cache(QIODevice& AStream)
{
    AStream.write(FID3v2Tag->SaveToBytes());
}

void TOSKAudioFile::SaveID3v2CacheAsFile(const QString& AFilename, bool AForce)
{
    const QByteArray image = FID3v2Tag->SaveToBytes();
    TOSKSafeFileWriter::WriteFile(AFilename, image);
    // The file is written first and then removed, unless AForce is set, when the tag is only a
    // header or an empty tag was written. An empty cache therefore leaves no file.
    if (!AForce && (image.size() == TInternalID3v2TagHeader::HeaderSize || FID3v2Tag->EmptyTagWritten()))
        QFile::remove(AFilename);
}

void TOSKAudioFile::SaveID3v1Cache(QIODevice& AStream)
{
    AStream.write(FID3v1Tag->SaveToBytes());
}

void TOSKAudioFile::SaveID3v1CacheAsFile(const QString& AFilename, bool AUseCustomData, bool AForceEmptyYear)
{
    // Without AUseCustomData, the ID3v1 fields are first set from the hub texts, with the year and
    // track chosen across tags; AForceEmptyYear passes -1 as the year.
    if (!AUseCustomData) {
        TOSKAudioFileAbstractPropertyGetter& hub = *FID3v2Tag->PropertyGetter();
        FID3v1Tag->SetContentByKey("Title", hub.GetTitle());
        FID3v1Tag->SetContentByKey("Artist", hub.GetArtist());
        FID3v1Tag->SetContentByKey("Album", hub.GetAlbum());
        FID3v1Tag->SetContentByKey("Comment", hub.GetComment());
        FID3v1Tag->SetContentByKeyAsInteger("Year", AForceEmptyYear ? -1 : ID3v1Year());
        FID3v1Tag->SetContentByKeyAsInteger("Track", CurrentTrack());
        FID3v1Tag->SetContentByKey("Genre", hub.GetGenre());
    }
    TOSKSafeFileWriter::WriteFile(AFilename, FID3v1Tag->SaveToBytes());
}

void TOSKAudioFile::SaveLyrics3v2Cache(QIODevice& AStream)
{
    AStream.write(FLyrics3Tag->SaveToBytes());
}

void TOSKAudioFile::SaveLyrics3v2CacheAsFile(const QString& AFilename)
{
    // Lyrics3v2 is filled from the hub before saving, unlike the stream save above, which writes
    // the tag as it is.
    FLyrics3Tag->FillFromProperties(*FID3v2Tag->PropertyGetter());
    TOSKSafeFileWriter::WriteFile(AFilename, FLyrics3Tag->SaveToBytes());
}

void TOSKAudioFile::SaveAPE2Cache(QIODevice& AStream)
{
    AStream.write(FAPEv2Tag->SaveToBytes());
}

void TOSKAudioFile::SaveAPE2CacheAsFile(const QString& AFilename)
{
    TOSKSafeFileWriter::WriteFile(AFilename, FAPEv2Tag->SaveToBytes());
}
