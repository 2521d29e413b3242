/*
 * Maps the raw version, layer, bitrate, sample-rate, mode, emphasis and encoder codes of an MPEG
 * audio frame header to numbers and names. Numeric lookups range-check their codes and answer 0
 * for reserved or out-of-range ones. Name lookups fall back to a fixed index whose entry reads as
 * unknown.
 */
#include "taglib/mpeg/MPEGCodeTablesUnit.h"

#include <array>

namespace {

using TBitrateRow = std::array<uint16_t, 16>;

// ISO/IEC 11172-3 (MPEG 1) and ISO/IEC 13818-3 (MPEG 2, also used for MPEG 2.5).
constexpr TBitrateRow Mpeg1Layer1 = {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0};
constexpr TBitrateRow Mpeg1Layer2 = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0};
constexpr TBitrateRow Mpeg1Layer3 = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
constexpr TBitrateRow Mpeg2Layer1 = {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0};
// MPEG 2 and MPEG 2.5 share one row for Layers II and III.
constexpr TBitrateRow Mpeg2Layer23 = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};

// Indexed by version code (2.5, reserved, 2, 1).
constexpr std::array<std::array<uint32_t, 4>, 4> SampleRates = {{
    {11025, 12000, 8000, 0},
    {0, 0, 0, 0},
    {22050, 24000, 16000, 0},
    {44100, 48000, 32000, 0},
}};

// The fallbacks NameAt uses below are index 1 of VersionNames, 0 of LayerNames, 4 of
// ChannelModeNames and 2 of EmphasisNames.
constexpr std::array<const char*, 4> VersionNames = {"MPEG 2.5", "MPEG ?", "MPEG 2", "MPEG 1"};
constexpr std::array<const char*, 4> LayerNames = {"Layer ?", "Layer III", "Layer II", "Layer I"};
constexpr std::array<const char*, 5> ChannelModeNames = {"Stereo", "Joint Stereo", "Dual Channel", "Mono", "Unknown"};
constexpr std::array<const char*, 4> EmphasisNames = {"None", "50/15 ms", "Unknown", "CCIT J.17"};
constexpr std::array<const char*, 7> EncoderNames = {"Unknown", "Xing", "FhG", "LAME", "Blade", "GoGo", "Shine"};

// Layer codes run backwards: 3 is Layer I, 2 is Layer II, and anything else that passes the checks
// is Layer III.
constexpr uint8_t VersionMPEG1 = 3;
constexpr uint8_t VersionReserved = 1;
constexpr uint8_t LayerReserved = 0;
constexpr uint8_t Layer2 = 2;
constexpr uint8_t Layer1 = 3;

const TBitrateRow* BitrateRow(uint8_t AVersionCode, uint8_t ALayerCode)
{
    // Codes above 3 are rejected along with the reserved ones, so arbitrary byte values cannot
    // index past the rows.
    if (AVersionCode > 3 || AVersionCode == VersionReserved || ALayerCode == LayerReserved || ALayerCode > 3)
        return nullptr;
    if (AVersionCode == VersionMPEG1)
        return ALayerCode == Layer1 ? &Mpeg1Layer1 : ALayerCode == Layer2 ? &Mpeg1Layer2 : &Mpeg1Layer3;
    return ALayerCode == Layer1 ? &Mpeg2Layer1 : &Mpeg2Layer23;
}

template <size_t N>
QString NameAt(const std::array<const char*, N>& ANames, size_t AIndex, size_t AFallback)
{
    // Any index at or beyond N reads the fallback entry, so a default record's mode 4 names
    // "Unknown".
    return QString::fromLatin1(ANames[AIndex < N ? AIndex : AFallback]);
}

} // namespace

uint32_t TMPEGCodeTables::Bitrate(uint8_t AVersionCode, uint8_t ALayerCode, uint8_t ABitrateIndex)
{
    const TBitrateRow* row = BitrateRow(AVersionCode, ALayerCode);
    // Indices 0 and 15 hold 0 in every row, so free format and index 15 both give 0, as does a
    // missing row.
    return row && ABitrateIndex < 16 ? (*row)[ABitrateIndex] : 0;
}

uint32_t TMPEGCodeTables::SampleRate(uint8_t AVersionCode, uint8_t ASampleRateIndex)
{
    if (AVersionCode > 3 || ASampleRateIndex > 3)
        return 0;
    // The reserved version's row and column 3 are all zeros.
    return SampleRates[AVersionCode][ASampleRateIndex];
}

uint32_t TMPEGCodeTables::SamplesPerFrame(uint8_t AVersionCode, uint8_t ALayerCode)
{
    if (AVersionCode > 3 || AVersionCode == VersionReserved || ALayerCode == LayerReserved || ALayerCode > 3)
        return 0;
    if (ALayerCode == Layer1)
        return 384;
    if (ALayerCode == Layer2)
        return 1152;
    // Outside MPEG 1, Layer III frames hold half as many samples.
    return AVersionCode == VersionMPEG1 ? 1152 : 576;
}

uint32_t TMPEGCodeTables::SizeCoefficient(uint8_t AVersionCode, uint8_t ALayerCode)
{
    // 1152 gives 144, 576 gives 72 and 384 gives 48; reserved codes give 0.
    return SamplesPerFrame(AVersionCode, ALayerCode) / 8;
}

uint32_t TMPEGCodeTables::PaddingSize(uint8_t ALayerCode)
{
    return ALayerCode == Layer1 ? 4 : 1;
}

QString TMPEGCodeTables::VersionName(uint8_t AVersionCode) { return NameAt(VersionNames, AVersionCode, 1); }
QString TMPEGCodeTables::LayerName(uint8_t ALayerCode) { return NameAt(LayerNames, ALayerCode, 0); }
QString TMPEGCodeTables::ChannelModeName(uint8_t AModeID) { return NameAt(ChannelModeNames, AModeID, 4); }
QString TMPEGCodeTables::EmphasisName(uint8_t AEmphasisID) { return NameAt(EmphasisNames, AEmphasisID, 2); }

QString TMPEGCodeTables::EncoderName(int AEncoderCode)
{
    // Negative codes map to index 0 ("Unknown"), and codes above 6 reach the same entry through
    // NameAt.
    return NameAt(EncoderNames, AEncoderCode >= 0 ? static_cast<size_t>(AEncoderCode) : 0, 0);
}
