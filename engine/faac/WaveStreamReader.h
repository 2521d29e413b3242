#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The format of a PCM WAV stream as its "fmt " chunk gives it.
struct TWaveFormat
{
    int SampleRate = 0;
    int Channels = 0;
    int BitsPerSample = 0;
};

// Reads a RIFF WAVE stream front to back, so it works on pipes: the header up to the "data"
// chunk, then the samples. A data size of 0 or 0xFFFFFFFF (what a writer uses that does not know
// the length in advance) means "until the end of the stream". Throws std::runtime_error with a
// readable text for anything that is not 16-bit PCM WAV.
class TWaveStreamReader
{
public:
    explicit TWaveStreamReader(std::FILE* AInput);

    void ReadHeader();
    const TWaveFormat& Format() const { return FFormat; }
    // Up to AFrames frames of interleaved 16-bit samples; fewer only at the end of the data.
    size_t ReadFrames(std::vector<int16_t>& ABuffer, size_t AFrames);

private:
    // Exactly ACount bytes, or false at the end of the stream.
    bool ReadExactly(uint8_t* ATarget, size_t ACount);
    void Skip(uint64_t ACount);
    void ParseFormatChunk(const std::vector<uint8_t>& AChunk);

    std::FILE* FInput;
    TWaveFormat FFormat;
    bool FHaveFormat = false;
    bool FUnknownLength = false;
    uint64_t FDataLeft = 0;
};
