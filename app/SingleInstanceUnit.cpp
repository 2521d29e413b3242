/*
 * Runs a one-window handshake over a local socket. A later start calls HandOver: it checks the
 * socket folder and the socket entry, connects, checks the peer's user id, sends one
 * length-prefixed message and waits for a one-byte reply. The first start calls Listen: it creates
 * the server and, when the name is bound but nobody answers, removes the leftover entry and binds
 * again. OnNewConnection turns away peers of other users, and ReadMessage waits for a whole
 * message, replies, disconnects and emits what AcceptablePaths keeps. HandOver must run before
 * Listen, because Listen treats an unanswered socket as abandoned.
 */
#include "app/SingleInstanceUnit.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// ConnectMilliseconds bounds each connection attempt; ReplyMilliseconds bounds each single wait,
// so HandOver's reply loop can wait longer in total.
constexpr int ConnectMilliseconds = 1000;
constexpr int ReplyMilliseconds = 5000;
constexpr int HeaderBytes = 4;
const char Accepted = 'A';

// The body joins the UTF-8 paths with single NUL bytes, with none at the end; for {"/a", "/bc"} it
// is "/a\0/bc", 6 bytes, so the header is 00 00 00 06. An empty list yields only a header of
// length 0.
QByteArray Message(const QStringList& APaths)
{
    QByteArray body;
    for (const QString& path : APaths) {
        if (!body.isEmpty())
            body += '\0';
        body += path.toUtf8();
    }
    QByteArray header(HeaderBytes, '\0');
    qToBigEndian(static_cast<quint32>(body.size()), header.data());
    return header + body;
}

QString ModeText(mode_t AMode)
{
    // Keeps the permission, setuid, setgid and sticky bits in octal, padded to four digits: a
    // folder of mode 040700 prints as "0700".
    return QString::number(AMode & 07777, 8).rightJustified(4, '0');
}

// Why APath is not a folder that only this user can enter (a link never is); empty when it is.
QString PrivateFolderProblem(const QString& APath)
{
    struct stat status = {};
    // lstat does not follow a symbolic link, so a link to a private folder still fails the S_ISDIR
    // test.
    if (::lstat(QFile::encodeName(APath).constData(), &status) != 0)
        return QString("%1 cannot be used: %2").arg(APath, QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISDIR(status.st_mode))
        return QString("%1 is not a folder").arg(APath);
    if (status.st_uid != ::geteuid())
        return QString("%1 belongs to user %2, not to this user").arg(APath).arg(status.st_uid);
    // Only the permission bits are compared, so a sticky bit passes, but any group or other bit
    // fails, and so does 0500.
    if ((status.st_mode & 0777) != 0700)
        return QString("%1 has mode %2 instead of 0700").arg(APath, ModeText(status.st_mode));
    return QString();
}

