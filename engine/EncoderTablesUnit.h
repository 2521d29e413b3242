/*
 * Preset tables that the settings descriptions and bit-rate estimates index by the stored preset
 * number, plus one bounds-checked lookup shared by all of them.
 */
#pragma once

#include <array>

// The encoders' preset tables. Index-based lookups return nullptr for an index outside a table,
// and each caller applies its own fallback.

struct TMP3VBRPreset
{
    // The kbps bounds of the preset's range; Description repeats them as text.
    int MinimumKbps;
    int MaximumKbps;
    const char* Description;
    // The kbps the estimate reports for a result made with this preset.
    int EstimatedKbps;
};

struct TAACQualityPreset
{
    int Quality; // value of the "-q" switch
    const char* Description;
    int EstimatedKbps;
};

struct TRangePreset
{
    const char* Description;
    int EstimatedKbps;
};

struct TMPCPreset
{
    const char* Switch;
    const char* Description;
    int EstimatedKbps;
};

// Indexed by TMP3EncodeParams::CBRPreset, so index 1 means 128 kbps.
inline constexpr std::array<int, 6> MP3CBRKbps = {96, 128, 160, 192, 256, 320};

inline constexpr std::array<TMP3VBRPreset, 5> MP3VBRPresets = {{
    {96, 128, "96-128", 112},
    {128, 160, "128-160", 144},
    {160, 192, "160-192", 176},
    {192, 256, "192-256", 224},
    {256, 320, "256-320", 288},
}};

// Indexed by TAACEncodeParams::VBRQuality, not by the "-q" value: index 2 stands for "-q 100".
inline constexpr std::array<TAACQualityPreset, 11> AACQualityPresets = {{
    {10, "~25-35", 30},    {50, "~65-75", 70},    {100, "~120-145", 130}, {150, "~175-205", 180},
    {200, "~200-230", 215}, {250, "~220-250", 235}, {300, "~235-270", 255}, {350, "~250-285", 270},
    {400, "~260-300", 280}, {450, "~275-310", 290}, {500, "~285-320", 305},
}};
inline constexpr int AACFallbackQuality = 100;
inline constexpr int AACFallbackEstimateKbps = 192;

inline constexpr std::array<TRangePreset, 11> OggQualityPresets = {{
    {"64-80", 72},   {"80-96", 88},   {"96-112", 104},  {"112-128", 120}, {"128-160", 144},
    {"160-192", 176}, {"192-224", 204}, {"224-256", 240}, {"256-320", 288}, {"320-500", 410},
    {"500-1000", 750},
}};
inline constexpr int OggFallbackEstimateKbps = 144;

inline constexpr std::array<TMPCPreset, 5> MPCPresets = {{
    {"--thumb", "~90", 90},
    {"--radio", "~130", 130},
    {"--standard", "~180", 180},
    {"--extreme", "~210", 210},
    {"--insane", "~240", 240},
}};

template <typename T, size_t N>
constexpr const T* PresetAt(const std::array<T, N>& ATable, int AIndex)
{
    // Negative and too-large indexes both give nullptr: with six CBR rates, index 6 and index -1
    // fail alike.
    return AIndex >= 0 && AIndex < static_cast<int>(N) ? &ATable[AIndex] : nullptr;
}
