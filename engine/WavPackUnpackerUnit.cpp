/*
 * Reads a WavPack file by running wvunpack with the decoded WAV on standard output. The
 * constructor starts the process and reads the RIFF header up to the data chunk's size, which
 * gives the declared frame count. Read hands out those stored header bytes first and then streams
 * the rest of the output, so the caller sees the whole WAV stream unchanged. The destructor kills
 * a process still running and waits for it.
 */
#include "engine/WavPackUnpackerUnit.h"

#include "engine/EncoderCommandLineUnit.h"
#include "util/ACGlobalUnit.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// Also bounds the wait after a kill in the destructor.
constexpr int StartTimeoutMs = 10000;
// Bounds each single wait for output, not the whole read.
constexpr int ReadTimeoutMs = 60000;

} // namespace

TWavPackUnpacker::TWavPackUnpacker(const QString& AFilename)
{
    FProcess.setProgram(ProgramPath());
    // -q quiet, -y no questions, -o - the WAV on standard output.
    FProcess.setArguments({"-q", "-y", AFilename, "-o", "-"});
    FProcess.setProcessChannelMode(QProcess::SeparateChannels);
    // Error output is discarded, so only standard output is ever read.
    FProcess.setStandardErrorFile(QProcess::nullDevice());
    FProcess.start(QIODevice::ReadOnly);
    if (!FProcess.waitForStarted(StartTimeoutMs))
        throw std::runtime_error("wvunpack could not be started");
    ReadWaveHeader();
}

TWavPackUnpacker::~TWavPackUnpacker()
{
    if (FProcess.state() != QProcess::NotRunning) {
        FProcess.kill();
        // Waits after the kill so the child has ended before FProcess is destroyed.
        FProcess.waitForFinished(StartTimeoutMs);
    }
}

QString TWavPackUnpacker::ProgramPath()
{
    return LocateEncoderProgram(TACGlobal::GetEncoderPaths(), "wvunpack");
}

QByteArray TWavPackUnpacker::ReadOutput(qint64 ACount)
{
    QByteArray bytes;
    // read returns only what has arrived, so this loops; it returns short only when no data came
    // within ReadTimeoutMs, and callers check the size.
    while (bytes.size() < ACount) {
        // The second check keeps data already buffered when waitForReadyRead returns false, as it
        // does once the process has ended.
        if (FProcess.bytesAvailable() == 0 && !FProcess.waitForReadyRead(ReadTimeoutMs)
            && FProcess.bytesAvailable() == 0)
            break;
        bytes += FProcess.read(ACount - bytes.size());
    }
    return bytes;
}

// Reads the header up to the data chunk's size, for the length; the decoder sees it again.
void TWavPackUnpacker::ReadWaveHeader()
{
    // 12 bytes: "RIFF", the RIFF size, and "WAVE".
    FHeader = ReadOutput(12);
    if (FHeader.size() != 12 || !FHeader.startsWith("RIFF") || FHeader.mid(8, 4) != "WAVE")
        throw std::runtime_error("wvunpack gave no WAV data");
    int blockAlign = 0;
    for (;;) {
        const QByteArray header = ReadOutput(8);
        if (header.size() != 8)
            throw std::runtime_error("wvunpack gave no WAV data");
        FHeader += header;
        // Each chunk header is a 4-byte id followed by its little-endian body size.
        const quint32 size = qFromLittleEndian<quint32>(header.constData() + 4);
        if (header.startsWith("data")) {
            // A data chunk with no usable fmt chunk before it gives no frame size.
            if (blockAlign <= 0)
                throw std::runtime_error("wvunpack gave no WAV format");
            // Example: a data size of 1764000 with block align 4 gives 441000 frames; the data
            // body is left unread, for Read.
            FDeclaredFrames = size / blockAlign;
            return;
        }
        // Odd-sized chunks carry a pad byte, so a size of 17 reads 18 bytes.
        const QByteArray body = ReadOutput(size + (size & 1));
        if (body.size() != static_cast<qsizetype>(size + (size & 1)))
            throw std::runtime_error("wvunpack gave no WAV data");
        FHeader += body;
        if (header.startsWith("fmt ") && size >= 16)
            blockAlign = qFromLittleEndian<quint16>(body.constData() + 12);
    }
}

int TWavPackUnpacker::Read(uint8_t* ATarget, int ACount)
{
    // The stored header may take several calls to hand out; no process output is read until all of
    // it has gone.
    if (FHeaderHandedOut < FHeader.size()) {
        const int count = static_cast<int>(std::min<qsizetype>(ACount, FHeader.size() - FHeaderHandedOut));
        std::memcpy(ATarget, FHeader.constData() + FHeaderHandedOut, count);
        FHeaderHandedOut += count;
        return count;
    }
    // Returns fewer bytes than asked, or 0, once the output ends or stays silent past the read
    // timeout.
    const QByteArray output = ReadOutput(ACount);
    std::memcpy(ATarget, output.constData(), output.size());
    return static_cast<int>(output.size());
}
