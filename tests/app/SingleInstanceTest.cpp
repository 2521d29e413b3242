// One window per user session: a second start hands its files to the first.
#include "AppTestEnvironment.h"

#include "app/SingleInstanceUnit.h"
#include "support/TestSupport.h"
#include "util/TerminationSignalsUnit.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace TestSupport;

namespace {

class SingleInstance : public AppTestEnvironment
{
protected:
    QString Program() const { return BuildDir() + "/telvane-audio-converter"; }
    // Every journal of the home, one after another.
    QByteArray Journal() const
    {
        QByteArray text;
        for (const QString& journal : QDir(UserBase() + "logs").entryList({"qav-log*"}, QDir::Files, QDir::Name))
            text += ReadFile(UserBase() + "logs/" + journal);
        return text;
    }
};

} // namespace

// Only absolute paths of files and folders that exist reach the list.
TEST_F(SingleInstance, OnlyExistingAbsolutePathsAreAccepted)
{
    ASSERT_TRUE(WriteFile(Home() + "/song.flac", "x"));
    ASSERT_TRUE(QDir().mkpath(Home() + "/album"));
    const QByteArray body = (Home() + "/song.flac").toUtf8() + '\0' + "relative.flac" + '\0' + (Home() + "/album/").toUtf8()
                            + '\0' + (Home() + "/missing.flac").toUtf8() + '\0' + QByteArray("\xff\xfe/x", 4) + '\0'
                            + (Home() + "/album/../song.flac").toUtf8();
    EXPECT_EQ(TSingleInstance::AcceptablePaths(body),
              QStringList({Home() + "/song.flac", Home() + "/album", Home() + "/song.flac"}));
    EXPECT_TRUE(TSingleInstance::AcceptablePaths(QByteArray()).isEmpty());
}

// The first instance takes a hand-over; a message larger than allowed is cut off unread.
TEST_F(SingleInstance, HandOverReachesTheListeningInstanceAndAnOversizedMessageIsRefused)
{
    ASSERT_TRUE(WriteFile(Home() + "/a.wav", "x"));
    EXPECT_FALSE(TSingleInstance::HandOver({Home() + "/a.wav"})) << "nobody listens yet";
    TSingleInstance first;
    ASSERT_TRUE(first.Listen());
    QSignalSpy received(&first, &TSingleInstance::PathsReceived);

    QLocalSocket hostile;
    hostile.connectToServer(TSingleInstance::ServerName());
    ASSERT_TRUE(hostile.waitForConnected(2000));
    QByteArray header(4, '\0');
    qToBigEndian(static_cast<quint32>(TSingleInstance::MaxMessageBytes + 1), header.data());
    hostile.write(header + QByteArray(64, 'x'));
    hostile.flush();
    EXPECT_TRUE(QTest::qWaitFor([&] { return hostile.state() == QLocalSocket::UnconnectedState; }, 5000));
    EXPECT_EQ(received.count(), 0);

    // HandOver blocks on its socket; the listening side needs this thread's event loop, so the
    // sender runs in a child process: the program itself, started with the file.
    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(environment);
    second.start(Program(), {Home() + "/a.wav", "not-there.wav"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == 1; }, 30000));
    EXPECT_EQ(received.first().first().toStringList(), QStringList({Home() + "/a.wav"}));
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
}

// Two starts of the program: the second hands its file to the first window and ends without
// touching the settings; the first lists the file.
TEST_F(SingleInstance, ASecondStartHandsItsFileToTheFirstWindow)
{
    if (!QFileInfo(Program()).isExecutable())
        GTEST_SKIP() << "the program is not built";
    ASSERT_TRUE(WriteFile(Home() + "/second.wav", "not really audio"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(Program(), {});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([] { return QFileInfo::exists(TSingleInstance::ServerName()); }, 60000));

    QProcess second;
    second.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    second.start(Program(), {Home() + "/second.wav"});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().constData();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Journal().contains("Opened by another start: " + (Home() + "/second.wav").toUtf8()); }, 30000))
        << Journal().constData();
    // Only the first start wrote the journal: the second ended before it read any settings.
    EXPECT_EQ(Journal().count("started"), 1) << Journal().constData();
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished(10000);
}

