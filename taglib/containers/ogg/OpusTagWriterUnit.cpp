/*
 * Composes or clears the comment list of an Ogg Opus file and rewrites its comment header, with
 * loudness gains moved into R128 entries. Writing loads the file into its own hub to confirm it is
 * Opus, has the Vorbis mapper build the tag from the hub cache, converts the gains, then saves.
 * Removing clears the tag already loaded on AFile and saves it. ConvertToR128Gains runs last on a
 * finished tag, because it empties every ReplayGain entry it finds.
 */
#include "taglib/containers/ogg/OpusTagWriterUnit.h"

#include "taglib/OSKAudioFileUnit.h"
#include "taglib/containers/ogg/OSKAudioFileOpusFileUnit.h"
#include "taglib/containers/vorbis/OSKAudioFileVorbisCommentTagUnit.h"
#include "taglib/containers/vorbis/OSKVorbisCommentFieldUnit.h"
#include "taglib/containers/vorbis/VorbisHubMapperUnit.h"
#include "taglib/model/OSKTagLibraryErrorUnit.h"
#include "taglib/model/R128GainUnit.h"

namespace {

// A picture entry holds a FLAC picture block body, whose length has 24 bits.
constexpr qint64 LargestPictureBody = 0xFFFFFF;

} // namespace

void TOpusTagWriter::ConvertToR128Gains(TOSKAudioFileVorbisCommentTag& ATag)
{
    for (const char* key : {"REPLAYGAIN_TRACK_GAIN", "REPLAYGAIN_ALBUM_GAIN"}) {
        const QString r128Name = TR128Gain::R128NameOf(QLatin1String(key));
        const std::optional<QString> r128 = TR128Gain::R128FromReplayGainText(ATag.GetContentByKey(key));
        // An R128 value is set only when the ReplayGain text converts and the R128 entry of that
        // name is empty, so an existing R128 gain is never overwritten.
        if (r128 && ATag.GetContentByKey(r128Name).isEmpty())
            ATag.SetContentByKey(r128Name, *r128);
    }
    // This runs after both gains are read; emptying the REPLAYGAIN_* contents first would leave
    // nothing to convert.
    for (TOSKVorbisCommentField* field : ATag.VorbisFields())
        if (TR128Gain::IsReplayGainName(field->KeyText()))
            field->SetContent(QString());
}

void TOpusTagWriter::WriteVorbisTagToOpusFileFromID3v2Tag(TOSKAudioFile& AFile, const QString& AFilename,
                                                          const QString& AID3v2CacheName, bool ACopyOriginalFields)
{
    TOSKAudioFileVorbisCommentTag tag;
    TOSKAudioFile hub;
    hub.LoadFromFile(AFilename);
    if (!hub.OpusFile().Exists())
        throw EOSKTagLibraryError(QString("%1 is not an Ogg Opus file; its tags are not written").arg(AFilename));
    TVorbisHubMapper::ComposeTagFromHub(tag, hub, AFile, AID3v2CacheName, ACopyOriginalFields, LargestPictureBody,
                                        "an Opus picture entry");
    // Converting after composing means gains copied from the hub or from the file's original
    // entries also end up as R128.
    ConvertToR128Gains(tag);
    TOSKAudioFileOpusFile::SaveTag(AFilename, tag, true);
}

void TOpusTagWriter::RemoveVorbisTagFromFile(TOSKAudioFile& AFile, const QString& AFilename, bool APreserveReplayGain)
{
    TOSKAudioFileVorbisCommentTag& tag = AFile.VorbisCommentTag();
    tag.ClearVorbisTag(APreserveReplayGain);
    // Without APreserveReplayGain the tag is saved as cleared; with it, the kept ReplayGain
    // entries are turned into R128 gains first.
    if (APreserveReplayGain)
        ConvertToR128Gains(tag);
    TOSKAudioFileOpusFile::SaveTag(AFilename, tag, true);
}

// --- The facade's operation of this writer ---
// It lives with the writer so that the facade, which the writer uses, does not depend on it.

void TOSKAudioFile::WriteVorbisTagToOpusFileFromID3v2Tag(const QString& AFilename, const QString& AID3v2CacheName,
                                                         bool ACopyOriginalFields)
{
    TOpusTagWriter::WriteVorbisTagToOpusFileFromID3v2Tag(*this, AFilename, AID3v2CacheName, ACopyOriginalFields);
}
