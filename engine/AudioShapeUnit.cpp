/*
 * Decides which sample rates, bit depths and channel counts each output format accepts, checks an
 * asked audio shape against them, and turns a source's PCM format plus that shape into the format
 * a result is encoded in. The per-encoder rate and bit lists are fixed tables in the anonymous
 * namespace, and every rule is a static member of TAudioShapeRules that looks them up by encoder
 * mode. A shape comes from the command line (ParseSwitch) or the stored options (ReadSettings), is
 * checked by Problem, and is then turned by Resolve into the real PCM format and by
 * ApplicableShape and Describe into the text shown with a job. The description words live in one
 * shared static object, which LoadAudioShapeWords overwrites when a language is loaded.
 */
#include "engine/AudioShapeUnit.h"

#include "util/ACRegistryUnit.h"
#include "engine/EncoderCommandLineUnit.h"
#include "engine/EncodingHelpersUnit.h"

#include <QStringList>

#include <algorithm>
#include <cstdlib>

namespace {

// The rates each encoder takes, measured with the Debian programs: lame keeps the MPEG rates up
// to 48 kHz (it resamples anything higher itself), mpcenc refuses everything but 32, 37.8, 44.1
// and 48 kHz, opusenc codes at 48 kHz whatever it gets, and libavcodec's AAC encoder (our faac)
// lists its rates. Vorbis, FLAC, WavPack and Wave take any rate: an empty list.
const QList<int> LameRates = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
const QList<int> MusepackRates = {32000, 37800, 44100, 48000};
const QList<int> OpusRates = {48000};
const QList<int> AACRates = {7350, 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 64000, 88200, 96000};
// An empty list stands for no restriction: AcceptsRate and NearestAcceptedRate both read emptiness
// as every positive rate.
const QList<int> AnyRate;

// AAC, MP4 and M4A share one list. Every mode not named, WMA and emUnknown included, gets the
// empty list, so it counts as unrestricted here; TakesShape keeps WMA apart in the rules that use
// it.
const QList<int>& RatesOf(TEncoderMode AMode)
{
    switch (AMode) {
    case TEncoderMode::emToMP3:
        return LameRates;
    case TEncoderMode::emToMPC:
        return MusepackRates;
    case TEncoderMode::emToOpus:
        return OpusRates;
    case TEncoderMode::emToAAC:
    case TEncoderMode::emToMP4:
    case TEncoderMode::emToM4A:
        return AACRates;
    default:
        return AnyRate;
    }
}

// FLAC stays at 24 bits at most: FFmpeg (5.1) decodes no audio from 32-bit FLAC.
const QList<int> WaveBits = {8, 16, 24, 32};
// Also serves Apple Lossless (see AcceptedBits), which ResultBits keeps at 16 bits or more.
const QList<int> FLACBits = {16, 24};
// Empty: lossy formats take no bit depth setting, so Problem reports one and ApplicableShape drops
// it.
const QList<int> NoBits;

// Puts commas between the numbers and ALastSeparator before the last one: {32000, 37800, 44100,
// 48000} with " or " gives "32000, 37800, 44100 or 48000", and a single number comes back alone.
QString JoinedNumbers(const QList<int>& ANumbers, const QString& ALastSeparator)
{
    QStringList texts;
    for (const int number : ANumbers)
        texts << QString::number(number);
    const QString last = texts.takeLast();
    return texts.isEmpty() ? last : texts.join(", ") + ALastSeparator + last;
}

QString FormatName(TEncoderMode AMode)
{
    return TEncodingHelpers::GetModeCaption(AMode);
}

// The channel count an encoder gets from AChannels source channels when nothing is asked.
int KeptChannels(TEncoderMode AMode, int AChannels)
{
    // A source within the encoder's channel limit passes through. Above it, the source is mixed
    // down to stereo when the encoder takes at least two channels, else to mono: 6 channels with a
    // maximum of 2 give 2, and with a maximum of 1 give 1.
    const int maximum = EncoderInputLimits(AMode).MaximumChannels;
    if (AChannels <= maximum)
        return AChannels;
    return maximum >= 2 ? 2 : 1;
}

} // namespace

TAudioShapeWords& AudioShapeWords()
{
    // A function-local static, so every caller shares one set of words, created on first use with
    // the English defaults; Describe therefore works before any language is loaded.
    static TAudioShapeWords words;
    return words;
}

void LoadAudioShapeWords(const std::function<QString(int)>& AMiscString)
{
    TAudioShapeWords& words = AudioShapeWords();
    // The order must follow the language's MiscStrings order: Audio comes from
    // FirstAudioShapeWordIndex and KeepAsSource, Mono, Stereo and Bit from the four indices after
    // it.
    QString* fields[] = {&words.Audio, &words.KeepAsSource, &words.Mono, &words.Stereo, &words.Bit};
    int index = FirstAudioShapeWordIndex;
    for (QString* field : fields)
        *field = AMiscString(index++);
}

