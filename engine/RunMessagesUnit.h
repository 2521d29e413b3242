#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The words of a conversion's per-file records, which the windows show (the results window, the
// Status column's tool tip): English until the window loads a language, then the "MiscStrings"
// texts of its language file. What a record quotes from elsewhere (a library's or a tool's own
// message, a system error, a file name) stays as its source gave it.
enum TRunMessage {
    rmUnexpectedError,
    rmUnableToOpenSource,      // the reason
    rmNoAudioDecoded,
    rmAudioEndsEarly,          // decoded length, declared length
    rmCouldNotStartEncoder,
    rmDownMixedToStereo,       // source channels, encoder channels
    rmEncoderNotRunning,
    rmEncoderPaused,
    rmEncoderStoppedResponding,
    rmEncoderDidNotComplete,
    rmTagsNotWritten,          // what is missing
    rmReplayGainNotApplied,    // the reason
    rmResultNotReadable,
    rmResultLengthDiffers,     // result length, source length
    rmLosslessNotDecodable,
    rmLosslessMismatch,
    rmNoSpaceLeft,             // the folder
    rmConversionCancelled,
    rmConversionStopped,
    rmChannelsCannotBeMixed,   // source channels, result channels
    rmAppleLosslessTooDeep,    // the source's bits per sample
    rmDatesNotKept,            // the reason
    rmSourceTagsUnreadable,
};

class TRunMessages
{
public:
    TRunMessages() = delete;

    // The record's text in the language loaded last, its "%s"/"%d" filled with AArguments in order.
    static QString Text(TRunMessage AMessage, const QStringList& AArguments = {});
    // The same in English, for the journal.
    static QString English(TRunMessage AMessage, const QStringList& AArguments = {});
    // A record text without arguments given in English, in the language loaded last; any other
    // text as it is.
    static QString Translated(const QString& AEnglish);
    // Takes the words from AMiscString (index -> text); an empty function returns to English.
    // Safe while conversions run: a record made meanwhile has the one language or the other.
    static void Load(const std::function<QString(int)>& AMiscString);
    // The "MiscStrings" index of a message's text.
    static int Index(TRunMessage AMessage);
};
