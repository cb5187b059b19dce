#include "desktop/QVSingleInstance.h"

#include "foundation/QVLog.h"
#include "foundation/QVPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <optional>
#include <unistd.h>

namespace {

const QByteArray kHello = "VNTRL-OPEN 1";
const QByteArray kReply = "OK\n";

bool isPrivateFolder(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir() && info.ownerId() == getuid()
        && !(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                   | QFileDevice::WriteOther));
}

// Parses a complete request; nothing when it is malformed or not yet complete.
std::optional<QStringList> parseRequest(const QByteArray& data)
{
    if (!data.endsWith("\n\n") && data != kHello + "\n\n")
        return std::nullopt;
    QList<QByteArray> lines = data.split('\n');
    if (lines.isEmpty() || lines.first() != kHello)
        return std::nullopt;
    QStringList paths;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            break;
        paths << QUrl::fromPercentEncoding(lines[i]);
    }
    return paths;
}

} // namespace

QVSingleInstance::QVSingleInstance(const QString& bundleIdentifier, const QString& socketPath, QObject* parent)
    : QObject(parent)
    , m_socketPath(socketPath.isEmpty() ? defaultSocketPath(bundleIdentifier) : socketPath)
{
}

QVSingleInstance::~QVSingleInstance()
{
    if (m_server)
        m_server->close();
}

QString QVSingleInstance::defaultSocketPath(const QString& bundleIdentifier)
{
    const QString name = (QVPaths::isUsableFolderName(bundleIdentifier) ? bundleIdentifier : QStringLiteral("vantorel"))
        + QStringLiteral(".instance");
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolder(runtime))
        return QDir(runtime).filePath(name);
    const QString caches = QVPaths::cachesDirectory(bundleIdentifier);
    return caches.isEmpty() ? QString() : QDir(caches).filePath(name);
}

QStringList QVSingleInstance::acceptablePaths(const QStringList& paths)
{
    QStringList accepted;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (path.isEmpty() || !QDir::isAbsolutePath(path) || path.contains(QChar(0)) || !info.isFile()) {
            QVLogWarning("ignored handed path \"%s\"", qPrintable(path));
            continue;
        }
        accepted << QDir::cleanPath(path);
    }
    return accepted;
}

bool QVSingleInstance::forwardToRunningInstance(const QStringList& paths)
{
    if (m_socketPath.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(kTimeoutMs))
        return false;
    QByteArray request = kHello + "\n";
    for (const QString& path : paths)
        request += QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/") + "\n";
    request += "\n";
    socket.write(request);
    if (!socket.waitForBytesWritten(kTimeoutMs))
        return false;
    QByteArray reply;
    while (reply.size() < kReply.size() && socket.waitForReadyRead(kTimeoutMs))
        reply += socket.readAll();
    return reply.startsWith(kReply);
}

bool QVSingleInstance::listen()
{
    if (m_socketPath.isEmpty()) {
        QVLogWarning("no private folder for the instance socket; files of later launches cannot be handed over");
        return false;
    }
    // Listening with access options replaces an existing socket file, so ask
    // first whether someone answers there; a socket nobody answers is stale.
    {
        QLocalSocket probe;
        probe.connectToServer(m_socketPath);
        if (probe.waitForConnected(500))
            return false;
    }
    QLocalServer::removeServer(m_socketPath);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(8);
    if (!m_server->listen(m_socketPath)) {
        QVLogWarning("cannot listen on %s: %s", qPrintable(m_socketPath), qPrintable(m_server->errorString()));
        m_server.reset();
        return false;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, &QVSingleInstance::acceptConnection);
    return true;
}

bool QVSingleInstance::isListening() const { return m_server && m_server->isListening(); }

void QVSingleInstance::acceptConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        QPointer<QLocalSocket> guard(socket);
        auto* buffer = new QByteArray;
        connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A peer that never finishes its request is dropped.
        QTimer::singleShot(kTimeoutMs, socket, [guard] {
            if (guard)
                guard->abort();
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            if (buffer->size() > kMaxBytes) {
                QVLogWarning("a handed-over request was too large and was dropped");
                socket->abort();
                return;
            }
            std::optional<QStringList> paths = parseRequest(*buffer);
            if (!paths) {
                if (!buffer->startsWith(kHello.left(buffer->size())))
                    socket->abort();
                return;
            }
            if (paths->size() > kMaxPaths) {
                QVLogWarning("a handed-over request named too many files and was dropped");
                socket->abort();
                return;
            }
            socket->write(kReply);
            socket->flush();
            socket->disconnectFromServer();
            emit filesReceived(acceptablePaths(*paths));
        });
    }
}