const QList<int>& TAudioShapeRules::OfferedRates()
{
    // AcceptedRates filters this list, so a rate an encoder takes but that is missing here, such
    // as 37800 for MPC, is never offered.
    static const QList<int> rates = {8000, 11025, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000};
    return rates;
}

bool TAudioShapeRules::TakesShape(TEncoderMode AMode)
{
    // Every mode but WMA and emUnknown takes the shape.
    return AMode != TEncoderMode::emToWMA && AMode != TEncoderMode::emUnknown;
}

bool TAudioShapeRules::AcceptsRate(TEncoderMode AMode, int ARate)
{
    const QList<int>& rates = RatesOf(AMode);
    // A rate of zero or below is refused even for formats with no rate list; otherwise an empty
    // list accepts anything.
    return ARate > 0 && (rates.isEmpty() || rates.contains(ARate));
}

QList<int> TAudioShapeRules::AcceptedRates(TEncoderMode AMode)
{
    QList<int> rates;
    // For MPC only 32000, 44100 and 48000 survive, for Opus only 48000, and for FLAC all eleven.
    for (const int rate : OfferedRates())
        if (AcceptsRate(AMode, rate))
            rates << rate;
    return rates;
}

int TAudioShapeRules::NearestAcceptedRate(TEncoderMode AMode, int ARate)
{
    const QList<int>& rates = RatesOf(AMode);
    // ARate comes back unchanged when it is listed or when the format has no list, even when it is
    // 0.
    if (rates.isEmpty() || rates.contains(ARate))
        return ARate;
    int nearest = rates.first();
    for (const int rate : rates)
        if (std::abs(rate - ARate) <= std::abs(nearest - ARate))
            nearest = rate;
    return nearest;
}

QList<int> TAudioShapeRules::AcceptedBits(TEncoderMode AMode)
{
    switch (AMode) {
    case TEncoderMode::emToWAVE:
    case TEncoderMode::emToWAVPack:
        return WaveBits;
    case TEncoderMode::emToFLAC:
    case TEncoderMode::emToALAC:
        return FLACBits;
    default:
        return NoBits;
    }
}

QString TAudioShapeRules::Problem(TEncoderMode AMode, const TAudioShape& AShape)
{
    // A shape that keeps everything is never a problem, even for WMA.
    if (AShape.KeepsSource())
        return QString();
    const QString format = FormatName(AMode);
    if (!TakesShape(AMode))
        return QString("%1 takes its rate and channels from --wma-frequency and --wma-channels, not from --rate, "
                       "--bits or --channels").arg(format);
    // A rate of 0 means keep. Any other rate must be one the encoder lists exactly here, while
    // Resolve would round it to the nearest.
    if (AShape.SampleRate != 0 && !AcceptsRate(AMode, AShape.SampleRate))
        return QString("%1 takes no sample rate of %2 Hz (its encoder takes %3 Hz)")
            .arg(format)
            .arg(AShape.SampleRate)
            .arg(JoinedNumbers(RatesOf(AMode), " or "));
    const QList<int> bits = AcceptedBits(AMode);
    // Checked in order: --bits 24 for MP3 gets the first message, and --bits 32 for FLAC the
    // second.
    if (AShape.Bits != 0 && bits.isEmpty())
        return QString("%1 takes no bit depth (only lossless and Wave results do)").arg(format);
    if (AShape.Bits != 0 && !bits.contains(AShape.Bits))
        return QString("%1 takes a bit depth of %2, not %3").arg(format, JoinedNumbers(bits, " or ")).arg(AShape.Bits);
    // Only mono and stereo can be asked; 0 means keep.
    if (AShape.Channels != 0 && AShape.Channels != 1 && AShape.Channels != 2)
        return QString("%1 takes 1 or 2 channels, not %2").arg(format).arg(AShape.Channels);
    return QString();
}

int TAudioShapeRules::ResultBits(TEncoderMode AMode, const TAudioShape& AShape, int ASourceBits)
{
    // An asked depth wins only when the format offers it. 0 (keep) never matches because no list
    // contains 0, so it falls through to the source depth, capped by the encoder's input limit.
    if (TakesShape(AMode) && AcceptedBits(AMode).contains(AShape.Bits))
        return AShape.Bits;
    const int kept = std::min(ASourceBits, EncoderInputLimits(AMode).MaximumBits);
    // Apple Lossless holds 16 or 24 bits: a shallower source widens to 16, which loses nothing.
    if (AMode == TEncoderMode::emToALAC && kept < 16)
        return 16;
    return kept;
}

