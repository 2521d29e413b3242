#pragma once

#include <QProcess>
#include <QString>

#include <cstdint>

// Decodes a WavPack file through Debian's wvunpack (started with an argument vector, never a
// shell) for the files FFmpeg's decoder refuses, e.g. a channel mask that names fewer channels
// than the stream has. Hands out interleaved 16-bit PCM like the FFmpeg decoder does.
class TWavPackUnpacker
{
public:
    // Throws std::runtime_error when wvunpack cannot be started or gives no usable WAV header.
    explicit TWavPackUnpacker(const QString& AFilename);
    ~TWavPackUnpacker();
    TWavPackUnpacker(const TWavPackUnpacker&) = delete;
    TWavPackUnpacker& operator=(const TWavPackUnpacker&) = delete;

    int SampleRate() const { return FSampleRate; }
    int Channels() const { return FChannels; }
    // The length of the 16-bit PCM in bytes, from the WAV header's data size.
    int64_t LengthInBytes() const { return FLengthInBytes; }
    bool Ended() const { return FEnded; }

    // Fills ATarget with up to ACount bytes (whole frames); fewer only at the end.
    int Read(uint8_t* ATarget, int ACount);

private:
    static QString ProgramPath();
    // Reads exactly ACount bytes of wvunpack's output, fewer only at its end.
    QByteArray ReadOutput(qint64 ACount);
    void ReadWaveHeader();
    // One sample of the source's format as a 16-bit sample.
    int16_t SampleAt(const char* ASample) const;

    QProcess FProcess;
    int FSampleRate = 0;
    int FChannels = 0;
    int FBitsPerSample = 0;
    bool FFloat = false;
    int64_t FLengthInBytes = 0;
    int64_t FSourceBytesLeft = 0;
    bool FEnded = false;
};
