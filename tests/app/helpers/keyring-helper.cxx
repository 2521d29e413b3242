// Runs inside a private D-Bus session (dbus-run-session): starts a GNOME keyring there, saves a
// proxy password through one settings store and prints what a second store reads back.
// Arguments: the Options.dat to use, the password.
#include "util/ACRegistryUnit.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <cstdio>

namespace {

// The daemon's first process returns before its secret service owns its bus name. A store used
// in that gap makes the bus start a second daemon on demand, whose login keyring is locked, and
// the password goes nowhere; so wait until the name has its owner.
bool WaitForSecretService()
{
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    const QDeadlineTimer deadline(20000);
    while (bus && !deadline.hasExpired()) {
        if (bus->isServiceRegistered("org.freedesktop.secrets"))
            return true;
        QThread::msleep(50);
    }
    return false;
}

bool StartKeyring()
{
    QProcess daemon;
    daemon.start("gnome-keyring-daemon", {"--unlock", "--components=secrets"});
    // The password creates and unlocks the login keyring, which then takes new secrets.
    daemon.write("tac-keyring-test");
    daemon.closeWriteChannel();
    return daemon.waitForFinished(20000) && daemon.exitCode() == 0 && WaitForSecretService();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 3 || !StartKeyring()) {
        std::fprintf(stderr, "keyring-helper: no keyring\n");
        return 2;
    }
    {
        TACRegistryUnit store(QString::fromLocal8Bit(argv[1]));
        store.LoadSettings();
        store.SetString("ProxyPassword", QString::fromLocal8Bit(argv[2]));
        store.SaveSettings();
    }
    TACRegistryUnit reloaded(QString::fromLocal8Bit(argv[1]));
    reloaded.LoadSettings();
    std::printf("%s\n", reloaded.GetString("ProxyPassword").toLocal8Bit().constData());
    return 0;
}
