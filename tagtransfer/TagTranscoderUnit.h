#pragma once

#include <QString>

#include <functional>

class QObject;
class TOSKAudioFile;

// Carries the tags of one source into its freshly encoded result through the ID3v2 hub: the
// source's tags are loaded and mapped into an ID3v2 tag, the result's own tags are removed, the
// hub is saved as cached tag files in the temporary folder, and ApplyCachedTags writes them into
// the result in the result's native format.
class TTagTranscoder
{
public:
    TTagTranscoder() = delete;

    // The reason given first when the source shows a tag that could not be read: the result then
    // lacks what that tag held.
    static constexpr const char* SourceTagsUnreadable = "the source's tags could not be read";

    // ACommand and AIdentifier are handed to ApplyCachedTags unchanged; AUpdate is not used.
    // Errors while reading the source or clearing the result propagate; errors of the write are
    // contained by ApplyCachedTags. The result is why the result's tags are incomplete (the
    // writer's error, a format without a writer, a picture left out), or "" when they are
    // complete; a source whose tag could not be read starts it with SourceTagsUnreadable. The
    // cache files are removed whatever happened.
    // AAdjust, when given, changes the source's tags once they are all in the hub, before the
    // ReplayGain values are taken over (one track of an album image gets its own title, number
    // and gain values there).
    static QString TranscodeTags(const QString& ASource, const QString& ADestination, QObject* ACommand, int AIdentifier,
                              bool AUpdate, const std::function<void(TOSKAudioFile&)>& AAdjust = {});
};
