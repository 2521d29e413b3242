#pragma once

#include <QString>

#include <cstdint>

// The raw version and layer codes of an MPEG audio frame header, named in code order.
enum class TMPEGVersion : uint8_t { verMPEG_25 = 0, verMPEG_Reserved = 1, verMPEG_2 = 2, verMPEG_1 = 3 };
enum class TMPEGLayer : uint8_t { layReserved = 0, layLayer3 = 1, layLayer2 = 2, layLayer1 = 3 };

// Code tables shared by the whole-file decoder and the frame reader. Every lookup takes the raw
// header codes and answers 0 (or the "unknown" name) for codes that name nothing.
class TMPEGCodeTables
{
public:
    TMPEGCodeTables() = delete;

    // kbit/s; free format (index 0), index 15 and the reserved codes give 0.
    static uint32_t Bitrate(uint8_t AVersionCode, uint8_t ALayerCode, uint8_t ABitrateIndex);
    // Hz; index 3 and the reserved version give 0.
    static uint32_t SampleRate(uint8_t AVersionCode, uint8_t ASampleRateIndex);
    static uint32_t SamplesPerFrame(uint8_t AVersionCode, uint8_t ALayerCode);
    // Samples per frame ÷ 8: the factor of the frame-size formula.
    static uint32_t SizeCoefficient(uint8_t AVersionCode, uint8_t ALayerCode);
    // Bytes one padding slot adds: 4 for Layer I, 1 otherwise.
    static uint32_t PaddingSize(uint8_t ALayerCode);

    static QString VersionName(uint8_t AVersionCode);
    static QString LayerName(uint8_t ALayerCode);
    // Mode 0-3, or 4 for a record that was not decoded.
    static QString ChannelModeName(uint8_t AModeID);
    static QString EmphasisName(uint8_t AEmphasisID);
    // Encoder code 0-6.
    static QString EncoderName(int AEncoderCode);
};
