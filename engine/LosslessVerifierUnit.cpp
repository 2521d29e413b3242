/*
 * Decides which results get a lossless check and hashes with MD5 the PCM fed to the encoder as it
 * arrives. Later it decodes the finished file through the audio library and compares that MD5 with
 * the source's. Start must come before each file's AddSourceAudio calls, since it clears the
 * running hash that Verify then reads.
 */
#include "engine/LosslessVerifierUnit.h"

#include <QRegularExpression>

namespace {

constexpr int BlockSize = 65536;

} // namespace

bool TLosslessVerifier::IsLosslessResult(const TEncodeParams& AJob)
{
    switch (AJob.EncoderMode) {
    case TEncoderMode::emToWAVE:
    case TEncoderMode::emToFLAC:
    case TEncoderMode::emToALAC:
        return true;
    case TEncoderMode::emToWAVPack: {
        // "-b<bits>" (hybrid mode) makes a lossy WavPack file.
        static const QRegularExpression hybrid(R"((^|\s)-[a-zA-Z]*b)");
        return !hybrid.match(AJob.WAVPackEncodeParams.CustomString).hasMatch();
    }
    default:
        return false;
    }
}

bool TLosslessVerifier::Applies(const TEncodeParams& AJob, const TChannelInfo& ASource)
{
    if (!IsLosslessResult(AJob))
        return false;
    switch (AJob.VerifyLossless) {
    case TLosslessVerification::lvAlways:
        return true;
    case TLosslessVerification::lvNever:
        return false;
    case TLosslessVerification::lvLosslessSources:
        return ASource.OriginalLossless;
    }
    // Reached only for a value outside the three listed modes.
    return false;
}

void TLosslessVerifier::Start(bool AActive, int ABits)
{
    FActive = AActive;
    FBits = ABits;
    FSourceHash.reset();
}

void TLosslessVerifier::AddSourceAudio(const char* AData, int ALength)
{
    if (!FActive || ALength <= 0)
        return;
    if (FBits != 8) {
        FSourceHash.addData(QByteArrayView(AData, ALength));
        return;
    }
    // 8-bit results decode as 16-bit samples: the unsigned byte, centred and moved to the top.
    QByteArray widened(ALength * 2, Qt::Uninitialized);
    for (int i = 0; i < ALength; ++i) {
        widened[2 * i] = 0;
        widened[2 * i + 1] = static_cast<char>(static_cast<uint8_t>(AData[i]) - 128);
    }
    FSourceHash.addData(widened);
}

QString TLosslessVerifier::Verify(TAudioLibrary& ALibrary, const QString& AResult)
{
    const HSTREAM stream = ALibrary.StreamCreateFile(false, AResult, 0, 0, BASS_STREAM_DECODE | BASS_UNICODE);
    if (stream == 0)
        return "the result could not be decoded for its lossless check";
    QCryptographicHash resultHash(QCryptographicHash::Md5);
    QByteArray buffer(BlockSize, Qt::Uninitialized);
    // A negative count ends the loop too, so a decoding error stops it instead of spinning.
    // Because the hash covers the whole stream, the block sizes need not match those the source
    // was fed in.
    while (ALibrary.ChannelIsActive(stream) != BASS_ACTIVE_STOPPED) {
        const int decoded = ALibrary.ChannelGetData(stream, buffer.data(), BlockSize);
        if (decoded < 0)
            break;
        resultHash.addData(QByteArrayView(buffer.constData(), decoded));
    }
    ALibrary.StreamFree(stream);
    if (resultHash.result() != FSourceHash.result())
        return "the result's audio differs from its source's (lossless check failed)";
    return QString();
}
