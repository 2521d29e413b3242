#pragma once

#include "engine/CueSheetUnit.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The cue sheet an album image carries itself: a CUESHEET tag (Vorbis comment or APEv2 item,
// with the titles a text sheet has) or, in a FLAC file, the CUESHEET metadata block (sample
// positions and ISRCs, no titles).
class TEmbeddedCueSheet
{
public:
    TEmbeddedCueSheet() = delete;

    // No value when the image carries no sheet; throws TCueSheetError for a sheet it carries
    // that cannot be cut by. The sheet's text is read through our tag library.
    static std::optional<TCueSheet> Read(const QString& AImage);
    // The tracks of a FLAC CUESHEET block's body; throws TCueSheetError for a damaged block.
    static TCueSheet FromFLACBlock(const QByteArray& ABody);
};
