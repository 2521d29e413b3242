/*
 * Runs a FLAC file through libFLAC's stream decoder with MD5 checking on and turns the outcome
 * into one message. Test owns the decoder through a unique_ptr with a deleter, so every return
 * path frees it. The three callbacks share a TDecodeProgress that lives on Test's stack. They only
 * record what they see and never stop the decode. After decoding and finish, Test picks one fault
 * in a fixed order of precedence and reports success only when no message was set.
 */
#include "analyser/FLACTesterUnit.h"

#include <FLAC/stream_decoder.h>

#include <QFile>

#include <memory>

namespace {

// What the callbacks learn while the stream is decoded.
struct TDecodeProgress
{
    // Set only by the metadata callback. If it stays false, the stream had no STREAMINFO block,
    // and Test reports that no FLAC stream was found.
    bool StreamInfoSeen = false;
    FLAC__uint64 TotalSamples = 0; // from STREAMINFO; 0 when unknown
    FLAC__uint64 DecodedSamples = 0;
    bool ErrorSeen = false;
    // Read only when ErrorSeen is true, so its initial value never reaches a message.
    FLAC__StreamDecoderErrorStatus FirstError = FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC;
};

FLAC__StreamDecoderWriteStatus OnWrite(const FLAC__StreamDecoder*, const FLAC__Frame* AFrame,
                                       const FLAC__int32* const[], void* AProgress)
{
    // Adds each frame's block size, which counts samples per channel, the same unit as
    // STREAMINFO's total_samples; e.g. 100 frames of 4096 give 409600.
    static_cast<TDecodeProgress*>(AProgress)->DecodedSamples += AFrame->header.blocksize;
    // Always continues, so only the decoder itself ends a decode early.
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void OnMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* AMetadata, void* AProgress)
{
    auto* progress = static_cast<TDecodeProgress*>(AProgress);
    if (AMetadata->type == FLAC__METADATA_TYPE_STREAMINFO) {
        progress->StreamInfoSeen = true;
        progress->TotalSamples = AMetadata->data.stream_info.total_samples;
    }
}

void OnError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus AStatus, void* AProgress)
{
    auto* progress = static_cast<TDecodeProgress*>(AProgress);
    // Later errors never overwrite the first, so the message names the earliest one.
    if (!progress->ErrorSeen) {
        progress->ErrorSeen = true;
        progress->FirstError = AStatus;
    }
}

struct TDecoderDeleter
{
    void operator()(FLAC__StreamDecoder* ADecoder) const { FLAC__stream_decoder_delete(ADecoder); }
};

QString StateText(const FLAC__StreamDecoder* ADecoder)
{
    // The state enum indexes libFLAC's table of state names.
    return QString::fromLatin1(FLAC__StreamDecoderStateString[FLAC__stream_decoder_get_state(ADecoder)]);
}

} // namespace

bool TFLACTester::Test(const QString& AFilename)
{
    FErrorMessage.clear();
    FDecoderState.clear();
    const std::unique_ptr<FLAC__StreamDecoder, TDecoderDeleter> decoder(FLAC__stream_decoder_new());
    if (!decoder) {
        // There is no decoder whose state could be read, so the allocation-error name is taken
        // from the state table directly.
        FErrorMessage = QString::fromLatin1(FLAC__StreamDecoderStateString[FLAC__STREAM_DECODER_MEMORY_ALLOCATION_ERROR]);
        return false;
    }
    // Must be set before init, because libFLAC refuses settings on an initialised decoder.
    FLAC__stream_decoder_set_md5_checking(decoder.get(), true);
    TDecodeProgress progress;
    // progress is the callbacks' client data; it outlives the decode because finish runs before
    // Test returns.
    const FLAC__StreamDecoderInitStatus init = FLAC__stream_decoder_init_file(
        decoder.get(), QFile::encodeName(AFilename).constData(), OnWrite, OnMetadata, OnError, &progress);
    if (init != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
        FErrorMessage = QString::fromLatin1(FLAC__StreamDecoderInitStatusString[init]);
        FDecoderState = StateText(decoder.get());
        return false;
    }
    // Returns false when the decoder ends in a fatal state; the state name is kept for
    // DecoderState either way.
    const bool processed = FLAC__stream_decoder_process_until_end_of_stream(decoder.get());
    FDecoderState = StateText(decoder.get());
    // finish() compares the MD5 signature; it must run even when decoding failed, to free the file.
    const bool md5Matches = FLAC__stream_decoder_finish(decoder.get());

    // The first branch that applies wins: a callback error, then a failed decode, then a missing
    // STREAMINFO, then a sample shortfall, then the MD5 result. With TotalSamples 441000 and
    // 220500 decoded, the message reads "220500 of 441000"; a TotalSamples of 0 skips the count
    // check.
    if (progress.ErrorSeen)
        FErrorMessage = QString::fromLatin1(FLAC__StreamDecoderErrorStatusString[progress.FirstError]);
    else if (!processed)
        FErrorMessage = FDecoderState;
    else if (!progress.StreamInfoSeen)
        FErrorMessage = QStringLiteral("no FLAC stream found");
    else if (progress.TotalSamples != 0 && progress.DecodedSamples != progress.TotalSamples)
        FErrorMessage = QStringLiteral("truncated stream: %1 of %2 samples decoded")
                            .arg(progress.DecodedSamples)
                            .arg(progress.TotalSamples);
    else if (!md5Matches)
        FErrorMessage = QStringLiteral("MD5 signature mismatch");
    // Success means that none of the branches above set a message.
    return FErrorMessage.isEmpty();
}
