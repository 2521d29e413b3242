#include "engine/EncoderProcessUnit.h"

#include <QByteArray>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <vector>

extern char** environ;

namespace {

// A larger pipe lets the decoder run ahead of the encoder instead of taking turns with it.
constexpr int PreferredPipeSize = 1 << 20;
constexpr long ErrorTailBytes = 2048;
// How often a write that waits for the encoder looks at the abort check.
constexpr int AbortCheckMilliseconds = 200;
// How long an encoder that is told to end may take before it is killed.
constexpr int GraceMilliseconds = 2000;
// The longest pause between two looks at an encoder that is finishing its file.
constexpr int LongestWaitStepMilliseconds = 50;

class TSpawnSettings
{
public:
    TSpawnSettings()
    {
        posix_spawn_file_actions_init(&FActions);
        posix_spawnattr_init(&FAttributes);
    }
    ~TSpawnSettings()
    {
        posix_spawn_file_actions_destroy(&FActions);
        posix_spawnattr_destroy(&FAttributes);
    }
    posix_spawn_file_actions_t FActions;
    posix_spawnattr_t FAttributes;
};

} // namespace

TEncoderProcess::TEncoderProcess(const QString& AProgram, const QStringList& AArguments)
{
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        FStartError = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    ::fcntl(pipeEnds[1], F_SETPIPE_SZ, PreferredPipeSize);
    FErrorOutput.reset(std::tmpfile());

    TSpawnSettings spawn;
    posix_spawn_file_actions_adddup2(&spawn.FActions, pipeEnds[0], STDIN_FILENO);
    // Both outputs go to one file: what the encoder writes there is a sign of life and the
    // diagnostics of a failed file.
    if (FErrorOutput) {
        posix_spawn_file_actions_adddup2(&spawn.FActions, fileno(FErrorOutput.get()), STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&spawn.FActions, fileno(FErrorOutput.get()), STDERR_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&spawn.FActions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    // Own process group; default signal handling and no blocked signals, whatever ours are.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&spawn.FAttributes, &defaults);
    posix_spawnattr_setsigmask(&spawn.FAttributes, &none);
    posix_spawnattr_setpgroup(&spawn.FAttributes, 0);
    posix_spawnattr_setflags(&spawn.FAttributes,
                             POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    const QByteArray program = AProgram.toLocal8Bit();
    std::vector<QByteArray> arguments;
    arguments.push_back(program);
    for (const QString& argument : AArguments)
        arguments.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    const int result = ::posix_spawn(&FPid, program.constData(), &spawn.FActions, &spawn.FAttributes, argv.data(), environ);
    ::close(pipeEnds[0]);
    if (result != 0) {
        FPid = -1;
        ::close(pipeEnds[1]);
        FStartError = QString::fromLocal8Bit(std::strerror(result));
        return;
    }
    FInput = pipeEnds[1];
    // Where the kernel allows it, the encoder's end wakes the wait for it at once (see WaitForEnd).
    // (Called through syscall: the C library's header lacks C linkage for C++.)
    FEndSignal = static_cast<int>(::syscall(SYS_pidfd_open, FPid, 0));
    // Our end does not block, so a wait for a slow encoder can be given up (see Write).
    ::fcntl(FInput, F_SETFL, ::fcntl(FInput, F_GETFL) | O_NONBLOCK);
}

TEncoderProcess::~TEncoderProcess()
{
    // Nobody waits for this file any more: the encoder and its helpers must not outlive it.
    if (Started() && !FEnded) {
        FAborted = true;
        Finish();
    }
    if (FEndSignal >= 0)
        ::close(FEndSignal);
}

void TEncoderProcess::SetStallWatch(qint64 ALimitMilliseconds, const QString& AResultFile)
{
    FStallWatch = TStallWatch(ALimitMilliseconds);
    if (!AResultFile.isEmpty())
        FStallWatch.WatchFiles({AResultFile});
    if (FErrorOutput)
        FStallWatch.WatchDescriptor(fileno(FErrorOutput.get()));
    FStallWatch.WatchInputPipe(FInput);
}

bool TEncoderProcess::ShouldGiveUp()
{
    if (FStallWatch.Stalled())
        FStalled = true;
    if (FStalled || (FAbortCheck && FAbortCheck()))
        FAborted = true;
    return FAborted;
}

bool TEncoderProcess::Write(const void* AData, size_t ACount)
{
    if (FInput < 0 || FInputBroken)
        return false;
    // An encoder that has ended turns our write into SIGPIPE, which would end the whole program.
    // It is blocked for this thread while writing, and one raised by our own write is consumed.
    sigset_t pipeSignal, previousMask;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previousMask);
    const char* data = static_cast<const char*>(AData);
    while (ACount > 0) {
        const ssize_t written = ::write(FInput, data, ACount);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN && WaitUntilWritable())
                continue;
            if (errno == EPIPE) {
                const timespec noWait{};
                sigtimedwait(&pipeSignal, nullptr, &noWait);
            }
            FInputBroken = true;
            break;
        }
        data += written;
        ACount -= static_cast<size_t>(written);
        // The pipe had room: the encoder took what was written before.
        FStallWatch.Restart();
    }
    pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    return !FInputBroken;
}

