#pragma once

#include "taglib/ape/OSKAudioFileAPEv2TagUnit.h"
#include "taglib/model/OSKAudioFileAbstractTypesUnit.h"
#include "taglib/model/OSKAudioFileCanonicalPropertiesUnit.h"
#include "taglib/model/OSKAudioFileHelperUnit.h"
#include "taglib/id3v1/OSKAudioFileID3v1TagUnit.h"
#include "taglib/id3v2/OSKAudioFileID3v2TagUnit.h"
#include "taglib/lyrics3/OSKAudioFileLyrics3v2TagUnit.h"
#include "taglib/containers/streams/OSKAACFileUnit.h"
#include "taglib/containers/streams/OSKAbstractFileUnit.h"
#include "taglib/containers/flac/OSKAudioFileFLACFileUnit.h"
#include "taglib/containers/ogg/OSKAudioFileOGGVorbisFileUnit.h"
#include "taglib/containers/ogg/OSKAudioFileOpusFileUnit.h"
#include "taglib/containers/streams/OSKAudioFileMPCFileUnit.h"
#include "taglib/containers/streams/OSKAudioFileMPEGFileUnit.h"
#include "taglib/containers/streams/OSKAudioFileMonkeyFileUnit.h"
#include "taglib/containers/streams/OSKAudioFileUnknownFileUnit.h"
#include "taglib/containers/vorbis/OSKAudioFileVorbisCommentTagUnit.h"
#include "taglib/containers/streams/OSKAudioFileWavePackFileUnit.h"
#include "taglib/containers/mp4/OSKM4AFileUnit.h"
#include "taglib/containers/mp4/OSKM4ATagUnit.h"
#include "taglib/containers/asf/OSKAudioFileASFTagUnit.h"
#include "taglib/containers/asf/OSKAudioFileWMAFileUnit.h"
#include "taglib/containers/wav/OSKWAVFileUnit.h"
#include "taglib/containers/wav/OSKWavTagUnit.h"

#include <QIODevice>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

// The one object through which the rest of the system reads and writes a file's tags. It decides
// a file's type from its name, loads the stream properties and every tag the file carries in a
// fixed order, tells where the tags lie, answers the canonical properties by choosing among the
// formats, keeps the ID3v2 tag as the hub into which other formats are mapped, and writes the tag
// caches that a conversion carries from source to result.
//
// FLAC and Ogg files load their Vorbis comments and pictures, MP4 files their iTunes-style tag,
// WMA files their ASF attributes, WAV files their INFO list (and an ID3v2 chunk).
class TOSKAudioFile
{
public:
    // "Create".
    TOSKAudioFile(bool AGiveAPE2Priority = false, bool AFastScanID3v2 = false, bool ASaveTrueID3v24 = false);
    ~TOSKAudioFile();

    TOSKAudioFile(const TOSKAudioFile&) = delete;
    TOSKAudioFile& operator=(const TOSKAudioFile&) = delete;

    // The type a file name's extension gives (compared in upper case).
    static TOSKAudioFileFileTypes FileTypeFromName(const QString& AFilename);
    static bool SupportsID3v2(TOSKAudioFileFileTypes AType);
    static bool SupportsID3v1(TOSKAudioFileFileTypes AType);
    static bool SupportsAPEv2(TOSKAudioFileFileTypes AType);
    static bool SupportsLyrics3v2(TOSKAudioFileFileTypes AType);

