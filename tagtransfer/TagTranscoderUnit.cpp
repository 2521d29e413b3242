#include "tagtransfer/TagTranscoderUnit.h"

#include "util/ACGlobalUnit.h"
#include "util/ACSessionUnit.h"
#include "util/OSKClassHelperUnit.h"
#include "tagtransfer/ThrededTagUpdateManagerUnit.h"
#include "taglib/OSKAudioFileUnit.h"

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

} // namespace

void TTagTranscoder::TranscodeTags(const QString& ASource, const QString& ADestination, QObject* ACommand,
                                   int AIdentifier, bool AUpdate)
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
    if (!TOSKClassHelper::IsMPEGFile(ASource)) {
        source->RemapTagContentsToID3v2();
    } else {
        source->MergeTrailingTagsIntoHub(); // tags kept only at the file's end would be lost
        if (!TOSKClassHelper::IsMPEGFile(ADestination))
            source->MergePlainCommentIntoHub(); // an MPEG result keeps the comment frame itself
    }
    if (TOSKClassHelper::IsFLACFile(ASource)) {
        source->RemapVorbisCommentsToID3v2();
        source->RemapVorbisPicturesToID3v2();
    }
    // The ASF picture remap joins here with its container.
    const bool mpegResult = TOSKClassHelper::IsMPEGFile(ADestination);
    if (mpegResult)
        source->ConvertReplayGainToID3v2(session && session->SaveITunesTags());
    else if (TOSKClassHelper::IsFLACFile(ADestination))
        source->ConvertReplayGainToID3v2(false); // the FLAC writer takes the values from the hub

    destination->ClearTags(ADestination, true, true, true, true, true, true, true, true, false);

    const QString id3v2Cache = TACGlobal::GetUniqueID32Filename();
    source->SaveID3v2CacheAsFile(id3v2Cache, false);
    QString id3v1Cache, lyrics3Cache;
    if (source->GetTags().ID3v1 || mpegResult) {
        id3v1Cache = TACGlobal::GetUniqueID31Filename();
        source->SaveID3v1CacheAsFile(id3v1Cache, false, false);
    }
    if (source->GetTags().Lyrics3v2) {
        lyrics3Cache = TACGlobal::GetUniqueLyrics3Filename();
        source->SaveLyrics3v2CacheAsFile(lyrics3Cache);
    }

    TForcedSubtrackConversion forced;
    TThrededTagUpdateManager::ApplyCachedTags(ADestination, id3v2Cache, id3v1Cache, lyrics3Cache, AIdentifier,
                                              session && session->UseAPE2AndID3v1(),
                                              session && session->IgnoreReadOnly(), ACommand, false, true, nullptr);
}