bool TEncoderProcess::WaitUntilWritable()
{
    FStallWatch.Restart();
    for (;;) {
        pollfd input{FInput, POLLOUT, 0};
        const int ready = ::poll(&input, 1, AbortCheckMilliseconds);
        if (ready > 0 || (ready < 0 && errno != EINTR))
            return true; // writable, or an error the next write reports
        if (ShouldGiveUp()) {
            errno = ECANCELED;
            return false;
        }
    }
}

bool TEncoderProcess::IsRunning()
{
    if (!Started() || FEnded || FInputBroken)
        return false;
    int status = 0;
    const pid_t result = ::waitpid(FPid, &status, WNOHANG);
    if (result == FPid) {
        RecordEnd(status);
        return false;
    }
    return true;
}

void TEncoderProcess::CloseInput()
{
    if (FInput >= 0)
        ::close(FInput);
    FInput = -1;
    FStallWatch.WatchInputPipe(-1);
}

bool TEncoderProcess::Finish()
{
    CloseInput();
    if (!Started())
        return false;
    // An encoder that stopped reading while we were told to give up is not waited for.
    if (FAborted && !FEnded)
        EndProcessGroup();
    int waitStep = 1;
    FStallWatch.Restart();
    while (!FEnded) {
        if (PollEnd())
            break;
        // An encoder that never ends its file must not hold a cancel up, nor the run.
        if (ShouldGiveUp()) {
            EndProcessGroup();
            break;
        }
        WaitForEnd(waitStep);
        waitStep = std::min(waitStep * 2, LongestWaitStepMilliseconds);
    }
    return FSucceeded && !FAborted;
}

// An encoder often works on for a while after its input is closed (a short file fits into the
// pipe whole). Waiting on its process descriptor returns the moment it ends; without one, the
// growing pauses would lose up to a whole pause per file.
void TEncoderProcess::WaitForEnd(int AFallbackMilliseconds)
{
    if (FEndSignal >= 0) {
        pollfd end{FEndSignal, POLLIN, 0};
        if (::poll(&end, 1, LongestWaitStepMilliseconds) >= 0 || errno == EINTR)
            return;
    }
    ::usleep(static_cast<useconds_t>(AFallbackMilliseconds) * 1000);
}

bool TEncoderProcess::PollEnd()
{
    int status = 0;
    const pid_t result = ::waitpid(FPid, &status, WNOHANG);
    if (result == FPid) {
        RecordEnd(status);
        return true;
    }
    if (result < 0 && errno != EINTR) {
        FEnded = true;
        FEndText = "lost track of the encoder process";
        return true;
    }
    return false;
}

// Asks the encoder's whole process group to end, kills what is left after the grace period, and
// reaps the encoder: no child of ours stays behind.
void TEncoderProcess::EndProcessGroup()
{
    ::kill(-FPid, SIGTERM);
    for (int waited = 0; waited < GraceMilliseconds && !FEnded; waited += 10) {
        if (PollEnd())
            break;
        ::usleep(10 * 1000);
    }
    ::kill(-FPid, SIGKILL);
    if (!FEnded) {
        int status = 0;
        pid_t result;
        do
            result = ::waitpid(FPid, &status, 0);
        while (result < 0 && errno == EINTR);
        if (result == FPid)
            RecordEnd(status);
        FEnded = true;
    }
    if (FEndText.isEmpty())
        FEndText = "ended by the program";
}

void TEncoderProcess::RecordEnd(int AStatus)
{
    FEnded = true;
    if (WIFEXITED(AStatus)) {
        FSucceeded = WEXITSTATUS(AStatus) == 0;
        FEndText = QString("exit status %1").arg(WEXITSTATUS(AStatus));
    } else if (WIFSIGNALED(AStatus)) {
        FEndText = QString("killed by signal %1").arg(WTERMSIG(AStatus));
    }
}

QString TEncoderProcess::ErrorOutputTail() const
{
    if (!FErrorOutput)
        return QString();
    std::FILE* file = FErrorOutput.get();
    std::fflush(file);
    // The child wrote through its own descriptor; read back from the start of the shared file.
    const long size = ::lseek(fileno(file), 0, SEEK_END);
    const long start = size > ErrorTailBytes ? size - ErrorTailBytes : 0;
    QByteArray tail(static_cast<int>(size - start), '\0');
    const ssize_t got = ::pread(fileno(file), tail.data(), tail.size(), start);
    tail.resize(got > 0 ? static_cast<int>(got) : 0);
    // Progress lines end in carriage returns; keep the text readable in one journal line.
    return QString::fromLocal8Bit(tail).replace('\r', '\n').trimmed();
}
