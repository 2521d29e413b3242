// One window per user session: a second start hands its files to the first.
#include "AppTestEnvironment.h"

#include "app/SingleInstanceUnit.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace TestSupport;

namespace {

class SingleInstance : public AppTestEnvironment
{
protected:
    QString Program() const { return BuildDir() + "/telvane-audio-converter"; }
    QByteArray Journal() const
    {
        const QStringList journals = QDir(UserBase() + "logs").entryList({"qav-log*"}, QDir::Files);
        return journals.isEmpty() ? QByteArray() : ReadFile(UserBase() + "logs/" + journals.first());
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
