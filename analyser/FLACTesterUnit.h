#pragma once

#include <QString>

// Tests a FLAC file the way the flac program's test mode does, through libFLAC's stream decoder:
// every frame decoded with its CRC checked, the decoded audio's MD5 compared with the signature
// in STREAMINFO, and the decoded sample count compared with the count STREAMINFO gives. After a
// failed test ErrorMessage() and DecoderState() name the fault with libFLAC's own texts
// (FLAC__STREAM_DECODER_ERROR_STATUS_…, FLAC__STREAM_DECODER_…). No threads of its own.
class TFLACTester
{
public:
    // True when the file decoded without any error.
    bool Test(const QString& AFilename);
    const QString& ErrorMessage() const { return FErrorMessage; }
    const QString& DecoderState() const { return FDecoderState; }

private:
    QString FErrorMessage;
    QString FDecoderState;
};