namespace {

// A listener of user 65534 in the folder the socket would fall back to, in a shared temporary
// folder: what another local user can plant. Its process reports on a pipe: "L" once it
// listens, "C" for every connection it gets.
class TPlantedListener
{
public:
    TPlantedListener(const QString& AFolder, const QString& ASocket)
    {
        const QByteArray folder = QFile::encodeName(AFolder), socketPath = QFile::encodeName(ASocket);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath.constData(), sizeof address.sun_path - 1);
        if (::pipe(FReport) != 0)
            return;
        FPid = ::fork();
        if (FPid == 0) {
            // Only system calls from here on: the test process has threads.
            ::close(FReport[0]);
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(1);
            ::mkdir(folder.constData(), 0777);
            ::chmod(folder.constData(), 0777);
            const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 4) != 0)
                ::_exit(1);
            ::chmod(socketPath.constData(), 0777);
            [[maybe_unused]] ssize_t written = ::write(FReport[1], "L", 1);
            for (;;) {
                const int connection = ::accept(listener, nullptr, nullptr);
                if (connection >= 0) {
                    written = ::write(FReport[1], "C", 1);
                    ::close(connection);
                }
            }
        }
        ::close(FReport[1]);
    }
    ~TPlantedListener()
    {
        if (FPid > 0) {
            ::kill(FPid, SIGKILL);
            ::waitpid(FPid, nullptr, 0);
        }
        ::close(FReport[0]);
    }
    // What the listener reported so far (waits up to AMilliseconds for the first byte).
    QByteArray Report(int AMilliseconds)
    {
        QByteArray report;
        pollfd ready{FReport[0], POLLIN, 0};
        char bytes[16];
        while (::poll(&ready, 1, report.isEmpty() ? AMilliseconds : 0) > 0) {
            const ssize_t count = ::read(FReport[0], bytes, sizeof bytes);
            if (count <= 0)
                break;
            report.append(bytes, static_cast<int>(count));
        }
        return report;
    }

private:
    pid_t FPid = -1;
    int FReport[2] = {-1, -1};
};

} // namespace

// With no runtime folder the socket falls back to the shared temporary folder. A folder and a
// socket planted there by another user are refused by both sides, the planted listener gets no
// connection (and so no file list), and the program opens its own window.
TEST_F(SingleInstance, ASocketPlantedByAnotherUserIsNeverUsed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "planting a socket as another user needs root (to switch to user 65534)";
    QTemporaryDir shared;
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    const QByteArray previousRuntime = qgetenv("XDG_RUNTIME_DIR"), previousTemp = qgetenv("TMPDIR");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", shared.path().toUtf8());
    ASSERT_TRUE(TSingleInstance::SocketFolder().startsWith(shared.path() + "/telvane-audio-converter-"));
    ASSERT_TRUE(WriteFile(Home() + "/private.flac", "x"));

    TPlantedListener planted(TSingleInstance::SocketFolder(), TSingleInstance::ServerName());
    ASSERT_EQ(planted.Report(10000), "L");
    QString refusal;
    EXPECT_FALSE(TSingleInstance::HandOver({Home() + "/private.flac"}, &refusal));
    EXPECT_TRUE(refusal.contains("belongs to user 65534")) << refusal.toStdString();
    TSingleInstance instance;
    EXPECT_FALSE(instance.Listen());
    EXPECT_TRUE(instance.Refusal().contains("belongs to user 65534")) << instance.Refusal().toStdString();
    EXPECT_TRUE(QFileInfo::exists(TSingleInstance::ServerName())) << "the stranger's socket is left alone";

    // The whole program: it opens a window of its own and says why in its journal.
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    program.start(Program(), {Home() + "/private.flac"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return Journal().contains("Files opened later start a window of their own"); }, 60000))
        << Journal().constData();
    EXPECT_TRUE(Journal().contains("was not asked: " + TSingleInstance::SocketFolder().toUtf8() + " belongs to user 65534"))
        << Journal().constData();
    EXPECT_EQ(program.state(), QProcess::Running);
    program.kill();
    program.waitForFinished(10000);
    EXPECT_EQ(planted.Report(0), QByteArray()) << "the planted socket was connected to";

    qputenv("XDG_RUNTIME_DIR", previousRuntime);
    if (previousRuntime.isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", previousTemp);
    if (previousTemp.isEmpty())
        qunsetenv("TMPDIR");
}

