/*
 * Sets up a libswresample context for rate and channel-layout conversion and turns floating-point
 * samples into little-endian integer PCM. ConfigureShapingResampler checks the channel counts,
 * sets format and filter options (soxr when the build includes it), and installs a custom mix
 * matrix only when the layouts differ. BuildMatrix handles mono up-mix, stereo and mono down-mix,
 * and other layouts through libswresample's matrix builder. TDitheredQuantizer keeps one xorshift
 * state across calls, so its dither noise sequence continues from one Append to the next.
 */
#include "engine/PCMShaperUnit.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <cmath>
#include <cstring>

namespace {

// Caps both channel counts, so the fixed square matrices below can hold any accepted pair of
// layouts.
constexpr int MaximumChannels = 64;
// soxr's precision for "high quality", the one sox's "rate -h" uses.
constexpr double SoxPrecisionBits = 20;
// Without soxr: a filter long and steep enough for music.
constexpr int FallbackFilterSize = 64;
// The cutoff is a fraction of the output Nyquist frequency.
constexpr double FallbackCutoff = 0.97;
// libswresample's usual down-mix levels.
constexpr double CentreMixLevel = M_SQRT1_2;
constexpr double SurroundMixLevel = M_SQRT1_2;
// Zero leaves the LFE channel out of down-mixes.
constexpr double LFEMixLevel = 0;

// The stereo down-mix of AInput, two rows of its channel count.
bool StereoDownMix(const AVChannelLayout& AInput, double* AMatrix)
{
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    // The stride is the input channel count, so the right-channel row starts at
    // AMatrix[AInput.nb_channels].
    return swr_build_matrix2(&AInput, &stereo, CentreMixLevel, SurroundMixLevel, LFEMixLevel, 1.0, 1.0, AMatrix,
                             AInput.nb_channels, AV_MATRIX_ENCODING_NONE, nullptr)
           >= 0;
}

// The matrix from AInput to AOutput's channel count (rows: output channels).
bool BuildMatrix(const AVChannelLayout& AInput, const AVChannelLayout& AOutput, double* AMatrix)
{
    const int inputs = AInput.nb_channels;
    const int outputs = AOutput.nb_channels;
    if (inputs == 1 && outputs == 2) {
        // Mono to stereo: one column of two rows, both 1.0, so each side carries the full mono
        // signal.
        AMatrix[0] = AMatrix[1] = 1.0;
        return true;
    }
    if (outputs == 2)
        return StereoDownMix(AInput, AMatrix);
    if (outputs == 1) {
        // libswresample may clear more of a matrix than the rows it fills: a full-size one.
        double stereo[MaximumChannels * MaximumChannels] = {};
        // A mono input skips the down-mix; the loop below then writes its single coefficient as
        // 1.0.
        if (inputs > 1 && !StereoDownMix(AInput, stereo))
            return false;
        for (int i = 0; i < inputs; ++i)
            AMatrix[i] = inputs == 1 ? 1.0 : (stereo[i] + stereo[inputs + i]) / 2;
        return true;
    }
    return swr_build_matrix2(&AInput, &AOutput, CentreMixLevel, SurroundMixLevel, LFEMixLevel, 1.0, 1.0, AMatrix,
                             inputs, AV_MATRIX_ENCODING_NONE, nullptr)
           >= 0;
}

} // namespace

bool HasSoxResampler()
{
    // Decided once, from whether the build's configuration string mentions libsoxr; the static
    // local is initialised on first use.
    static const bool has = std::strstr(swresample_configuration(), "libsoxr") != nullptr;
    return has;
}