    // Reads the stream properties and the tags. Raises "File not found (%s)" for a missing file;
    // false when the file cannot be opened.
    bool LoadFromFile(const QString& AFilename, bool ASkipID3v1 = false);
    // The same for a file whose name does not tell its type (a rewrite's new file under its
    // temporary name): it is read as AType.
    bool LoadFromFileAs(const QString& AFilename, TOSKAudioFileFileTypes AType);
    // Installs the check that reads every rewrite's new file back before it replaces the old one
    // (TOSKRewriteReadBack); defined in taglib/RewriteReadBackReaderUnit.cpp, which uses this class.
    static void InstallRewriteReadBack();
    // Records this load's stream for the read-back of a later rewrite of the same file; defined
    // beside InstallRewriteReadBack.
    void RememberLoadedStream() const;
    // Forgets the named tags (nothing on disc changes).
    void InvalidateTags(bool AID3v1, bool ALyrics3, bool AApe2, bool AVorbis, bool AID3v2);

    TContainedTags GetTags() const;
    int PresentTags() const;
    TOSKAbstractFile* ActiveFileClass() const;

    // Where the audio lies between the leading and the trailing tags.
    qint64 AudioStartPosition() const;
    qint64 AudioEndPosition() const;
    qint64 AudioDataSize() const { return AudioEndPosition() - AudioStartPosition(); }
    qint64 ID3v2Offset() const { return FID3v2Tag->OffsetInStream(); }
    qint64 ID3v1Offset() const { return FID3v1Tag->OffsetInStream(); }
    qint64 Lyrics3v2Offset() const { return FLyrics3Tag->OffsetInStream(); }
    qint64 APEv2Offset() const { return FAPEv2Tag->OffsetInStream(); }
    int ID3v2Size() const { return FID3v2Tag->Exists() ? FID3v2Tag->Size() : 0; }
    int ID3v1Size() const { return FID3v1Tag->Exists() ? FID3v1Tag->Size() : 0; }
    int Lyrics3v2Size() const { return FLyrics3Tag->Exists() ? FLyrics3Tag->Size() : 0; }
    int APEv2Size() const { return FAPEv2Tag->Exists() ? FAPEv2Tag->Size() : 0; }
    bool BadAPETag() const { return FAPEv2Tag->BadHeader(); }
    QString ID3v2TagVersion() const { return FID3v2Tag->Version(); }
    quint32 ID3v2PCNT() const { return FID3v2Tag->PCNTValue(); }
    bool OldFeaturedArtistConverted() const { return FID3v2Tag->FeaturedArtistConverted(); }
    bool IsUnknownFile() const { return FActiveFileType == aftUnknown; }

    const QString& ActiveFilename() const { return FActiveFilename; }
    TOSKAudioFileFileTypes ActiveFileType() const { return FActiveFileType; }
    bool OverrideReadOnly() const { return FOverrideReadOnly; }
    void SetOverrideReadOnly(bool AValue) { FOverrideReadOnly = AValue; }
    // What the last tag writes of this object had to leave out (a picture the format cannot
    // hold), one text each; the rest of the tags was written.
    const QStringList& TagWriteOmissions() const { return FTagWriteOmissions; }
    void AddTagWriteOmission(const QString& AText) { FTagWriteOmissions << AText; }
    bool GiveAPE2Priority() const { return FGiveAPE2Priority; }
    bool FastScanID3v2() const { return FFastScanID3v2; }
    bool ForceSaveContentsFromID3v2() const { return FForceSaveContentsFromID3v2; }
    void SetForceSaveContentsFromID3v2(bool AValue);
    bool SaveInCompatibleMode() const;
    void SetSaveInCompatibleMode(bool AValue);
    quint32 PaddingSize() const { return FID3v2Tag->PaddingSize(); }
    void SetPaddingSize(quint32 AValue) { FID3v2Tag->SetPaddingSize(AValue); }
    bool NoAutoConversionID3v2() const;
    void SetNoAutoConversionID3v2(bool AValue);

