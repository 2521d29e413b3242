/*
 * Parses a RIFF WAVE stream strictly forward with fread and never seeks, so a pipe works.
 * ReadHeader checks the RIFF/WAVE preamble, parses and checks the fmt chunk, reads away every
 * other chunk, and stops just after the data chunk's header. ReadFrames then hands out whole
 * interleaved frames, counting down the declared data size unless that size was 0 or open-ended.
 * ReadHeader must run first, because the frame size comes from the format it stores.
 */
#include "WaveStreamReader.h"

#include <cstring>
#include <stdexcept>

namespace {

constexpr uint32_t UnknownSizeMarker = 0xFFFFFFFFu;
constexpr uint16_t WaveFormatPCM = 1;
constexpr uint16_t WaveFormatExtensible = 0xFFFE;
// This is the upper bound on a fmt chunk's size; ReadHeader refuses a larger one before it
// allocates a buffer for it.
constexpr size_t LargestFormatChunk = 4096;

uint16_t LittleEndian16(const uint8_t* AData)
{
    return static_cast<uint16_t>(AData[0] | AData[1] << 8);
}

uint32_t LittleEndian32(const uint8_t* AData)
{
    return static_cast<uint32_t>(AData[0]) | static_cast<uint32_t>(AData[1]) << 8
           | static_cast<uint32_t>(AData[2]) << 16 | static_cast<uint32_t>(AData[3]) << 24;
}

} // namespace

TWaveStreamReader::TWaveStreamReader(std::FILE* AInput) : FInput(AInput) {}

bool TWaveStreamReader::ReadExactly(uint8_t* ATarget, size_t ACount)
{
    return std::fread(ATarget, 1, ACount, FInput) == ACount;
}

void TWaveStreamReader::Skip(uint64_t ACount)
{
    uint8_t scratch[4096];
    while (ACount > 0) {
        // Reads in pieces of at most 4096 bytes, because a pipe cannot seek past a chunk.
        const size_t step = ACount < sizeof scratch ? static_cast<size_t>(ACount) : sizeof scratch;
        if (!ReadExactly(scratch, step))
            throw std::runtime_error("the WAV stream ends inside a chunk");
        ACount -= step;
    }
}

void TWaveStreamReader::ParseFormatChunk(const std::vector<uint8_t>& AChunk)
{
    if (AChunk.size() < 16)
        throw std::runtime_error("the WAV format chunk is too short");
    // The sub-format GUID starts at byte 24, after the 16 base bytes, the extension size, the
    // valid bits and the channel mask. A shorter extensible chunk keeps its extensible tag and is
    // refused below.
    uint16_t tag = LittleEndian16(&AChunk[0]);
    // An extensible format names its real format in the first two bytes of the sub-format GUID.
    if (tag == WaveFormatExtensible && AChunk.size() >= 26)
        tag = LittleEndian16(&AChunk[24]);
    FFormat.Channels = LittleEndian16(&AChunk[2]);
    FFormat.SampleRate = static_cast<int>(LittleEndian32(&AChunk[4]));
    FFormat.BitsPerSample = LittleEndian16(&AChunk[14]);
    if (tag != WaveFormatPCM || FFormat.BitsPerSample != 16)
        throw std::runtime_error("only 16-bit PCM WAV input is supported");
    if (FFormat.Channels < 1 || FFormat.Channels > 8 || FFormat.SampleRate < 8000 || FFormat.SampleRate > 96000)
        throw std::runtime_error("the WAV stream has an unsupported sample rate or channel count");
    FHaveFormat = true;
}

void TWaveStreamReader::ReadHeader()
{
    uint8_t riff[12];
    if (!ReadExactly(riff, sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
        throw std::runtime_error("the input is not a WAV stream");
    for (;;) {
        uint8_t chunkHeader[8];
        if (!ReadExactly(chunkHeader, sizeof chunkHeader))
            throw std::runtime_error("the WAV stream has no data chunk");
        const uint32_t size = LittleEndian32(chunkHeader + 4);
        if (std::memcmp(chunkHeader, "data", 4) == 0) {
            if (!FHaveFormat)
                throw std::runtime_error("the WAV data chunk comes before its format chunk");
            // The declared size is stored either way. With an unknown length, ReadFrames ignores
            // FDataLeft and reads until fread runs dry.
            FUnknownLength = size == 0 || size == UnknownSizeMarker;
            FDataLeft = size;
            return;
        }
        // A chunk can only be skipped when its length is known, so an open-ended chunk before the
        // data cannot be passed.
        if (size == UnknownSizeMarker)
            throw std::runtime_error("a WAV chunk before the data has no length");
        // An odd size also reads its pad byte, so the next header starts where it should. For
        // example, a size of 17 reads 18 bytes.
        const uint64_t padded = size + (size & 1u);
        if (std::memcmp(chunkHeader, "fmt ", 4) == 0) {
            if (size > LargestFormatChunk)
                throw std::runtime_error("the WAV format chunk is too large");
            std::vector<uint8_t> chunk(padded);
            if (!ReadExactly(chunk.data(), chunk.size()))
                throw std::runtime_error("the WAV stream ends inside its format chunk");
            chunk.resize(size);
            ParseFormatChunk(chunk);
        } else {
            Skip(padded);
        }
    }
}

size_t TWaveStreamReader::ReadFrames(std::vector<int16_t>& ABuffer, size_t AFrames)
{
    const size_t frameBytes = static_cast<size_t>(FFormat.Channels) * sizeof(int16_t);
    size_t wanted = AFrames * frameBytes;
    if (!FUnknownLength && FDataLeft < wanted)
        wanted = static_cast<size_t>(FDataLeft) / frameBytes * frameBytes;
    ABuffer.resize(AFrames * FFormat.Channels);
    const size_t got = std::fread(ABuffer.data(), 1, wanted, FInput);
    if (!FUnknownLength)
        FDataLeft -= got;
    // A short read that ends inside a frame drops that frame's bytes, although FDataLeft has
    // already counted them.
    const size_t frames = got / frameBytes;
    ABuffer.resize(frames * FFormat.Channels);
    return frames;
}
