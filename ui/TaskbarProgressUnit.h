#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

// The progress shown on the program's button in the desktop's task bar or dock. Linux desktops
// (KDE Plasma, GNOME docks, Unity, elementary) read it from the launcher-entry signal
// "com.canonical.Unity.LauncherEntry.Update" on the session bus, keyed by the program's desktop
// entry. Without a session bus nothing is shown and nothing fails.
class TTaskbarProgress : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* DesktopEntryName = "telvane-audio-converter.desktop";
    static constexpr const char* Interface = "com.canonical.Unity.LauncherEntry";
    static constexpr const char* ObjectPath = "/com/telvane/AudioConverter/LauncherEntry";

    explicit TTaskbarProgress(QObject* AParent = nullptr);
    TTaskbarProgress(const QDBusConnection& AConnection, QObject* AParent);

    // Shows APosition of AMaximum on the button; (false, 0, 0) hides it.
    void SetProgress(bool AShown, int APosition, int AMaximum);
    void Hide() { SetProgress(false, 0, 0); }

    bool Shown() const { return FShown; }
    int Position() const { return FPosition; }
    int Maximum() const { return FMaximum; }

signals:
    // After every change that reached the desktop.
    void Changed();

private:
    double Fraction() const;
    void SendUpdate();

    QDBusConnection FConnection;
    bool FShown = false;
    int FPosition = 0;
    int FMaximum = 0;
};
