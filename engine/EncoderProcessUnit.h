#pragma once

#include "engine/StallWatchUnit.h"

#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <cstdio>
#include <functional>
#include <memory>

// One command-line encoder fed through its standard input. The program is started with an
// argument vector (never through a shell), in a process group of its own so that a Ctrl+C meant
// for the converter does not cut the encoder off mid-file. Its standard output and error output
// go to one unnamed file, kept for the diagnostics of a failed file.
//
// While we wait for it (a full input pipe, the end of its file) an optional stall watch looks
// for signs of life: input taken, its result file or its output growing. An encoder that shows
// none for the watch's limit is ended with its process group, and Stalled() tells so.
class TEncoderProcess
{
public:
    // Starts the program; Started() tells whether that worked.
    TEncoderProcess(const QString& AProgram, const QStringList& AArguments);
    ~TEncoderProcess();
    TEncoderProcess(const TEncoderProcess&) = delete;
    TEncoderProcess& operator=(const TEncoderProcess&) = delete;

    bool Started() const { return FPid > 0; }
    // Asked while a write waits for an encoder that does not read: true gives up the write and
    // ends the encoder, so a cancel is never stuck behind a stalled encoder.
    void SetAbortCheck(std::function<bool()> AAbortCheck) { FAbortCheck = std::move(AAbortCheck); }
    QString StartError() const { return FStartError; }
    // Watches the encoder with ALimitMilliseconds (0: never) and AResultFile as one of the files
    // it writes. Set before the first Write.
    void SetStallWatch(qint64 ALimitMilliseconds, const QString& AResultFile);
    // Whether the encoder was ended because it stopped responding.
    bool Stalled() const { return FStalled; }

    // Writes all bytes to the encoder's input; false when it no longer reads (it has ended).
    bool Write(const void* AData, size_t ACount);
    // True while the encoder runs and takes input.
    bool IsRunning();
    // Closes the input and waits for the encoder to end. True when it ended normally with exit
    // status 0. When the abort check says to give up meanwhile, the encoder's process group is
    // asked to end and killed after a short grace period (false).
    bool Finish();
    // How the encoder ended, for the journal ("exit status 2", "killed by signal 9").
    QString EndText() const { return FEndText; }
    // The last lines the encoder wrote to its error output.
    QString ErrorOutputTail() const;

private:
    void CloseInput();
    // Waits until the input can take more; false when the abort check says to give up.
    bool WaitUntilWritable();
    void RecordEnd(int AStatus);
    // Reaps the encoder when it has ended; true then.
    bool PollEnd();
    // True (and the encoder is to be ended) when the abort check says to give up or the encoder
    // has stalled.
    bool ShouldGiveUp();
    // Sleeps until the encoder ends or a short while has passed.
    void WaitForEnd(int AFallbackMilliseconds);
    void EndProcessGroup();

    pid_t FPid = -1;
    int FInput = -1;
    // The encoder's process descriptor, readable once it has ended; -1 where there is none.
    int FEndSignal = -1;
    bool FInputBroken = false;
    bool FAborted = false;
    bool FStalled = false;
    TStallWatch FStallWatch;
    std::function<bool()> FAbortCheck;
    bool FEnded = false;
    bool FSucceeded = false;
    QString FStartError;
    QString FEndText;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> FErrorOutput{nullptr, &std::fclose};
};
