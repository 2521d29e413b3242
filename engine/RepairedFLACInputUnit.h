#pragma once

#include "engine/DecoderInputUnit.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

// A FLAC file whose metadata block chain is damaged (a block's declared length is wrong) is
// refused by FFmpeg's and libFLAC's decoders, though its audio frames are whole. This input
// shows the decoder the stream it should have been: "fLaC", the file's own STREAMINFO as the
// only (last) block, then the file from its first audio frame on, where the tag reader found it
// when it resynchronised the chain.
class TRepairedFLACInput : public TDecoderInput
{
public:
    // The repaired stream of AFilename, or nothing when the file is not a FLAC file whose chain
    // had to be resynchronised (or has no STREAMINFO to start with).
    static std::unique_ptr<TRepairedFLACInput> ForDamagedChain(const QString& AFilename);

    int Read(uint8_t* ATarget, int ACount) override;
    bool SeekTo(int64_t APosition) override;
    int64_t Size() const override;
    bool Seekable() const override { return true; }

private:
    TRepairedFLACInput(const QString& AFilename, QByteArray AHeader, qint64 AAudioStart);

    QFile FFile;
    QByteArray FHeader; // "fLaC" and the STREAMINFO block, flagged as the last one
    qint64 FAudioStart = 0;
    int64_t FPosition = 0;
};
