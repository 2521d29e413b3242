/*
 * Maps each run message to an English format and a "MiscStrings" index through a table read by
 * enum value. It also keeps the texts of the language loaded last in one process-wide array
 * guarded by a mutex. Load builds a new array from the index callback and swaps it in under the
 * lock. Text copies one entry under that lock, falls back to English when the entry is empty, and
 * fills placeholders outside the lock. Translated maps an English record text back to its message
 * by comparing it with each row's format.
 */
#include "engine/RunMessagesUnit.h"

#include "util/PlaceholderTextUnit.h"

#include <QMutex>
#include <QMutexLocker>

#include <array>

namespace {

// One table row: the enum value it stands for, its index among the language file's "MiscStrings"
// texts, and its English format.
struct TRunMessageEntry
{
    TRunMessage Message;
    int Index;
    const char* English;
};

// In the order of TRunMessage.
constexpr TRunMessageEntry RunMessageTable[] = {
    {rmUnexpectedError, 170, "Unexpected error"},
    {rmUnableToOpenSource, 171, "Unable to open the source: %s"},
    {rmNoAudioDecoded, 172, "no audio could be decoded from the source"},
    {rmAudioEndsEarly, 173, "audio ends at %s of %s (damaged or cut file)"},
    {rmCouldNotStartEncoder, 174, "Could not start encoder"},
    {rmDownMixedToStereo, 175, "down-mixed to stereo: the source has %d channels and the encoder takes at most %d"},
    {rmEncoderNotRunning, 176, "The encoder is not running"},
    {rmEncoderPaused, 177, "The encoder is paused"},
    {rmEncoderStoppedResponding, 178, "the encoder stopped responding"},
    {rmEncoderDidNotComplete, 179, "The encoder did not complete the file"},
    {rmTagsNotWritten, 180, "tags not written: %s"},
    {rmReplayGainNotApplied, 181, "ReplayGain not applied: %s"},
    {rmResultNotReadable, 182, "the result is not a readable audio file"},
    {rmResultLengthDiffers, 183, "the result holds %s of audio instead of %s"},
    {rmLosslessNotDecodable, 184, "the result could not be decoded for its lossless check"},
    {rmLosslessMismatch, 185, "the result's audio differs from its source's (lossless check failed)"},
    {rmNoSpaceLeft, 186, "No space left on device: %s"},
    {rmConversionCancelled, 187, "the conversion was cancelled"},
    {rmConversionStopped, 188, "not converted: the conversion stopped"},
    {rmChannelsCannotBeMixed, 189, "the source's %d channels cannot be mixed into %d"},
    {rmAppleLosslessTooDeep, 190, "Apple Lossless holds at most 24 bits per sample; the source has %d"},
    {rmDatesNotKept, 191, "dates not kept: %s"},
    {rmSourceTagsUnreadable, 192, "the source's tags could not be read"},
};
// Sizes the loaded-text array; Load and Text index it by enum value, so the table needs one row
// per value.
constexpr size_t MessageCount = std::size(RunMessageTable);

// The texts of the language loaded last; empty ones stand for English.
struct TLoadedTexts
{
    QMutex Lock;
    std::array<QString, MessageCount> Texts;
};

TLoadedTexts& Loaded()
{
    // A function-local static, built on first use; C++ makes that first construction happen once
    // even when several threads call at once.
    static TLoadedTexts texts;
    return texts;
}


} // namespace

QString TRunMessages::Text(TRunMessage AMessage, const QStringList& AArguments)
{
    QString format;
    {
        TLoadedTexts& loaded = Loaded();
        QMutexLocker locker(&loaded.Lock);
        // The format is copied under the lock so a concurrent Load cannot replace the array
        // mid-read; placeholders are filled after the lock is released.
        format = loaded.Texts[AMessage];
    }
    // An empty entry means no language is loaded or its file has no text at that index, so the
    // English format is used.
    return format.isEmpty() ? English(AMessage, AArguments) : FillPlaceholders(format, AArguments);
}

QString TRunMessages::English(TRunMessage AMessage, const QStringList& AArguments)
{
    // AMessage indexes the table directly, so each row must sit at the position of its own enum
    // value.
    return FillPlaceholders(QString::fromLatin1(RunMessageTable[AMessage].English), AArguments);
}

QString TRunMessages::Translated(const QString& AEnglish)
{
    // Compares with the raw format, so only a text without placeholders matches as given; the
    // first matching row wins and is rendered with no arguments.
    for (const TRunMessageEntry& entry : RunMessageTable)
        if (AEnglish == QLatin1String(entry.English))
            return Text(entry.Message);
    return AEnglish;
}

void TRunMessages::Load(const std::function<QString(int)>& AMiscString)
{
    // Built outside the lock so the callback's calls do not hold up Text; with an empty function
    // every entry stays empty, which Text reads as English.
    std::array<QString, MessageCount> texts;
    if (AMiscString)
        for (const TRunMessageEntry& entry : RunMessageTable)
            texts[entry.Message] = AMiscString(entry.Index);
    TLoadedTexts& loaded = Loaded();
    QMutexLocker locker(&loaded.Lock);
    // The whole array is replaced at once, so a record made meanwhile sees either every old text
    // or every new one.
    loaded.Texts = std::move(texts);
}

int TRunMessages::Index(TRunMessage AMessage)
{
    return RunMessageTable[AMessage].Index;
}
