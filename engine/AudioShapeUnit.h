#pragma once

#include "engine/AudioLibraryUnit.h"
#include "engine/EncoderTypesUnit.h"

#include <QList>
#include <QString>

#include <functional>

class TACRegistryUnit;

// The PCM format one result is encoded from.
struct TOutputFormat
{
    int SampleRate = 0;
    int Channels = 0;
    int Bits = 0;
    bool operator==(const TOutputFormat&) const = default;
};

// What each output format takes of the audio settings (rate, bit depth, channels), and the PCM
// format a result is made in from its source and those settings. Every encoder asks here: a
// format's bit depth is the setting where the format offers one, else the source's (within what
// the encoder takes).
class TAudioShapeRules
{
public:
    TAudioShapeRules() = delete;

    // The rates the settings offer, in ascending order ("keep" aside).
    static const QList<int>& OfferedRates();
    // Whether the format takes the audio settings at all (WMA has rate and channel controls of its own).
    static bool TakesShape(TEncoderMode AMode);
    // Whether the format's encoder takes PCM at ARate.
    static bool AcceptsRate(TEncoderMode AMode, int ARate);
    // The offered rates the format's encoder takes.
    static QList<int> AcceptedRates(TEncoderMode AMode);
    // The rate the encoder takes that is nearest to ARate (ARate itself when it is taken; of two
    // equally near, the higher).
    static int NearestAcceptedRate(TEncoderMode AMode, int ARate);
    // The bit depths a result of the format can be asked for; empty for lossy formats, whose
    // encoders take 16 bits.
    static QList<int> AcceptedBits(TEncoderMode AMode);

    // Why AShape cannot be asked of AMode ("... for MP3"), empty when it can.
    static QString Problem(TEncoderMode AMode, const TAudioShape& AShape);
    // The PCM format a result of AMode gets from ASource under AShape. Settings the format does
    // not take (left over from another format) are passed over; a rate the encoder refuses,
    // kept or asked for, becomes the nearest one it takes.
    static TOutputFormat Resolve(TEncoderMode AMode, const TAudioShape& AShape, const TChannelInfo& ASource);
    // The bit depth of a result of AMode from a source of ASourceBits under AShape.
    static int ResultBits(TEncoderMode AMode, const TAudioShape& AShape, int ASourceBits);

    // What of AShape a result of AMode gets: a rate the encoder refuses becomes the nearest it
    // takes, a bit depth it does not offer is dropped; everything is dropped for WMA.
    static TAudioShape ApplicableShape(TEncoderMode AMode, const TAudioShape& AShape);
    // The job's encoder settings description, with the audio settings the result gets when they
    // change anything: "Variable bitrate, 128 kbps; Audio: 44100 Hz, mono".
    static QString DescribeJob(TEncoderMode AMode, const TEncodeParams& AJob);

    // Reads the command line's "--rate N|keep", "--bits N|keep" or "--channels 1|2|keep" into
    // AShape; false for another switch or a value that is no number (or "keep").
    static bool IsSwitch(const QString& AName);
    static bool ParseSwitch(const QString& AName, const QString& AValue, TAudioShape& AShape);

    // "Audio: keep as source", or "Audio: 44100 Hz, 16 bit, mono" naming what is set.
    static QString Describe(const TAudioShape& AShape);
    static void ReadSettings(const TACRegistryUnit& ASettings, TAudioShape& AShape);
    static void WriteSettings(TACRegistryUnit& ASettings, const TAudioShape& AShape);
};

// The words of the audio settings' description, in English until a language replaces them.
struct TAudioShapeWords
{
    QString Audio = "Audio";
    QString KeepAsSource = "keep as source";
    QString Mono = "mono";
    QString Stereo = "stereo";
    QString Bit = "bit";
};
TAudioShapeWords& AudioShapeWords();
// Takes the words from a language: AMiscString returns the text of a "MiscStrings" index.
void LoadAudioShapeWords(const std::function<QString(int)>& AMiscString);
inline constexpr int FirstAudioShapeWordIndex = 132;