    TOSKAudioFileID3v2TagClass& ID3v2Tag() const { return *FID3v2Tag; }
    TOSKID3v1Tag& ID3v1Tag() const { return *FID3v1Tag; }
    TOSKAPEv2Tag& APEv2Tag() const { return *FAPEv2Tag; }
    TOSKLyrics3v2Tag& Lyrics3v2Tag() const { return *FLyrics3Tag; }
    TID3v2TagIterator* ID3v2Iterator() const { return FID3v2Tag->ID3v2Iterator(); }
    TAbstractTagIterator* ID3v1Iterator() const { return FID3v1Tag->TagIterator(); }
    TAPEv2TagIterator* APEv2Iterator() const { return FAPEv2Tag->APEv2Iterator(); }
    TAbstractTagIterator* Lyrics3v2Iterator() const { return FLyrics3Tag->TagIterator(); }
    TOSKAudioFileVorbisCommentTag& VorbisCommentTag() const { return *FVorbisTag; }
    TVorbisCommentTagIterator* VorbisCommentIterator() const { return FVorbisTag->VorbisIterator(); }
    const TOSKAudioFileFLACFile& FLACFile() const { return *FFLACFile; }
    const TOSKAudioFileOGGVorbisFile& OGGFile() const { return *FOGGFile; }
    const TOSKAudioFileOpusFile& OpusFile() const { return *FOpusFile; }
    const TM4AFile& M4AFile() const { return *FM4AFile; }
    TM4ATag& M4ATag() const { return *FM4ATag; }
    TM4ATagIterator* M4AIterator() const { return FM4ATag->M4AIterator(); }
    TOSKAudioFileASFTag& ASFTag() const { return *FASFTag; }
    TWMATagIterator* ASFIterator() const { return FASFTag->WMAIterator(); }
    const TOSKAudioFileWMAFile& WMAFile() const { return *FWMAFile; }
    TOSKWAVFile& WAVFile() const { return *FWAVFile; }
    TOSKWavTag& WAVTag() const { return *FWAVTag; }
    TAbstractTagIterator* WAVEIterator() const { return FWAVTag->TagIterator(); }

    // --- Canonical properties, read by choosing among the formats ---
    using TTextSlot = QString (TOSKAudioFileAbstractPropertyGetter::*)();
    using TIntegerSlot = int (TOSKAudioFileAbstractPropertyGetter::*)();
    using TDateSlot = TOSKAudioFileDateRecord (TOSKAudioFileAbstractPropertyGetter::*)();
    // The few text properties that the plain tags at the end of a file (Lyrics3v2 for Title,
    // Artist, Album, Comment and Lyrics; ID3v1 for Title, Artist, Album, Comment and Genre) may
    // answer when the richer tags have nothing.
    enum class TTailRole { None, Title, Artist, Album, Comment, Genre, Lyrics };
    // How an integer property tells "not given" (and so moves on to the next format).
    enum class TIntegerKind { PairPart, Positive, NonZero };

    QString ChooseText(TTextSlot ASlot, TTailRole ARole = TTailRole::None) const;
    int ChooseInteger(TIntegerSlot ASlot, TIntegerKind AKind, bool AWithID3v1Track = false) const;
    TOSKAudioFileDateRecord ChooseDate(TDateSlot ASlot) const;

    QString Title() const;
    QString Artist() const;
    QString Album() const;
    QString Comment() const;
    QString Genre() const;
    QString Lyrics() const;
    int CurrentTrack() const;
    int TotalTrack() const;
    int CurrentCD() const;
    int TotalCD() const;
    int Rating() const;
    int Obscure() const;
    int ReleaseType() const { return ChooseInteger(&TOSKAudioFileAbstractPropertyGetter::GetReleaseType, TIntegerKind::NonZero); }
    int Quality() const { return ChooseInteger(&TOSKAudioFileAbstractPropertyGetter::GetQuality, TIntegerKind::NonZero); }
    QString CustomTagField(int ANumber) const;
    // With no recording date in the tags, the ID3v1 year: that is the year players show.
    TOSKAudioFileDateRecord RecordingDate() const;
    TOSKAudioFileDateRecord OriginalRecordingDate() const;
    TOSKAudioFileDateRecord TaggingTime() const { return ChooseDate(&TOSKAudioFileAbstractPropertyGetter::GetTaggingTime); }
    TOSKAudioFileDateRecord ReleaseDate() const { return ChooseDate(&TOSKAudioFileAbstractPropertyGetter::GetReleaseDate); }
    // The year an ID3v1 tag holds: the recording date's, else the release date's.
    int ID3v1Year() const;
    TOSKFeaturedArtistRecord FeaturedArtist() const;
    // "mail=rating" for every popularimeter of the hub, joined with ";" (the K2 rating text).
    QString HubRatingsText() const;
    // Any other text property (the plain tags at the end take no part).
    QString Text(TTextSlot ASlot) const { return ChooseText(ASlot); }

