#include "tagtransfer/TagTranscoderUnit.h"

#include "util/ACGlobalUnit.h"
#include "util/ACSessionUnit.h"
#include "util/OSKClassHelperUnit.h"
#include "tagtransfer/ThrededTagUpdateManagerUnit.h"
#include "taglib/OSKAudioFileUnit.h"
#include "taglib/ReplayGainValuesUnit.h"
#include "taglib/UnreadableValuesUnit.h"
#include "taglib/SourceTagMarkersUnit.h"

#include <QFile>
#include <QStringList>

#include <memory>

namespace {

// The run-time flags of the session; without an application object (a test, a tool) all False.
TACSession* Session()
{
    return ACGlobal() ? ACGlobal()->Session() : nullptr;
}

// Sets the process-wide subtrack flag for the duration of the write, also when it raises.
class TForcedSubtrackConversion
{
public:
    TForcedSubtrackConversion()
    {
        if (TACSession* session = Session())
            session->SetForceSubtrackConversion(true);
    }
    ~TForcedSubtrackConversion()
    {
        if (TACSession* session = Session())
            session->SetForceSubtrackConversion(false);
    }
};

// The results written with an APEv2 tag.
bool IsAPEv2Result(const QString& AFilename)
{
    return TOSKClassHelper::IsWAVPackFile(AFilename) || TOSKClassHelper::IsMPEGPlusFile(AFilename)
        || TOSKClassHelper::IsAPEFile(AFilename) || TOSKClassHelper::IsAACFile(AFilename);
}

// Removes the cache files of one transfer when it ends, however it ends: nothing else would.
class TCacheFiles
{
public:
    ~TCacheFiles()
    {
        for (const QString& name : FNames)
            if (!name.isEmpty())
                QFile::remove(name);
    }
    const QString& Add(const QString& AName)
    {
        FNames << AName;
        return AName;
    }

private:
    QStringList FNames;
};

// The name and settings of the encoder that made the source (TSSE, where a Vorbis ENCODING, an MP4
// ©too and a WMA WM/EncodingSettings arrive, and the user text "ENCODER"): the result was made by
// another encoder, which may name itself.
void DropSourceEncoderNames(TOSKAudioFile& ASource)
{
    ASource.Hub().SetSoftwareSettings(QString()); // an empty text frame is not written
    TID3v2TagIterator* hub = ASource.ID3v2Iterator();
    while (const TOSKID3v2TXXXWXXXField* encoder = hub->FindTXXXFrame("ENCODER")) {
        const QString description = encoder->Description(); // the frame goes, its name is still needed
        ASource.ID3v2Tag().DeleteTXXXFrame(description);
    }
    hub->UpdateFieldLinks();
}

// A source tag that could not be read, the writer's own problem and the values left out because
// they are not in a form the result can carry, as one text.
QString IncompleteReasons(bool AUnreadTags, const QString& AWriterProblem, const QStringList& AUnreadableGains,
                          const QStringList& AUnreadableValues)
{
    QStringList reasons;
    if (AUnreadTags)
        reasons << TTagTranscoder::SourceTagsUnreadable;
    if (!AWriterProblem.isEmpty())
        reasons << AWriterProblem;
    for (const QString& gain : AUnreadableGains)
        reasons << gain + " is not a number";
    return (reasons + AUnreadableValues).join("; ");
}

} // namespace