bool ConfigureShapingResampler(SwrContext* AResampler, const AVChannelLayout& AInput, int AInputRate,
                               const AVChannelLayout& AOutput, int AOutputRate, bool ADouble)
{
    // Zero or more than MaximumChannels on either side is refused before any option is set, which
    // also keeps the matrix indexing in bounds.
    if (AInput.nb_channels <= 0 || AInput.nb_channels > MaximumChannels || AOutput.nb_channels <= 0
        || AOutput.nb_channels > MaximumChannels)
        return false;
    av_opt_set_chlayout(AResampler, "in_chlayout", &AInput, 0);
    av_opt_set_int(AResampler, "in_sample_rate", AInputRate, 0);
    av_opt_set_chlayout(AResampler, "out_chlayout", &AOutput, 0);
    av_opt_set_int(AResampler, "out_sample_rate", AOutputRate, 0);
    av_opt_set_sample_fmt(AResampler, "out_sample_fmt", ADouble ? AV_SAMPLE_FMT_DBL : AV_SAMPLE_FMT_FLT, 0);
    // The internal format follows the output's precision, so double results are not computed
    // through float.
    av_opt_set_sample_fmt(AResampler, "internal_sample_fmt", ADouble ? AV_SAMPLE_FMT_DBLP : AV_SAMPLE_FMT_FLTP, 0);
    // Filter options are set only when the rates differ; at equal rates libswresample does no
    // filtering anyway.
    if (AInputRate != AOutputRate) {
        if (HasSoxResampler()) {
            av_opt_set(AResampler, "resampler", "soxr", 0);
            av_opt_set_int(AResampler, "precision", static_cast<int64_t>(SoxPrecisionBits), 0);
        } else {
            av_opt_set_int(AResampler, "filter_size", FallbackFilterSize, 0);
            av_opt_set_double(AResampler, "cutoff", FallbackCutoff, 0);
            av_opt_set_int(AResampler, "linear_interp", 1, 0);
            av_opt_set_int(AResampler, "exact_rational", 1, 0);
        }
    }
    // Identical layouts need no matrix. The function only sets options and does not initialise the
    // context.
    if (av_channel_layout_compare(&AInput, &AOutput) == 0)
        return true;
    double matrix[MaximumChannels * MaximumChannels] = {};
    if (!BuildMatrix(AInput, AOutput, matrix))
        return false;
    // The matrix is passed with the input channel count as its stride, the layout BuildMatrix
    // filled it in.
    return swr_set_matrix(AResampler, matrix, AInput.nb_channels) >= 0;
}

// Example for 16 bits: FBytes 2, FScale 32768, range -32768..32767. For 24 bits, FScale is 2^23
// and FBytes 3.
TDitheredQuantizer::TDitheredQuantizer(int ABits, bool ADither)
    : FBits(ABits), FBytes(ABits / 8), FDither(ADither), FScale(std::ldexp(1.0, ABits - 1)), FMinimum(-FScale),
      FMaximum(FScale - 1)
{
}

double TDitheredQuantizer::NextUniform()
{
    // xorshift64*: fast, and the same noise on every run, so a conversion can be repeated exactly.
    FState ^= FState >> 12;
    FState ^= FState << 25;
    FState ^= FState >> 27;
    const uint64_t value = FState * 0x2545F4914F6CDD1Dull;
    // The top 53 bits of the product, times 2^-53, lie in [0, 1); subtracting 0.5 centres them on
    // zero.
    return static_cast<double>(value >> 11) * 0x1.0p-53 - 0.5;
}

void TDitheredQuantizer::Append(const float* ASamples, size_t ACount, std::vector<uint8_t>& ATarget)
{
    AppendSamples(ASamples, ACount, ATarget);
}

void TDitheredQuantizer::Append(const double* ASamples, size_t ACount, std::vector<uint8_t>& ATarget)
{
    AppendSamples(ASamples, ACount, ATarget);
}

template <typename T>
void TDitheredQuantizer::AppendSamples(const T* ASamples, size_t ACount, std::vector<uint8_t>& ATarget)
{
    const size_t start = ATarget.size();
    // The vector grows once per call and is then filled in place, so earlier contents stay
    // untouched.
    ATarget.resize(start + ACount * FBytes);
    uint8_t* target = ATarget.data() + start;
    for (size_t i = 0; i < ACount; ++i, target += FBytes) {
        double value = static_cast<double>(ASamples[i]) * FScale;
        if (FDither)
            value += NextUniform() + NextUniform();
        value = std::nearbyint(value);
        // Clipping comes after rounding, so +1.0 at 16 bits (32768) becomes 32767.
        value = value < FMinimum ? FMinimum : (value > FMaximum ? FMaximum : value);
        auto sample = static_cast<int64_t>(value);
        if (FBits == 8)
            sample += 128; // 8-bit WAV samples are unsigned
        // A negative value is taken as two's complement, and the loop keeps its low FBytes bytes,
        // lowest byte first. Example: -1 at 24 bits gives FF FF FF.
        const auto bits = static_cast<uint32_t>(sample);
        for (int b = 0; b < FBytes; ++b)
            target[b] = static_cast<uint8_t>(bits >> (8 * b));
    }
}