    // Every canonical property that is not empty, as (name, text); dates as their date text,
    // numbers in decimal, the featured artist joined into one text.
    QList<QPair<QString, QString>> NonEmptyCanonicalProperties() const;

    // --- Writing the hub ---
    TOSKAudioFileCanonicalProperties Hub() { return TOSKAudioFileCanonicalProperties(*FID3v2Tag); }
    void AddTXXXItemToID3v2List(const QString& ADescription, const QString& AValue);
    void AddTXXXItemToID3v2List(const QString& ADescription, int AValue);
    void AddUFIDItemToID3v2List(const QString& AOwner, const QString& AValue);
    void AddCOMMItemToID3v2List(const QString& ADescription, const QString& AValue);
    // The first picture with that type and description takes the file's data, or a new one.
    // With AAlwaysAdd a new picture is added even when one has that type and description.
    void AddAPICItemToID3v2List(int AType, const QString& ADescription, const QString& AFilename,
                                bool AAlwaysAdd = false);
    void UpdatePCNT(qint64 AValue);
    void ClearComments(bool ANativeOnly);
    void ClearPictures();
    void ClearTXXX();
    void ClearPRIV();
    void ClearPCNT();
    void ClearID3v1Comment();
    void ClearID3v1Track();
    void ClearWavTag() { FWAVTag->Clear(); }
    void ClearWAVIntegerTags() { FWAVTag->ClearIntegerTags(); }
    void CopyID3v1ToID3v2(bool AOverwrite, TOSKID3v1Tag* AID3Tag = nullptr);
    void CopyID3v2ToID3v1(bool AOverwrite);
    void MergeID3v1CacheFile(const QString& AFilename);
    QString GetFirstNativeComment() const;
    void ConvertITunesTags() { FID3v2Tag->ConvertITunesTags(); }
    // Every canonical property, as the file's own format answers it, into the hub.
    void RemapTagContentsToID3v2();
    // What an MPEG file keeps only in its APEv2, Lyrics3v2 or ID3v1 tag (title, artist, album,
    // comment, genre, lyrics, track, year) into the hub where the hub has nothing, so that a
    // conversion, which carries the hub, does not lose it.
    void MergeTrailingTagsIntoHub();
    // Other taggers keep an MP3's comment in a comment frame without a description, which the
    // hub's comment property does not read; when the hub has no comment, that one becomes it, so
    // that results in other formats keep it.
    void MergePlainCommentIntoHub();
    // The APEv2 images into attached pictures, and the APEv2 ratings the hub lacks into
    // popularimeters. (The Vorbis, ASF and MP4 remaps join these with their containers.)
    void RemapAPEPicturesToID3v2();
    void RemapAPERatingsToID3v2();
    // The APEv2 items no canonical property reads: MusicBrainz and AcoustID items into the hub's
    // own frames, the others (custom fields of other taggers) as user texts named after the key.
    void RemapAPEItemsToID3v2();
    // A picture that a remap saved into the temporary folder goes into the hub
    // (AddAPICItemToID3v2List); the file is removed once the hub holds its data.
    void AddRemappedPicture(int AType, const QString& ADescription, const QString& APictureFile);
    // The Vorbis comments no canonical property reads, the FLAC pictures and the K2_RATING
    // ratings into the hub; these and CopyID3v2ToVorbisTag are defined in
    // taglib/containers/vorbis/VorbisHubMapperUnit.cpp.
    void RemapVorbisCommentsToID3v2();
    void RemapVorbisPicturesToID3v2();
    void RemapVorbisRatingsToID3v2();
    // AVorbisTag filled from AHubFile, a facade loaded from the hub's cache file.
    static void CopyID3v2ToVorbisTag(TOSKAudioFileVorbisCommentTag& AVorbisTag, TOSKAudioFile& AHubFile,
                                     bool AWritePictures, bool AWriteSubtracks);
    // The WMA pictures into the hub; defined with the ASF writers in
    // taglib/containers/asf/ASFTagWriterUnit.cpp.
    void RemapWMAPicturesToID3v2();
    // The WMA attributes no canonical property carries (MusicBrainz, AcoustID, initial key) into
    // the hub's own frames.
    void RemapWMAItemsToID3v2();

