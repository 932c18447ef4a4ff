/*
 * Keeps one running instance per user and place. The key is built from the user name and the place
 * and then hashed. A QLockFile in the temp folder named after the key decides which process runs,
 * and the winner listens on a QLocalServer under the same name. A later start whose claim fails
 * connects to that name and sends the activate line, and the running instance then calls the
 * handler given to onActivate.
 */
#include "core/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>

namespace core {

namespace {

const QByteArray ActivateRequest = "activate\n";

QString userName()
{
    // Takes USER, else USERNAME, else "user".
    const QString name = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    return name.isEmpty() ? QStringLiteral("user") : name;
}

} // namespace

QString SingleInstance::keyFor(const QString& place)
{
    // A server URL is kept as written; a folder path is cleaned, so "a/b/" and "a/b" give the same
    // key.
    const QString cleaned = place.contains(QStringLiteral("://")) ? place : QDir::cleanPath(place);
    const QByteArray id = (userName() + QLatin1Char('|') + cleaned).toUtf8();
    // The key is "Zaziz-" followed by the first 16 hex digits of the SHA-1 hash.
    return QStringLiteral("Zaziz-")
        + QString::fromLatin1(QCryptographicHash::hash(id, QCryptographicHash::Sha1).toHex().left(16));
}

SingleInstance::SingleInstance(const QString& place)
    : key_(keyFor(place))
{
    lock_ = std::make_unique<QLockFile>(QDir::temp().filePath(key_ + QStringLiteral(".lock")));
    lock_->setStaleLockTime(0); // a lock left by a crashed instance is recognised by its dead process
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::claim()
{
    // A timeout of 0 means a lock held by a living instance fails at once, without waiting.
    if (!lock_->tryLock(0))
        return false;
    QLocalServer::removeServer(key_); // a socket file left by a crashed instance
    server_.listen(key_);
    return true;
}

bool SingleInstance::activateOther(int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(key_);
    // False when nothing listens under the key within the timeout.
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(ActivateRequest);
    // True means only that the request was written, not that the other instance acted on it.
    return socket.waitForBytesWritten(timeoutMs);
}

void SingleInstance::acceptConnection()
{
    // Drains every pending connection, since one newConnection signal may stand for several.
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // The request matches when "activate" appears anywhere in the bytes of one read;
            // without a handler it is ignored.
            if (socket->readAll().contains(ActivateRequest.trimmed()) && handler_)
                handler_();
        });
        // Each socket deletes itself when the other side disconnects.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

} // namespace core