QString TTagTranscoder::TranscodeTags(const QString& ASource, const QString& ADestination, QObject* ACommand,
                                      int AIdentifier, bool AUpdate, const std::function<void(TOSKAudioFile&)>& AAdjust)
{
    Q_UNUSED(AUpdate);
    TACSession* session = Session();
    // The hub is written as a version 2.4 tag, so that dates and the other version 2.4 frames
    // reach the result unchanged.
    auto source = std::make_unique<TOSKAudioFile>(false, false, true);
    auto destination = std::make_unique<TOSKAudioFile>(false, false, true);
    source->InvalidateTags(true, true, true, true, true);
    destination->InvalidateTags(true, true, true, true, true);

    source->LoadFromFile(ASource, false);
    // Numbers, dates and pictures the canonical properties cannot take as they stand are left
    // out (or, pictures of an unknown kind, kept as Other); the result names them.
    const QStringList unreadableValues = TUnreadableValues::Of(*source);
    const QStringList unreadTags = TSourceTagMarkers::UnreadTags(*source);
    if (!unreadTags.isEmpty())
        TACGlobal::AddToLog(QString("%1: the %2 tag could not be read").arg(ASource, unreadTags.join(", ")));
    if (!TOSKClassHelper::IsMPEGFile(ASource)) {
        source->RemapTagContentsToID3v2();
    } else {
        source->MergeTrailingTagsIntoHub(); // tags kept only at the file's end would be lost
        if (!TOSKClassHelper::IsMPEGFile(ADestination))
            source->MergePlainCommentIntoHub(); // an MPEG result keeps the comment frame itself
    }
    if (TOSKClassHelper::IsFLACFile(ASource) || TOSKClassHelper::IsOggFile(ASource)
        || TOSKClassHelper::IsOpusFile(ASource)) {
        source->RemapVorbisCommentsToID3v2();
        source->RemapVorbisPicturesToID3v2();
    } else if (TOSKClassHelper::IsM4AFile(ASource)) {
        source->RemapM4AItemsToID3v2();
        source->RemapM4APicturesToID3v2();
        source->RemapM4ARatingsToID3v2();
    } else if (!TOSKClassHelper::IsMPEGFile(ASource) && source->GetTags().APEv2) {
        // WavPack, Musepack, Monkey's Audio and AAC keep pictures, ratings and the fields of other
        // taggers in their APEv2 tag.
        source->RemapAPEPicturesToID3v2();
        source->RemapAPERatingsToID3v2();
        source->RemapAPEItemsToID3v2();
    }
    if (TOSKClassHelper::IsWMAFile(ASource)) {
        source->RemapWMAPicturesToID3v2();
        source->RemapWMAItemsToID3v2();
    }
    const bool mpegResult = TOSKClassHelper::IsMPEGFile(ADestination);
    DropSourceEncoderNames(*source);
    if (AAdjust) {
        AAdjust(*source);
        source->ID3v2Iterator()->UpdateFieldLinks();
    }
    // A ReplayGain text that is no number is left out rather than guessed at.
    const QStringList unreadableGains = TReplayGainValues::LeaveOutUnreadable(*source);
    if (mpegResult) {
        source->ConvertReplayGainToID3v2(session && session->SaveITunesTags());
        source->ID3v2Tag().MakePictureDescriptionsUnique(); // the other writers keep the descriptions
    }
    else if (TOSKClassHelper::IsFLACFile(ADestination) || TOSKClassHelper::IsOggFile(ADestination)
             || TOSKClassHelper::IsOpusFile(ADestination) || TOSKClassHelper::IsWAVEFile(ADestination)
             || IsAPEv2Result(ADestination) || TOSKClassHelper::IsM4AFile(ADestination)
             || TOSKClassHelper::IsWMAFile(ADestination))
        source->ConvertReplayGainToID3v2(false); // the FLAC, Ogg, APEv2, MP4 and WMA writers take the values from the hub

    destination->ClearTags(ADestination, true, true, true, true, true, true, true, true, false);

    TCacheFiles caches;
    const QString id3v2Cache = caches.Add(TACGlobal::GetUniqueID32Filename());
    caches.Add(TThrededTagUpdateManager::ApeCacheName(id3v2Cache));
    source->SaveID3v2CacheAsFile(id3v2Cache, false);
    QString id3v1Cache, lyrics3Cache;
    if (source->GetTags().ID3v1 || mpegResult) {
        id3v1Cache = caches.Add(TACGlobal::GetUniqueID31Filename());
        source->SaveID3v1CacheAsFile(id3v1Cache, false, false);
    }
    if (source->GetTags().Lyrics3v2) {
        lyrics3Cache = caches.Add(TACGlobal::GetUniqueLyrics3Filename());
        source->SaveLyrics3v2CacheAsFile(lyrics3Cache);
    }

    TForcedSubtrackConversion forced;
    QString incomplete;
    TThrededTagUpdateManager::ApplyCachedTags(ADestination, id3v2Cache, id3v1Cache, lyrics3Cache, AIdentifier,
                                              session && session->UseAPE2AndID3v1(),
                                              session && session->IgnoreReadOnly(), ACommand, false, true, nullptr,
                                              &incomplete);
    return IncompleteReasons(!unreadTags.isEmpty(), incomplete, unreadableGains, unreadableValues);
}