    // --- ReplayGain ---
    double ReplayTrackGain() const { return ReplayGainValue("REPLAYGAIN_TRACK_GAIN", true); }
    double ReplayAlbumGain() const { return ReplayGainValue("REPLAYGAIN_ALBUM_GAIN", true); }
    double ReplayTrackPeak() const { return ReplayGainValue("REPLAYGAIN_TRACK_PEAK", false); }
    double ReplayAlbumPeak() const { return ReplayGainValue("REPLAYGAIN_ALBUM_PEAK", false); }
    bool ID3v2TrackGain() const { return HasReplayGainTXXX("REPLAYGAIN_TRACK_GAIN"); }
    bool ID3v2AlbumGain() const { return HasReplayGainTXXX("REPLAYGAIN_ALBUM_GAIN"); }
    bool ID3v2TrackPeak() const { return HasReplayGainTXXX("REPLAYGAIN_TRACK_PEAK"); }
    bool ID3v2AlbumPeak() const { return HasReplayGainTXXX("REPLAYGAIN_ALBUM_PEAK"); }
    int ReplayGain() const { return 1; }
    // Carries the ReplayGain values into the hub for an MPEG destination; true when a TXXX frame
    // was added. A value in a form that is no number is not carried (TReplayGainValues names it);
    // the four getters above read it, and a value the file does not hold, as 0.
    bool ConvertReplayGainToID3v2(bool AWriteNORM);
    // " N1 N1 N2 N2 ..." of the iTunes normalisation comment for a gain in dB.
    static QString NormalisationText(double AGain);
    // The text a ReplayGain value is carried with: the source's text when it is well-formed
    // ("-6.20 dB", "0.988553"), else the value in that form.
    static QString ReplayGainTextForHub(const QString& ASourceText, double AValue, bool AGain);

    // --- Caches ---
    void SaveID3v2Cache(QIODevice& AStream);
    void SaveID3v2CacheAsFile(const QString& AFilename, bool AForce);
    void SaveID3v1Cache(QIODevice& AStream);
    void SaveID3v1CacheAsFile(const QString& AFilename, bool AUseCustomData, bool AForceEmptyYear);
    void SaveLyrics3v2Cache(QIODevice& AStream);
    void SaveLyrics3v2CacheAsFile(const QString& AFilename);
    void SaveAPE2Cache(QIODevice& AStream);
    void SaveAPE2CacheAsFile(const QString& AFilename);
    QString GetLyrics3v2AddImages() const { return FLyrics3Tag->GetImages(); }
    void SetLyrics3v2AddImages(const QString& AString) { FLyrics3Tag->SetImages(AString); }