// Why the entry APath is not this user's own socket; empty when it is. AMissing tells whether
// there is no entry at all.
QString SocketProblem(const QString& APath, bool& AMissing)
{
    struct stat status = {};
    AMissing = false;
    if (::lstat(QFile::encodeName(APath).constData(), &status) != 0) {
        // Only ENOENT counts as missing; any other lstat error is reported as a problem.
        AMissing = errno == ENOENT;
        return AMissing ? QString() : QString("%1 cannot be used: %2").arg(APath, QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (!S_ISSOCK(status.st_mode))
        return QString("%1 is not a socket").arg(APath);
    if (status.st_uid != ::geteuid())
        return QString("%1 belongs to user %2, not to this user").arg(APath).arg(status.st_uid);
    // Unlike the folder, any owner bits pass as long as group and other bits are clear: 0600
    // passes, 0755 fails.
    if ((status.st_mode & 0077) != 0)
        return QString("%1 is open to other users (mode %2)").arg(APath, ModeText(status.st_mode));
    return QString();
}

// The user id of the process at the other end of a connected local socket; -1 when unknown.
long long PeerUid(qintptr ADescriptor)
{
    // A negative descriptor (no connection) or a failing getsockopt gives -1, which cannot equal a
    // real uid because the uid is widened to long long.
    struct ucred credentials = {};
    socklen_t size = sizeof credentials;
    if (ADescriptor < 0
        || ::getsockopt(static_cast<int>(ADescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return -1;
    return credentials.uid;
}

QString PeerText(qintptr ADescriptor)
{
    const long long uid = PeerUid(ADescriptor);
    return uid < 0 ? QString("of an unknown user") : QString("of user %1").arg(uid);
}

} // namespace

TSingleInstance::TSingleInstance(QObject* AParent) : QObject(AParent) {}

TSingleInstance::~TSingleInstance() = default;

QString TSingleInstance::SocketFolder()
{
    // The runtime folder is used only when it passes the same owner and 0700 check; otherwise a
    // folder keyed by the effective uid in the temporary path is used.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && PrivateFolderProblem(runtime).isEmpty())
        return QDir::cleanPath(runtime);
    // No abstract socket names: any user could bind such a name first.
    return QDir(QDir::tempPath()).filePath(QString("telvane-audio-converter-%1").arg(::geteuid()));
}

QString TSingleInstance::FolderProblem()
{
    const QString folder = SocketFolder();
    // Made with 0700 (a umask can only take bits away); an existing one is checked as it is.
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
        return QString("%1 cannot be made: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    return PrivateFolderProblem(folder);
}

QString TSingleInstance::ServerName()
{
    // The windows that would overwrite each other's settings are those of one home: the name
    // carries the folders the settings live in (a test's private home gets its own).
    const QByteArray home = (QDir::homePath() + '\n' + qEnvironmentVariable("XDG_CONFIG_HOME") + '\n'
                             + qEnvironmentVariable("XDG_DATA_HOME")).toUtf8();
    // The first 12 hex digits of the SHA-1. An unset variable adds an empty line, so unset and
    // empty give the same name.
    const QString tag = QString::fromLatin1(QCryptographicHash::hash(home, QCryptographicHash::Sha1).toHex().left(12));
    return QDir(SocketFolder()).filePath(QString("telvane-audio-converter-%1-%2.socket").arg(::geteuid()).arg(tag));
}

bool TSingleInstance::PeerIsThisUser(qintptr ADescriptor)
{
    // A peer whose uid cannot be read (-1) never matches.
    return PeerUid(ADescriptor) == static_cast<long long>(::geteuid());
}

bool TSingleInstance::HandOver(const QStringList& APaths, QString* ARefusal)
{
    // Only refusals fill ARefusal; a bare false, such as no socket or no answer, leaves it
    // untouched and just means no first instance.
    auto refuse = [ARefusal](const QString& AText) {
        if (ARefusal)
            *ARefusal = AText;
        return false;
    };
    const QString folderProblem = FolderProblem();
    if (!folderProblem.isEmpty())
        return refuse(folderProblem);
    bool missing = false;
    const QString socketProblem = SocketProblem(ServerName(), missing);
    if (missing)
        return false;
    if (!socketProblem.isEmpty())
        return refuse(socketProblem);
    QLocalSocket socket;
    socket.connectToServer(ServerName());
    if (!socket.waitForConnected(ConnectMilliseconds))
        return false;
    if (!PeerIsThisUser(socket.socketDescriptor())) {
        const QString text = QString("%1 is served by a process %2").arg(ServerName(), PeerText(socket.socketDescriptor()));
        socket.abort();
        return refuse(text);
    }
    const QByteArray message = Message(APaths);
    // A body over MaxMessageBytes is not sent, since the receiver would abort it; the caller then
    // opens its own window.
    if (message.size() - HeaderBytes > MaxMessageBytes)
        return false;
    socket.write(message);
    if (!socket.waitForBytesWritten(ReplyMilliseconds))
        return false;
    // Loops until the one reply byte arrives, giving each wait its own timeout.
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(ReplyMilliseconds))
            return false;
    }
    return socket.read(1) == QByteArray(1, Accepted);
}

bool TSingleInstance::Listen()
{
    FRefusal = FolderProblem();
    if (!FRefusal.isEmpty())
        return false;
    FServer = new QLocalServer(this);
    // Only this user may connect.
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(FServer, &QLocalServer::newConnection, this, &TSingleInstance::OnNewConnection);
    if (FServer->listen(ServerName()))
        return true;
    // Only an address already in use leads to the leftover-socket path; any other listen error is
    // a refusal.
    if (FServer->serverError() != QAbstractSocket::AddressInUseError) {
        FRefusal = FServer->errorString();
        return false;
    }
    // A socket left by a program that ended abnormally: nobody answers on it (HandOver found
    // no first instance), so it is taken over; anything else under its name is left alone.
    bool missing = false;
    // The entry must be this user's own socket before it may be removed; an entry that has
    // vanished gives empty text and goes on.
    FRefusal = SocketProblem(ServerName(), missing);
    if (!FRefusal.isEmpty())
        return false;
    QLocalSocket probe;
    probe.connectToServer(ServerName());
    // An answer means a live server, which is left alone.
    if (probe.waitForConnected(ConnectMilliseconds)) {
        FRefusal = ServerName() + " is in use";
        return false;
    }
    QLocalServer::removeServer(ServerName());
    if (FServer->listen(ServerName()))
        return true;
    FRefusal = FServer->errorString();
    return false;
}

void TSingleInstance::OnNewConnection()
{
    // Drains every pending connection, since one signal may stand for several.
    while (QLocalSocket* socket = FServer->nextPendingConnection()) {
        // Frees each socket once it disconnects, including after ReadMessage's
        // disconnectFromServer.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsThisUser(socket->socketDescriptor())) {
            emit PeerRefused(QString("A connection %1 to %2 was refused").arg(PeerText(socket->socketDescriptor()), ServerName()));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // readyRead retries later; the direct call handles bytes that were already buffered.
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadMessage(socket); });
        ReadMessage(socket);
    }
}

void TSingleInstance::ReadMessage(QLocalSocket* ASocket)
{
    if (ASocket->bytesAvailable() < HeaderBytes)
        return;
    // peek leaves the header in the buffer, so a partial message returns here and is read again on
    // the next readyRead.
    const QByteArray header = ASocket->peek(HeaderBytes);
    const quint32 length = qFromBigEndian<quint32>(header.constData());
    // The length is checked before waiting for the body: a header of 00 10 00 01 (1048577) aborts
    // at once instead of being buffered.
    if (length > static_cast<quint32>(MaxMessageBytes)) {
        ASocket->abort();
        return;
    }
    if (ASocket->bytesAvailable() < HeaderBytes + static_cast<qint64>(length))
        return;
    ASocket->read(HeaderBytes);
    const QByteArray body = ASocket->read(length);
    // The reply byte only confirms that the message was read; it is sent before any path is
    // checked.
    ASocket->write(QByteArray(1, Accepted));
    ASocket->flush();
    ASocket->disconnectFromServer();
    emit PathsReceived(AcceptablePaths(body));
}

QStringList TSingleInstance::AcceptablePaths(const QByteArray& ABody)
{
    QStringList paths;
    // An empty body gives no paths.
    if (ABody.isEmpty())
        return paths;
    for (const QByteArray& part : ABody.split('\0')) {
        const QString path = QString::fromUtf8(part);
        const QFileInfo info(path);
        // Invalid UTF-8 becomes U+FFFD and is dropped, as are empty and relative paths.
        if (path.isEmpty() || path.contains(QChar::ReplacementCharacter) || !QDir::isAbsolutePath(path))
            continue;
        if (info.exists() && info.isReadable() && (info.isFile() || info.isDir()))
            paths << QDir::cleanPath(info.absoluteFilePath());
    }
    return paths;
}
