#pragma once

#include "engine/DecoderInputUnit.h"

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <cstdint>

// Decodes a WavPack file through Debian's wvunpack (started with an argument vector, never a
// shell) for the files FFmpeg's decoder refuses, e.g. a channel mask that names fewer channels
// than the stream has. wvunpack's output is a WAV stream at the file's own resolution, which the
// decoder reads as its input like any other WAV (so it is narrowed and mixed down the same way).
class TWavPackUnpacker : public TDecoderInput
{
public:
    // Throws std::runtime_error when wvunpack cannot be started or gives no usable WAV header.
    explicit TWavPackUnpacker(const QString& AFilename);
    ~TWavPackUnpacker() override;
    TWavPackUnpacker(const TWavPackUnpacker&) = delete;
    TWavPackUnpacker& operator=(const TWavPackUnpacker&) = delete;

    // The number of sample frames the WAV header declares (a stream read from a pipe has no
    // other length).
    int64_t DeclaredFrames() const { return FDeclaredFrames; }

    int Read(uint8_t* ATarget, int ACount) override;
    bool SeekTo(int64_t) override { return false; }
    int64_t Size() const override { return -1; }
    bool Seekable() const override { return false; }

private:
    static QString ProgramPath();
    // Reads exactly ACount bytes of wvunpack's output, fewer only at its end.
    QByteArray ReadOutput(qint64 ACount);
    void ReadWaveHeader();

    QProcess FProcess;
    QByteArray FHeader; // what ReadWaveHeader took from the output, handed out first
    qsizetype FHeaderHandedOut = 0;
    int64_t FDeclaredFrames = 0;
};