    // --- Writing files ---
    // Removes the named tag kinds from a file on disc (the file is rewritten safely).
    void ClearTags(const QString& AFilename, bool AID3v2, bool AID3v1, bool ALyrics3, bool AAPE2, bool AVorbis,
                   bool AASF, bool AM4A, bool AWAV, bool APreserveReplayGain);
    // The MPEG-side writers, defined in taglib/mpeg/MPEGTagWriterUnit.cpp (as is ClearTags).
    void ApplyID3AndLyricsTagsToMPEGFile(const QString& AFilename, const QString& AID3v2Cache,
                                         const QString& ALyrics3Cache, const QString& AID3v1Cache);
    void WriteAPETagToFileFromID3v2Tag(const QString& AFilename, const QString& AID3v1CacheName,
                                       const QString& AID3v2CacheName, const QString& AApeCacheName,
                                       bool ACopyOriginalFields);
    void ApplyCachedAPE2Tag(const QString& AFilename, const QString& ADI3v1CacheFile, const QString& ACacheFile);
    // The FLAC writers, defined in taglib/containers/flac/FLACTagWriterUnit.cpp.
    void WriteVorbisTagToFLACFileFromID3v2Tag(const QString& AFilename, const QString& AID3v2CacheName,
                                              bool ACopyOriginalFields);
    // The Ogg writer, defined in taglib/containers/ogg/OggTagWriterUnit.cpp.
    void WriteVorbisTagToOGGFileFromID3v2Tag(const QString& AFilename, const QString& AID3v2CacheName,
                                             bool ACopyOriginalFields);
    // The Opus writer, defined in taglib/containers/ogg/OpusTagWriterUnit.cpp.
    void WriteVorbisTagToOpusFileFromID3v2Tag(const QString& AFilename, const QString& AID3v2CacheName,
                                              bool ACopyOriginalFields);
    // The instance has AFilename loaded.
    void RemoveVorbisTagFromFile(const QString& AFilename, bool APreserveReplayGain);
    // The MP4 writers and remaps, defined in taglib/containers/mp4/M4ATagWriterUnit.cpp and
    // taglib/containers/mp4/M4AHubMapperUnit.cpp.
    void WriteM4ATagToFileFromID3v2Tag(const QString& AFilename, const QString& AID3v2CacheName,
                                       bool ACopyOriginalFields);
    void RemoveM4ATagFromFile(const QString& AFilename);
    // ATag filled from AHubFile, a facade loaded from the hub's cache file.
    static void CopyID3v2ToM4ATag(TM4ATag& ATag, TOSKAudioFile& AHubFile, bool AWriteSubtracks);
    void RemapM4APicturesToID3v2();
    void RemapM4ARatingsToID3v2();
    // The "----" items no canonical property reads (MusicBrainz and AcoustID ids into the hub's
    // own frames, ReplayGain and the items of other taggers as user texts).
    void RemapM4AItemsToID3v2();
    // The WMA writers, defined in taglib/containers/asf/ASFTagWriterUnit.cpp. ATempPath is not used.
    void WriteASFTagToWMAFileFromID3v2Tag(const QString& AFilename, const QString& AID3v2CacheName,
                                          const QString& ATempPath);
    void RemoveWMATagFromFile(const QString& AFilename);
    // The WAV writers, defined in taglib/containers/wav/WAVTagWriterUnit.cpp.
    void WriteTagToWAVFileFromID3v2Tag(const QString& AFilename, const QString& AID3v2CacheName,
                                       bool ACopyOriginalFields);
    static void CopyID3v2ToWavTag(TOSKWavTag& AWAVTag, TOSKAudioFile& AHubFile, bool AWriteSubtracks);
    // The INFO list, and with ADropID3Chunks the ID3v2 chunks, removed from the file.
    void DeleteWAVTagFromFile(const QString& AFilename, bool ADropID3Chunks = false);

private:
    bool Load(const QString& AFilename, TOSKAudioFileFileTypes AType, bool ASkipID3v1);
    void CreateTags();
    void ResetStreamObjects();
    void LoadStreamProperties(QIODevice& AStream);
    void LoadAACTagAndStream(QIODevice& AStream);
    void LoadTrailingTags(QIODevice& AStream, bool ASkipID3v1);
    void ReadProperties(TOSKAbstractFile& AReader, QIODevice& AStream, qint64 AOffset);
    // The text of the ID3v1 field a tail role asks for; empty for other roles.
    QString ID3v1TailText(TTailRole ARole) const;
    TOSKFormatPropertyGetters FormatGetters() const;
    // The getters asked for text, integer and date properties, in turn, by the active type.
    std::vector<TOSKAudioFileAbstractPropertyGetter*> HubAndAPEv2InOrder() const;
    // A WAV file's INFO list first; its ID3v2 chunk (the hub) fills what the list lacks.
    std::vector<TOSKAudioFileAbstractPropertyGetter*> WAVAndID3Chunk() const;
    bool IsVorbisType() const
    {
        return FActiveFileType == aftFLAC || FActiveFileType == aftOGG || FActiveFileType == aftOpus;
    }
    void LoadFLACTags(QIODevice& AStream);
    void LoadOGGTags(QIODevice& AStream);
    void LoadOpusTags(QIODevice& AStream);
    void LoadM4ATags(QIODevice& AStream);
    // The INFO list and the ID3v2 chunk that other programs write; the latter is read as the
    // file's ID3v2 tag, which answers what the INFO list does not.
    void LoadWAVTags(QIODevice& AStream);
    // The trimmed text of a ReplayGain value where ReplayGainValue finds it.
    QString ReplayGainText(const QString& AKey) const;
    QString OpusReplayGainText(const QString& AKey) const;
    double ReplayGainValue(const QString& AKey, bool AGain) const;
    bool HasReplayGainTXXX(const QString& ADescription) const;
    void RelinkID3v2();

