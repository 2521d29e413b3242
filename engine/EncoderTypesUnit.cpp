#include "engine/EncoderTypesUnit.h"

#include "engine/RunMessagesUnit.h"

#include <array>

namespace {

// Combo box position -> mode; the captions are in alphabetical order.
// Opus and Apple Lossless came later and stand last, so that the stored positions of the others
// keep their meaning.
constexpr std::array<TEncoderMode, 12> ComboModes = {
    TEncoderMode::emToAAC,  TEncoderMode::emToFLAC, TEncoderMode::emToM4A,     TEncoderMode::emToMP3,
    TEncoderMode::emToMP4,  TEncoderMode::emToMPC,  TEncoderMode::emToOgg,     TEncoderMode::emToWAVE,
    TEncoderMode::emToWAVPack, TEncoderMode::emToWMA, TEncoderMode::emToOpus,
    TEncoderMode::emToALAC,
};

} // namespace

const TAACEncodeParams& TEncodeParams::AACFamilyParams(TEncoderMode AMode) const
{
    switch (AMode) {
    case TEncoderMode::emToMP4:
        return MP4EncodeParams;
    case TEncoderMode::emToM4A:
        return M4AEncodeParams;
    default:
        return AACEncodeParams;
    }
}

TEncoderMode EncoderModeFromComboIndex(int AIndex)
{
    if (AIndex < 0 || AIndex >= static_cast<int>(ComboModes.size()))
        return TEncoderMode::emUnknown;
    return ComboModes[AIndex];
}

int ComboIndexFromEncoderMode(TEncoderMode AMode)
{
    for (size_t i = 0; i < ComboModes.size(); ++i)
        if (ComboModes[i] == AMode)
            return static_cast<int>(i);
    return -1;
}

QString CancelledReason()
{
    return TRunMessages::Text(rmConversionCancelled);
}
