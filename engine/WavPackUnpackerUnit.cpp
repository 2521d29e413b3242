#include "engine/WavPackUnpackerUnit.h"

#include "engine/EncoderCommandLineUnit.h"
#include "util/ACGlobalUnit.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace {

constexpr int StartTimeoutMs = 10000;
constexpr int ReadTimeoutMs = 60000;
constexpr quint16 FormatPCM = 1;
constexpr quint16 FormatFloat = 3;
constexpr quint16 FormatExtensible = 0xFFFE;
constexpr int MaximumChannels = 8;

} // namespace

TWavPackUnpacker::TWavPackUnpacker(const QString& AFilename)
{
    FProcess.setProgram(ProgramPath());
    // -q quiet, -y no questions, -o - the WAV on standard output.
    FProcess.setArguments({"-q", "-y", AFilename, "-o", "-"});
    FProcess.setProcessChannelMode(QProcess::SeparateChannels);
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
    while (bytes.size() < ACount) {
        if (FProcess.bytesAvailable() == 0 && !FProcess.waitForReadyRead(ReadTimeoutMs)
            && FProcess.bytesAvailable() == 0)
            break;
        bytes += FProcess.read(ACount - bytes.size());
    }
    return bytes;
}

void TWavPackUnpacker::ReadWaveHeader()
{
    const QByteArray riff = ReadOutput(12);
    if (riff.size() != 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE")
        throw std::runtime_error("wvunpack gave no WAV data");
    bool formatSeen = false;
    for (;;) {
        const QByteArray header = ReadOutput(8);
        if (header.size() != 8)
            throw std::runtime_error("wvunpack gave no WAV data");
        const quint32 size = qFromLittleEndian<quint32>(header.constData() + 4);
        if (header.startsWith("data")) {
            FSourceBytesLeft = size;
            break;
        }
        const QByteArray body = ReadOutput(size + (size & 1));
        if (body.size() != static_cast<qsizetype>(size + (size & 1)))
            throw std::runtime_error("wvunpack gave no WAV data");
        if (header.startsWith("fmt ") && size >= 16) {
            quint16 format = qFromLittleEndian<quint16>(body.constData());
            FChannels = qFromLittleEndian<quint16>(body.constData() + 2);
            FSampleRate = static_cast<int>(qFromLittleEndian<quint32>(body.constData() + 4));
            FBitsPerSample = qFromLittleEndian<quint16>(body.constData() + 14);
            if (format == FormatExtensible && size >= 26)
                format = qFromLittleEndian<quint16>(body.constData() + 24);
            FFloat = format == FormatFloat;
            formatSeen = format == FormatPCM || FFloat;
        }
    }
    const bool supportedBits = FFloat ? FBitsPerSample == 32 : (FBitsPerSample % 8 == 0 && FBitsPerSample >= 8
                                                                 && FBitsPerSample <= 32);
    if (!formatSeen || !supportedBits || FSampleRate <= 0 || FChannels <= 0 || FChannels > MaximumChannels)
        throw std::runtime_error("unsupported sample format from wvunpack");
    FLengthInBytes = FSourceBytesLeft / (FBitsPerSample / 8) * 2;
}

int16_t TWavPackUnpacker::SampleAt(const char* ASample) const
{
    if (FFloat) {
        float value = 0;
        std::memcpy(&value, ASample, sizeof value);
        return static_cast<int16_t>(std::clamp(std::lround(value * 32768.0f), -32768L, 32767L));
    }
    const int bytes = FBitsPerSample / 8;
    if (bytes == 1)
        return static_cast<int16_t>((static_cast<quint8>(ASample[0]) - 128) << 8);
    // The two most significant bytes of a little-endian signed sample.
    return static_cast<int16_t>(static_cast<quint8>(ASample[bytes - 2]) | (static_cast<qint8>(ASample[bytes - 1]) << 8));
}

int TWavPackUnpacker::Read(uint8_t* ATarget, int ACount)
{
    const int sampleBytes = FBitsPerSample / 8;
    const int frames = ACount / (FChannels * 2);
    const qint64 wanted = std::min<qint64>(static_cast<qint64>(frames) * FChannels * sampleBytes, FSourceBytesLeft);
    const QByteArray source = ReadOutput(wanted);
    const qsizetype samples = source.size() / sampleBytes / FChannels * FChannels;
    FSourceBytesLeft -= source.size();
    if (source.size() < wanted || FSourceBytesLeft <= 0)
        FEnded = true;
    for (qsizetype index = 0; index < samples; ++index)
        qToLittleEndian<qint16>(SampleAt(source.constData() + index * sampleBytes), ATarget + index * 2);
    return static_cast<int>(samples * 2);
}