    TOSKAudioFileFileTypes FActiveFileType = aftUnknown;
    bool FGiveAPE2Priority = false;
    bool FFastScanID3v2 = false;
    bool FSaveTrueID3v24 = false;
    bool FOverrideReadOnly = false;
    QStringList FTagWriteOmissions;
    bool FForceSaveContentsFromID3v2 = false;
    QString FActiveFilename;
    // The loaded file's size in full (the stream objects hold 32 bits).
    qint64 FActiveFileSize = 0;

    std::unique_ptr<TOSKAudioFileMPEGFile> FMPEGFile;
    std::unique_ptr<TOSKAudioFileMPCFile> FMPCFile;
    std::unique_ptr<TOSKAudioFileMonkeyFile> FMonkeyFile;
    std::unique_ptr<TOSKAudioFileWavePackFile> FWavePackFile;
    std::unique_ptr<TOSKAACFile> FAACFile;
    std::unique_ptr<TOSKAudioFileUnknownFile> FUnknownFile;
    std::unique_ptr<TOSKAudioFileFLACFile> FFLACFile;
    std::unique_ptr<TOSKAudioFileOGGVorbisFile> FOGGFile;
    std::unique_ptr<TOSKAudioFileOpusFile> FOpusFile;
    std::unique_ptr<TM4AFile> FM4AFile;
    std::unique_ptr<TOSKAudioFileWMAFile> FWMAFile;
    std::unique_ptr<TOSKWAVFile> FWAVFile;

    std::unique_ptr<TOSKID3v1Tag> FID3v1Tag;
    std::unique_ptr<TOSKAudioFileID3v2TagClass> FID3v2Tag;
    std::unique_ptr<TOSKAPEv2Tag> FAPEv2Tag;
    std::unique_ptr<TOSKLyrics3v2Tag> FLyrics3Tag;
    std::unique_ptr<TOSKAudioFileVorbisCommentTag> FVorbisTag;
    std::unique_ptr<TM4ATag> FM4ATag;
    std::unique_ptr<TOSKAudioFileASFTag> FASFTag;
    std::unique_ptr<TOSKWavTag> FWAVTag;
};
