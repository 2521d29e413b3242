#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct AVChannelLayout;
struct SwrContext;

// Sets up a resampler that turns decoded audio into floating-point PCM of another rate or channel
// layout: the SoX resampler engine (soxr) at 20 bits of precision, the precision of sox's
// "rate -h", where this FFmpeg has it, else libswresample's own with a long filter. Channels go
// through the common down-mix: stereo by libswresample's matrix (centre and surrounds at -3 dB,
// no LFE, scaled so nothing clips); mono is the mean of that stereo down-mix; a mono source feeds
// both sides of stereo at full level. ADouble asks for double samples (for 32-bit results).
// False when the matrix cannot be built for these layouts.
bool ConfigureShapingResampler(SwrContext* AResampler, const AVChannelLayout& AInput, int AInputRate,
                               const AVChannelLayout& AOutput, int AOutputRate, bool ADouble);
// Whether this FFmpeg resamples with soxr.
bool HasSoxResampler();

// Turns floating-point samples (full scale +-1) into little-endian integer PCM of 8 (unsigned, as
// WAV stores it), 16, 24 or 32 bits. With dither, triangular (TPDF) noise of +-1 step of the
// result is added before rounding, so that a reduced bit depth leaves a faint noise floor instead
// of the distortion truncation gives; without, samples are rounded to the nearest step. Samples
// beyond full scale are clipped.
class TDitheredQuantizer
{
public:
    TDitheredQuantizer(int ABits, bool ADither);

    void Append(const float* ASamples, size_t ACount, std::vector<uint8_t>& ATarget);
    void Append(const double* ASamples, size_t ACount, std::vector<uint8_t>& ATarget);

private:
    template <typename T>
    void AppendSamples(const T* ASamples, size_t ACount, std::vector<uint8_t>& ATarget);
    // A uniform value in [-0.5, 0.5) of one step.
    double NextUniform();

    int FBits;
    int FBytes;
    bool FDither;
    double FScale;
    double FMinimum;
    double FMaximum;
    uint64_t FState = 0x9E3779B97F4A7C15ull;
};
