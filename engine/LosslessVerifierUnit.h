#pragma once

#include "engine/AudioLibraryUnit.h"
#include "engine/EncoderTypesUnit.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

// Proof that a lossless result holds exactly the audio that went into it: the PCM handed to the
// encoder is hashed as it goes, and the finished (tagged) result is decoded again and hashed the
// same way. Only the FLAC, WavPack, Apple Lossless and Wave results are checked; a WavPack result made with the
// encoder's own hybrid (lossy) switch is not lossless and is left alone.
class TLosslessVerifier
{
public:
    // Whether a result of AJob from a source of ASource is to be checked.
    static bool Applies(const TEncodeParams& AJob, const TChannelInfo& ASource);

    // Starts a file: AActive says whether it is checked at all; ABits is the depth of the PCM the
    // encoder gets.
    void Start(bool AActive, int ABits);
    bool Active() const { return FActive; }
    // PCM as it goes to the encoder: exactly what was fed, whatever resampling, mixing or dither
    // made it, since dither cannot be derived from the source again.
    void AddSourceAudio(const char* AData, int ALength);
    // Decodes AResult through ALibrary; an empty text when its PCM equals what went in, else why not.
    QString Verify(TAudioLibrary& ALibrary, const QString& AResult);

private:
    static bool IsLosslessResult(const TEncodeParams& AJob);

    bool FActive = false;
    int FBits = 16;
    QCryptographicHash FSourceHash{QCryptographicHash::Md5};
};
