#pragma once

#include <QString>

#include <memory>

// The answers of the boxes a tag write may show (Cancel, Abort, Retry).
enum TWriteQuestionAnswer { wqCancel, wqAbort, wqRetry };

// The questions a tag write puts to the user: too little disc space (answered Cancel, Abort or
// Retry) and a write-protected file (only shown). Writes run on worker threads, so a window's
// handler must ask on its user-interface thread and wait for the answer. Without a window the
// default handler answers Abort and shows nothing.
class TWriteQuestionHandler
{
public:
    virtual ~TWriteQuestionHandler() = default;
    virtual TWriteQuestionAnswer AskDiscSpace(const QString& AMessage);
    virtual void ShowWriteProtected(const QString& AMessage);
};

// The installed handler and the checks that ask it.
class TWriteQuestions
{
public:
    TWriteQuestions() = delete;

    // The disc-space margin added to every size check, and the box's text.
    static constexpr qint64 DiscSpaceMargin = 10485760;

    // Replaces the handler (nullptr restores the default). Install before any write starts.
    static void Install(std::unique_ptr<TWriteQuestionHandler> AHandler);
    static TWriteQuestionHandler& Handler();

    // Passes (Cancel) when the file's volume has more than ASize bytes available, or when the
    // free space cannot be asked; otherwise the box's answer.
    static TWriteQuestionAnswer CheckDiscSpace(const QString& AFilename, qint64 ASize);
    // Repeats the check while the answer is Retry; false when the write is to be given up (Abort).
    static bool EnsureDiscSpace(const QString& AFilename, qint64 ASize);
    static QString DiscSpaceMessage(const QString& AVolume, qint64 AFree, qint64 ARequired);

    // A file without write permission for its owner gets it (AChangedAttribute true); false with
    // the write-protection box when that fails. Linux has no hidden attribute to change, so
    // AHiddenAttributeChanged stays false.
    static bool RemoveReadOnlyAttribute(const QString& AFilename, bool& AChangedAttribute, bool& AHiddenAttributeChanged);
    static void RestoreReadOnlyAttribute(const QString& AFilename, bool ARestoreHidden);
    static QString WriteProtectedMessage(const QString& AFilename);
};