// Our own folder with the wrong mode is refused too; a folder made anew is 0700.
TEST_F(SingleInstance, TheSocketFolderMustBeClosedToOthers)
{
    UsePrivateTempFolder();
    const QByteArray previousRuntime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    const QString folder = TSingleInstance::SocketFolder();
    EXPECT_EQ(TSingleInstance::FolderProblem(), QString());
    struct stat status = {};
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    EXPECT_TRUE(TSingleInstance::FolderProblem().contains("has mode 0755 instead of 0700"));
    QString refusal;
    EXPECT_FALSE(TSingleInstance::HandOver({}, &refusal));
    EXPECT_FALSE(refusal.isEmpty());
    TSingleInstance instance;
    EXPECT_FALSE(instance.Listen());
    if (!previousRuntime.isEmpty())
        qputenv("XDG_RUNTIME_DIR", previousRuntime);
}

// The peer's user id is read from the kernel (SO_PEERCRED): a connection of user 65534 is not
// this user's, our own connection is.
TEST_F(SingleInstance, ThePeerOfAnotherUserIsRecognised)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a peer of another user needs root (to switch to user 65534)";
    QTemporaryDir shared;
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    QLocalServer server;
    server.setSocketOptions(QLocalServer::WorldAccessOption);
    ASSERT_TRUE(server.listen(shared.filePath("peer.socket")));
    const QByteArray path = QFile::encodeName(server.fullServerName());
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(1);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
        const int connection = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    ASSERT_TRUE(server.waitForNewConnection(10000));
    QLocalSocket* stranger = server.nextPendingConnection();
    ASSERT_NE(stranger, nullptr);
    EXPECT_FALSE(TSingleInstance::PeerIsThisUser(stranger->socketDescriptor()));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);

    QLocalSocket own;
    own.connectToServer(server.fullServerName());
    ASSERT_TRUE(own.waitForConnected(5000));
    EXPECT_TRUE(TSingleInstance::PeerIsThisUser(own.socketDescriptor()));
    ASSERT_TRUE(server.waitForNewConnection(5000));
    EXPECT_TRUE(TSingleInstance::PeerIsThisUser(server.nextPendingConnection()->socketDescriptor()));
}

// SIGTERM, SIGHUP and SIGQUIT end the window as a cancelled run ends: the settings are kept, the
// socket is removed (the next start does not find a dead one) and the exit status is 1.
TEST_F(SingleInstance, EndingSignalsCloseTheWindowAndRemoveItsSocket)
{
    if (!QFileInfo(Program()).isExecutable())
        GTEST_SKIP() << "the program is not built";
    for (const int signal : {SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(signal);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess window;
        window.setProcessEnvironment(environment);
        window.start(Program(), {});
        ASSERT_TRUE(window.waitForStarted());
        ASSERT_TRUE(QTest::qWaitFor([] { return QFileInfo::exists(TSingleInstance::ServerName()); }, 60000));
        ::kill(static_cast<pid_t>(window.processId()), signal);
        ASSERT_TRUE(window.waitForFinished(30000));
        EXPECT_EQ(window.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(window.exitCode(), 1);
        EXPECT_FALSE(QFileInfo::exists(TSingleInstance::ServerName()));
        EXPECT_TRUE(Journal().contains("Ended by " + TTerminationSignals::SignalName(signal).toUtf8())) << Journal().constData();
        EXPECT_TRUE(QFileInfo::exists(UserBase() + "Options.dat"));
    }
}
