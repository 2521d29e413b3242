#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

// One window per user session. The first start listens on a local socket of the user's own
// (under XDG_RUNTIME_DIR, else the temporary folder, named with the user id and the home whose
// settings the window writes); a later start
// hands the files and folders it was opened with to the first and ends, so that a second window
// never overwrites the first one's settings when it closes.
//
// A message is a 4-byte big-endian length and the absolute paths in UTF-8, separated by NUL
// bytes. What arrives is treated as untrusted: a message over MaxMessageBytes closes the
// connection, and only absolute paths of existing files and folders the user can read are
// passed on (what the user could add anyway).
class TSingleInstance : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxMessageBytes = 1 << 20;

    explicit TSingleInstance(QObject* AParent = nullptr);
    ~TSingleInstance() override;

    // The socket of this user's session (and home).
    static QString ServerName();
    // Sends APaths to a running first instance; true when it took them. False (start normally)
    // when none answers.
    static bool HandOver(const QStringList& APaths);
    // Becomes the first instance; false when the socket cannot be taken.
    bool Listen();
    // The paths of a message's body that may be added to the list.
    static QStringList AcceptablePaths(const QByteArray& ABody);

signals:
    void PathsReceived(const QStringList& APaths);

private:
    void OnNewConnection();
    void ReadMessage(QLocalSocket* ASocket);

    QLocalServer* FServer = nullptr;
};
