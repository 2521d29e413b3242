#include "app/SingleInstanceUnit.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>

#include <unistd.h>

namespace {

constexpr int ConnectMilliseconds = 1000;
constexpr int ReplyMilliseconds = 5000;
constexpr int HeaderBytes = 4;
const char Accepted = 'A';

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

} // namespace

TSingleInstance::TSingleInstance(QObject* AParent) : QObject(AParent) {}

TSingleInstance::~TSingleInstance() = default;

QString TSingleInstance::ServerName()
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::tempPath();
    // The windows that would overwrite each other's settings are those of one home: the name
    // carries the folders the settings live in (a test's private home gets its own).
    const QByteArray home = (QDir::homePath() + '\n' + qEnvironmentVariable("XDG_CONFIG_HOME") + '\n'
                             + qEnvironmentVariable("XDG_DATA_HOME")).toUtf8();
    const QString tag = QString::fromLatin1(QCryptographicHash::hash(home, QCryptographicHash::Sha1).toHex().left(12));
    return QDir(folder).filePath(QString("telvane-audio-converter-%1-%2.socket").arg(::getuid()).arg(tag));
}

bool TSingleInstance::HandOver(const QStringList& APaths)
{
    QLocalSocket socket;
    socket.connectToServer(ServerName());
    if (!socket.waitForConnected(ConnectMilliseconds))
        return false;
    const QByteArray message = Message(APaths);
    if (message.size() - HeaderBytes > MaxMessageBytes)
        return false;
    socket.write(message);
    if (!socket.waitForBytesWritten(ReplyMilliseconds))
        return false;
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(ReplyMilliseconds))
            return false;
    }
    return socket.read(1) == QByteArray(1, Accepted);
}

bool TSingleInstance::Listen()
{
    FServer = new QLocalServer(this);
    // Only this user may connect.
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(FServer, &QLocalServer::newConnection, this, &TSingleInstance::OnNewConnection);
    if (FServer->listen(ServerName()))
        return true;
    // A socket left by a program that ended abnormally: nobody answers on it (HandOver found
    // no first instance), so it is taken over.
    if (FServer->serverError() != QAbstractSocket::AddressInUseError)
        return false;
    QLocalSocket probe;
    probe.connectToServer(ServerName());
    if (probe.waitForConnected(ConnectMilliseconds))
        return false;
    QLocalServer::removeServer(ServerName());
    return FServer->listen(ServerName());
}

void TSingleInstance::OnNewConnection()
{
    while (QLocalSocket* socket = FServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadMessage(socket); });
        ReadMessage(socket);
    }
}

void TSingleInstance::ReadMessage(QLocalSocket* ASocket)
{
    if (ASocket->bytesAvailable() < HeaderBytes)
        return;
    const QByteArray header = ASocket->peek(HeaderBytes);
    const quint32 length = qFromBigEndian<quint32>(header.constData());
    if (length > static_cast<quint32>(MaxMessageBytes)) {
        ASocket->abort();
        return;
    }
    if (ASocket->bytesAvailable() < HeaderBytes + static_cast<qint64>(length))
        return;
    ASocket->read(HeaderBytes);
    const QByteArray body = ASocket->read(length);
    ASocket->write(QByteArray(1, Accepted));
    ASocket->flush();
    ASocket->disconnectFromServer();
    emit PathsReceived(AcceptablePaths(body));
}

QStringList TSingleInstance::AcceptablePaths(const QByteArray& ABody)
{
    QStringList paths;
    if (ABody.isEmpty())
        return paths;
    for (const QByteArray& part : ABody.split('\0')) {
        const QString path = QString::fromUtf8(part);
        const QFileInfo info(path);
        if (path.isEmpty() || path.contains(QChar::ReplacementCharacter) || !QDir::isAbsolutePath(path))
            continue;
        if (info.exists() && info.isReadable() && (info.isFile() || info.isDir()))
            paths << QDir::cleanPath(info.absoluteFilePath());
    }
    return paths;
}