TOutputFormat TAudioShapeRules::Resolve(TEncoderMode AMode, const TAudioShape& AShape, const TChannelInfo& ASource)
{
    TOutputFormat format;
    // The depth is settled first for every mode, WMA included; ResultBits itself passes over the
    // asked depth for formats that take no shape.
    format.Bits = ResultBits(AMode, AShape, ASource.Bits);
    if (!TakesShape(AMode)) {
        // For WMA the source rate passes through unchanged, and only the encoder's channel limit
        // is applied.
        format.SampleRate = ASource.Frequency;
        format.Channels = KeptChannels(AMode, ASource.Channels);
        return format;
    }
    // A rate of 0 or below means keep. The kept rate is still moved to the nearest rate the
    // encoder takes: a 96000 Hz source gives 48000 for MPC and for Opus.
    const int rate = AShape.SampleRate > 0 ? AShape.SampleRate : ASource.Frequency;
    format.SampleRate = NearestAcceptedRate(AMode, rate);
    // Stored channel values other than 1 or 2 count as keep.
    const bool channelsAsked = AShape.Channels == 1 || AShape.Channels == 2;
    format.Channels = channelsAsked ? AShape.Channels : KeptChannels(AMode, ASource.Channels);
    return format;
}

TAudioShape TAudioShapeRules::ApplicableShape(TEncoderMode AMode, const TAudioShape& AShape)
{
    // WMA gets an empty shape, so DescribeJob adds no audio part for it.
    if (!TakesShape(AMode))
        return TAudioShape();
    TAudioShape shape = AShape;
    if (shape.SampleRate > 0)
        shape.SampleRate = NearestAcceptedRate(AMode, shape.SampleRate);
    // A depth the format does not offer becomes 0 (keep), and so does any depth for a lossy
    // format.
    if (!AcceptedBits(AMode).contains(shape.Bits))
        shape.Bits = 0;
    if (shape.Channels != 1 && shape.Channels != 2)
        shape.Channels = 0;
    return shape;
}

QString TAudioShapeRules::DescribeJob(TEncoderMode AMode, const TEncodeParams& AJob)
{
    // Wave has no encoder settings to describe, so only its name is given.
    const QString settings = AMode == TEncoderMode::emToWAVE ? QStringLiteral("Wave") : DescribeSettings(AMode, AJob);
    const TAudioShape shape = ApplicableShape(AMode, AJob.AudioShape);
    // When ApplicableShape leaves nothing to change, no audio part is added at all, rather than
    // "Audio: keep as source".
    if (shape.KeepsSource())
        return settings;
    return settings + "; " + Describe(shape);
}

bool TAudioShapeRules::IsSwitch(const QString& AName)
{
    return AName == "--rate" || AName == "--bits" || AName == "--channels";
}

bool TAudioShapeRules::ParseSwitch(const QString& AName, const QString& AValue, TAudioShape& AShape)
{
    // Picks which field of AShape the switch writes. An unknown name leaves AShape untouched and
    // returns false.
    int* field = AName == "--rate" ? &AShape.SampleRate
                 : AName == "--bits" ? &AShape.Bits
                 : AName == "--channels" ? &AShape.Channels : nullptr;
    if (!field)
        return false;
    // "keep" is stored as 0, the value every rule reads as the source's.
    if (AValue == "keep") {
        *field = 0;
        return true;
    }
    bool ok = false;
    const int value = AValue.toInt(&ok);
    // Zero and negative numbers are refused so that 0 stays reserved for keep. --channels 6 passes
    // here and is refused later by Problem.
    if (!ok || value <= 0)
        return false;
    *field = value;
    return true;
}

QString TAudioShapeRules::Describe(const TAudioShape& AShape)
{
    const TAudioShapeWords& words = AudioShapeWords();
    if (AShape.KeepsSource())
        return QString("%1: %2").arg(words.Audio, words.KeepAsSource);
    QStringList parts;
    // Only the set parts are named: SampleRate 44100 with Channels 1 gives "Audio: 44100 Hz,
    // mono". A channel count other than 1 or 2 is not named.
    if (AShape.SampleRate > 0)
        parts << QString("%1 Hz").arg(AShape.SampleRate);
    if (AShape.Bits > 0)
        parts << QString("%1 %2").arg(AShape.Bits).arg(words.Bit);
    if (AShape.Channels == 1 || AShape.Channels == 2)
        parts << (AShape.Channels == 1 ? words.Mono : words.Stereo);
    return QString("%1: %2").arg(words.Audio, parts.join(", "));
}

void TAudioShapeRules::ReadSettings(const TACRegistryUnit& ASettings, TAudioShape& AShape)
{
    // A negative stored value is clamped to 0 (keep).
    AShape.SampleRate = std::max(ASettings.GetInteger("Audio_SampleRate", 0), 0);
    AShape.Bits = std::max(ASettings.GetInteger("Audio_BitDepth", 0), 0);
    AShape.Channels = std::max(ASettings.GetInteger("Audio_Channels", 0), 0);
}

void TAudioShapeRules::WriteSettings(TACRegistryUnit& ASettings, const TAudioShape& AShape)
{
    // The same three keys ReadSettings reads; 0 is stored for keep.
    ASettings.SetInteger("Audio_SampleRate", AShape.SampleRate);
    ASettings.SetInteger("Audio_BitDepth", AShape.Bits);
    ASettings.SetInteger("Audio_Channels", AShape.Channels);
}
