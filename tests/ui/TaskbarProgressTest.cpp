// The task bar progress as a desktop sees it: launcher-entry signals on a real D-Bus session bus
// of the test's own.
#include "TaskbarProgressTest.h"

#include "ui/TaskbarProgressUnit.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

// Keys that are missing read as 0 and false, because value() gives an invalid QVariant for them.
void TLauncherEntryListener::Receive(const QString& AApplication, const QVariantMap& AProperties)
{
    Updates.push_back({AApplication, AProperties.value("progress").toDouble(), AProperties.value("progress-visible").toBool()});
}

namespace {

// A session bus daemon of the test's own, so that no desktop is disturbed and none is needed.
class PrivateSessionBus
{
public:
    // With --print-address=1 the daemon writes the bus address to standard output. If it neither
    // starts nor prints within 5 s, the address stays empty and the test stops at its first
    // assertion.
    PrivateSessionBus()
    {
        FDaemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (FDaemon.waitForStarted(5000) && FDaemon.waitForReadyRead(5000))
            FAddress = QString::fromUtf8(FDaemon.readLine()).trimmed();
    }
    // Stops the daemon and waits up to 5 s for it to end.
    ~PrivateSessionBus()
    {
        FDaemon.terminate();
        FDaemon.waitForFinished(5000);
    }
    QString Address() const { return FAddress; }

private:
    QProcess FDaemon;
    QString FAddress;
};

// qWait runs the event loop, and that is what delivers the D-Bus signals to the listener. The loop
// polls every 20 ms for up to 5 s.
bool WaitForUpdates(const TLauncherEntryListener& AListener, size_t ACount)
{
    QElapsedTimer timer;
    timer.start();
    while (AListener.Updates.size() < ACount && timer.elapsed() < 5000)
        QTest::qWait(20);
    return AListener.Updates.size() >= ACount;
}

TEST(TaskbarProgress, DesktopHearsProgressOnlyWhenItChangesAndTheHiding)
{
    PrivateSessionBus bus;
    ASSERT_FALSE(bus.Address().isEmpty()) << "dbus-daemon did not start";
    // Two named connections make sender and listener separate clients of the bus. Both names are
    // released at the end.
    QDBusConnection sender = QDBusConnection::connectToBus(bus.Address(), "taskbar-sender");
    QDBusConnection desktop = QDBusConnection::connectToBus(bus.Address(), "taskbar-desktop");
    ASSERT_TRUE(sender.isConnected() && desktop.isConnected());
    TLauncherEntryListener listener;
    // An empty service name accepts the signal from any sender.
    ASSERT_TRUE(desktop.connect(QString(), TTaskbarProgress::ObjectPath, TTaskbarProgress::Interface, "Update",
                                &listener, SLOT(Receive(QString, QVariantMap))));

    {
        // The repeated 1 of 4 must send nothing, so three updates are expected: 0.25 shown, 1.0
        // shown, then 0 hidden by Hide().
        TTaskbarProgress progress(sender, nullptr);
        progress.SetProgress(true, 1, 4);
        progress.SetProgress(true, 1, 4); // the same again: nothing new for the desktop
        progress.SetProgress(true, 4, 4);
        progress.Hide();
        ASSERT_TRUE(WaitForUpdates(listener, 3));
    }
    // The progress object has been destroyed by now. The extra wait lets any late fourth signal
    // arrive before the exact count is checked.
    QTest::qWait(100);
    ASSERT_EQ(listener.Updates.size(), 3u);
    const struct { double Fraction; bool Visible; } expected[] = {{0.25, true}, {1.0, true}, {0.0, false}};
    for (size_t index = 0; index < 3; ++index) {
        EXPECT_EQ(listener.Updates[index].Application, "application://telvane-audio-converter.desktop");
        EXPECT_DOUBLE_EQ(listener.Updates[index].Progress, expected[index].Fraction) << index;
        EXPECT_EQ(listener.Updates[index].Visible, expected[index].Visible) << index;
    }
    QDBusConnection::disconnectFromBus("taskbar-sender");
    QDBusConnection::disconnectFromBus("taskbar-desktop");
}

TEST(TaskbarProgress, WithoutASessionBusItKeepsItsStateAndFailsNothing)
{
    // Nothing listens at this path, so the connection stays unconnected. Its name is still
    // released at the end.
    QDBusConnection none = QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "taskbar-none");
    ASSERT_FALSE(none.isConnected());
    TTaskbarProgress progress(none, nullptr);
    progress.SetProgress(true, 2, 3);
    EXPECT_TRUE(progress.Shown());
    EXPECT_EQ(progress.Position(), 2);
    progress.Hide();
    EXPECT_FALSE(progress.Shown());
    QDBusConnection::disconnectFromBus("taskbar-none");
}

} // namespace
