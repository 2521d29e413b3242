// faac: encodes a 16-bit PCM WAV stream into AAC.
//
//   faac [-q QUALITY] [-w] -o OUTPUT (INPUT.wav | -)
//
// -q takes the quality values of the converter's AAC table (10 to 500) and turns them into a
// bit rate near that table's estimate; -w writes an MP4 file instead of raw AAC (ADTS); "-" reads
// the WAV stream from standard input, whose length may be unknown.
#include "WaveStreamReader.h"
#include "engine/FFmpegAudioWriterUnit.h"

extern "C" {
#include <libavcodec/codec_id.h>
}

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

struct TOptions
{
    int Quality = 100;
    bool MP4Container = false;
    std::string Output;
    std::string Input;
};

// Quality value -> stereo kbps, the middle of the ranges the converter's AAC table describes.
constexpr std::array<std::pair<int, int>, 11> QualityKbps = {{
    {10, 30}, {50, 70}, {100, 130}, {150, 180}, {200, 215}, {250, 235},
    {300, 255}, {350, 270}, {400, 280}, {450, 290}, {500, 305},
}};

int StereoKbpsForQuality(int AQuality)
{
    if (AQuality <= QualityKbps.front().first)
        return QualityKbps.front().second;
    for (size_t i = 1; i < QualityKbps.size(); ++i) {
        const auto [upperQuality, upperKbps] = QualityKbps[i];
        if (AQuality <= upperQuality) {
            const auto [lowerQuality, lowerKbps] = QualityKbps[i - 1];
            return lowerKbps + (upperKbps - lowerKbps) * (AQuality - lowerQuality) / (upperQuality - lowerQuality);
        }
    }
    return QualityKbps.back().second;
}

// The table is for two channels; other layouts get the same rate per channel.
int64_t BitRateFor(int AQuality, int AChannels)
{
    return static_cast<int64_t>(StereoKbpsForQuality(AQuality)) * 1000 * AChannels / 2;
}

[[noreturn]] void UsageError(const std::string& AText)
{
    std::fprintf(stderr, "faac: %s\nusage: faac [-q QUALITY] [-w] -o OUTPUT (INPUT.wav | -)\n", AText.c_str());
    std::exit(2);
}

int ParseQuality(const std::string& AText)
{
    char* end = nullptr;
    const long value = std::strtol(AText.c_str(), &end, 10);
    if (AText.empty() || *end != '\0' || value < 1 || value > 1000)
        UsageError("the quality must be a number from 1 to 1000");
    return static_cast<int>(value);
}

TOptions ParseOptions(int argc, char** argv)
{
    TOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                UsageError(argument + " needs a value");
            return argv[++i];
        };
        if (argument == "-q")
            options.Quality = ParseQuality(value());
        else if (argument == "-w")
            options.MP4Container = true;
        else if (argument == "-o")
            options.Output = value();
        else if (argument == "-" || argument.empty() || argument[0] != '-') {
            if (!options.Input.empty())
                UsageError("only one input can be given");
            options.Input = argument;
        } else
            UsageError("unknown switch " + argument);
    }
    if (options.Output.empty())
        UsageError("no output file (-o) given");
    if (options.Input.empty())
        UsageError("no input given");
    return options;
}

// AOutputCreated tells the caller whether a (possibly partial) output file now exists.
void Encode(const TOptions& AOptions, bool& AOutputCreated)
{
    std::FILE* input = stdin;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> inputFile(nullptr, &std::fclose);
    if (AOptions.Input != "-") {
        inputFile.reset(std::fopen(AOptions.Input.c_str(), "rb"));
        if (!inputFile)
            throw std::runtime_error("cannot open " + AOptions.Input);
        input = inputFile.get();
    }
    TWaveStreamReader reader(input);
    reader.ReadHeader();
    const TWaveFormat& format = reader.Format();
    TFFmpegAudioWriterSettings settings;
    settings.CodecID = AV_CODEC_ID_AAC;
    settings.ContainerName = AOptions.MP4Container ? "mp4" : "adts";
    settings.InputSampleRate = settings.OutputSampleRate = format.SampleRate;
    settings.InputChannels = settings.OutputChannels = format.Channels;
    settings.BitRate = BitRateFor(AOptions.Quality, format.Channels);
    TFFmpegAudioWriter writer(AOptions.Output, settings);
    AOutputCreated = true;
    std::vector<int16_t> buffer;
    constexpr size_t FramesPerRead = 8192;
    while (const size_t frames = reader.ReadFrames(buffer, FramesPerRead))
        writer.Write(buffer.data(), static_cast<int>(frames));
    if (std::ferror(input))
        throw std::runtime_error("reading the input failed");
    writer.Finish();
}

} // namespace

int main(int argc, char** argv)
{
    QuietFFmpegLog();
    const TOptions options = ParseOptions(argc, argv);
    bool outputCreated = false;
    try {
        Encode(options, outputCreated);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "faac: %s\n", error.what());
        if (outputCreated)
            std::remove(options.Output.c_str());
        return 1;
    }
    return 0;
}
