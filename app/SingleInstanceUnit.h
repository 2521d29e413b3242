#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

// One window per user session. The first start listens on a local socket of the user's own
// (named with the user id and the home whose settings the window writes); a later start hands
// the files and folders it was opened with to the first and ends, so that a second window never
// overwrites the first one's settings when it closes.
//
// The socket lives only in a folder that this user owns and nobody else may enter: the user's
// runtime folder (XDG_RUNTIME_DIR) when it is such a folder, else "telvane-audio-converter-<uid>"
// in the temporary folder, made with mode 0700 and refused when it exists with another owner or
// mode. Both sides check the folder's and the socket's owner and mode before they use them, and
// the user id of the process at the other end (SO_PEERCRED): a peer of another user gets and
// gives nothing. A refusal is told through Refusal(); the program then opens a window of its own.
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

    // The folder the socket lives in, and the socket's full name.
    static QString SocketFolder();
    static QString ServerName();
    // Why the socket's folder must not be used (made when missing); empty when it may.
    static QString FolderProblem();
    // Sends APaths to a running first instance; true when it took them. False (start normally)
    // when none answers, or when the folder, the socket or the peer is not this user's; then
    // ARefusal (when given) says why.
    static bool HandOver(const QStringList& APaths, QString* ARefusal = nullptr);
    // Becomes the first instance; false when the socket cannot be taken (Refusal() says why).
    bool Listen();
    QString Refusal() const { return FRefusal; }
    // The paths of a message's body that may be added to the list.
    static QStringList AcceptablePaths(const QByteArray& ABody);
    // Whether the process at the other end of the connected socket ADescriptor runs as this user.
    static bool PeerIsThisUser(qintptr ADescriptor);

signals:
    void PathsReceived(const QStringList& APaths);
    // A connection of another user was closed unread; AText says whose.
    void PeerRefused(const QString& AText);

private:
    void OnNewConnection();
    void ReadMessage(QLocalSocket* ASocket);

    QLocalServer* FServer = nullptr;
    QString FRefusal;
};
