/*
 * Keeps the last shown, position and maximum values and, whenever SetProgress changes them, sends
 * one launcher-entry Update signal on the held D-Bus connection and then emits Changed. The
 * default constructor uses the session bus, and the other constructor takes any connection.
 */
#include "ui/TaskbarProgressUnit.h"

#include <QDBusMessage>
#include <QVariantMap>

#include <algorithm>

TTaskbarProgress::TTaskbarProgress(QObject* AParent)
    : TTaskbarProgress(QDBusConnection::sessionBus(), AParent)
{
}

TTaskbarProgress::TTaskbarProgress(const QDBusConnection& AConnection, QObject* AParent)
    : QObject(AParent),
      FConnection(AConnection)
{
}

void TTaskbarProgress::SetProgress(bool AShown, int APosition, int AMaximum)
{
    // Progress reports arrive many times a second; the bus hears only real changes.
    if (AShown == FShown && APosition == FPosition && AMaximum == FMaximum)
        return;
    FShown = AShown;
    FPosition = APosition;
    FMaximum = AMaximum;
    SendUpdate();
    emit Changed();
}

double TTaskbarProgress::Fraction() const
{
    // A maximum of zero or less gives 0 instead of dividing by it; 3 of 4 gives 0.75, and 5 of 4
    // clamps to 1.0.
    if (FMaximum <= 0)
        return 0.0;
    return std::clamp(static_cast<double>(FPosition) / FMaximum, 0.0, 1.0);
}

void TTaskbarProgress::SendUpdate()
{
    // Without a connection nothing is sent, but SetProgress has already stored the new values and
    // still emits Changed.
    if (!FConnection.isConnected())
        return;
    QDBusMessage update = QDBusMessage::createSignal(ObjectPath, Interface, "Update");
    const QVariantMap properties{{"progress", Fraction()}, {"progress-visible", FShown}};
    // The signal carries the application URI built from the desktop entry name, then the property
    // map.
    update << QString("application://") + DesktopEntryName << properties;
    FConnection.send(update);
}
