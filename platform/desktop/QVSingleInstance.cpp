/*
 * Lets one process per user own a lock and a local socket, and lets later launches hand their file
 * paths to it. A launch first tries to take the lock and listen; if another process holds the
 * lock, it connects, sends its paths and waits for a short reply. The owner collects each request
 * in a buffer until it is complete, answers, and then emits the paths. The lock alone decides
 * ownership, so the socket file is touched only while the lock is held.
 */
#include "desktop/QVSingleInstance.h"

#include "foundation/QVLog.h"
#include "foundation/QVPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A request is this line, then one percent-encoded path per line, then an empty line.
const QByteArray kHello = "VNTRL-OPEN 1";
const QByteArray kReply = "OK\n";

// A folder of mode 0700 passes; 0755 does not, because others can read it.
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
    // A request for "/a" splits into the greeting, "/a" and two empty parts, and the first empty
    // part ends the list. A request without paths gives an empty list, which differs from nothing.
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

// The server closes before the lock is released. The other way round, a new owner could already
// have put its own socket file in place when this one removes it.
QVSingleInstance::~QVSingleInstance()
{
    if (m_server)
        m_server->close(); // only the lock's owner ever has a server to remove
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

namespace {

// The lock has a file of its own, because the socket file is replaced by each new owner. O_CLOEXEC
// keeps programs started from here from inheriting the descriptor and holding the lock after this
// process has ended.
int openLockFile(const QString& socketPath)
{
    const QByteArray path = QFile::encodeName(socketPath + QStringLiteral(".lock"));
    return ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

} // namespace

// The kernel drops the lock when its owner dies, so a crash leaves nothing to clean up. Calling
// this again while holding the lock succeeds at once.
bool QVSingleInstance::takeLock()
{
    if (m_lockFd >= 0)
        return true;
    const int fd = openLockFile(m_socketPath);
    if (fd < 0)
        return false;
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        ::close(fd);
        return false;
    }
    m_lockFd = fd;
    return true;
}

bool QVSingleInstance::lockIsHeldElsewhere() const
{
    // flock treats two opens of the same file as rivals even within one process, so the probe
    // below would report our own lock as someone else's.
    if (m_lockFd >= 0)
        return false;
    const int fd = openLockFile(m_socketPath);
    if (fd < 0)
        return false;
    // A shared request fails against the owner's exclusive lock, while several probes can run side
    // by side.
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd); // a shared probe, released at once
    return held;
}

QString QVSingleInstance::defaultSocketPath(const QString& bundleIdentifier)
{
    const QString name = (QVPaths::isUsableFolderName(bundleIdentifier) ? bundleIdentifier : QStringLiteral("vantorel"))
        + QStringLiteral(".instance");
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolder(runtime))
        return QDir(runtime).filePath(name);
    // Used when the runtime folder is unset or not private. Without a caches folder the path is
    // empty, which callers take to mean that nothing can be handed over.
    const QString caches = QVPaths::cachesDirectory(bundleIdentifier);
    return caches.isEmpty() ? QString() : QDir(caches).filePath(name);
}

QStringList QVSingleInstance::acceptablePaths(const QStringList& paths)
{
    // Existence and type are checked by the instance's own intake, which
    // tells the user about a missing file or a folder exactly as it does for
    // files named at its own start.
    QStringList accepted;
    for (const QString& path : paths) {
        // A "%00" in a request decodes to a null character, at which system calls would cut the
        // path short.
        if (path.isEmpty() || !QDir::isAbsolutePath(path) || path.contains(QChar(0))) {
            QVLogWarning("dropped a handed path that is not absolute");
            continue;
        }
        // The cleaning is purely textual: "/a/../b.jpg" becomes "/b.jpg". Order and duplicates are
        // kept.
        accepted << QDir::cleanPath(path);
    }
    return accepted;
}

bool QVSingleInstance::forwardToRunningInstance(const QStringList& paths, int waitMs)
{
    if (m_socketPath.isEmpty())
        return false;
    QLocalSocket socket;
    QElapsedTimer waited;
    waited.start();
    // At least one connection is tried even when waitMs is 0. Retrying makes sense only while
    // someone holds the lock; with no owner, no listener will appear, and the caller may take
    // over.
    for (;;) {
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(kTimeoutMs))
            break;
        socket.abort();
        // The owner took the lock but is not listening yet: try again shortly.
        if (waited.elapsed() >= waitMs || !lockIsHeldElsewhere())
            return false;
        QThread::msleep(20);
    }
    QByteArray request = kHello + "\n";
    // Paths are made absolute here because the receiver may have another working folder. Encoding
    // turns "/tmp/a b.jpg" into "/tmp/a%20b.jpg" and a newline in a name into "%0A", so a name
    // cannot break the line format.
    for (const QString& path : paths)
        request += QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/") + "\n";
    request += "\n";
    socket.write(request);
    if (!socket.waitForBytesWritten(kTimeoutMs))
        return false;
    QByteArray reply;
    // The reply may arrive in pieces, so reading goes on until its three bytes are there or a wait
    // fails.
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
    // The lock decides; its owner alone may replace the socket file, which
    // can only have been left by a dead owner.
    if (!takeLock())
        return false;
    // A socket file left behind would make listening fail because the address is in use.
    QLocalServer::removeServer(m_socketPath);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(8);
    // On failure the lock is kept, and becomeRunningInstanceOrForward() recognises by it that no
    // other instance is there to ask.
    if (!m_server->listen(m_socketPath)) {
        QVLogWarning("cannot listen on %s: %s", qPrintable(m_socketPath), qPrintable(m_server->errorString()));
        m_server.reset();
        return false;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, &QVSingleInstance::acceptConnection);
    return true;
}

bool QVSingleInstance::isListening() const { return m_server && m_server->isListening(); }

// True tells the caller to carry on as a running program, with or without a listening server;
// false means the paths were delivered and this process can end.
bool QVSingleInstance::becomeRunningInstanceOrForward(const QStringList& paths, int waitMs)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (listen())
            return true;
        if (m_socketPath.isEmpty() || m_lockFd >= 0)
            return true; // no way to hand over: run alone
        // Only the rest of the time is passed on, so that repeated rounds share one allowance.
        const int left = int(std::max<qint64>(0, waitMs - waited.elapsed()));
        if (forwardToRunningInstance(paths, left))
            return false;
        // The owner quit meanwhile: try to become the instance once more.
        if (waited.elapsed() >= waitMs) {
            QVLogWarning("the running instance does not answer; this one runs on its own");
            return true;
        }
    }
}

void QVSingleInstance::acceptConnection()
{
    // Several connections may be waiting by the time the signal is handled, so the queue is
    // emptied.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        QPointer<QLocalSocket> guard(socket);
        auto* buffer = new QByteArray;
        // What all unfinished requests hold is bounded, not only each one.
        connect(socket, &QObject::destroyed, this, [this, buffer] {
            // m_bufferedBytes is the sum of all live buffers: each chunk is added to both
            // together, and the whole buffer is subtracted when its socket goes.
            m_bufferedBytes -= buffer->size();
            delete buffer;
        });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A peer that never finishes its request is dropped.
        QTimer::singleShot(kTimeoutMs, socket, [guard] {
            if (guard)
                guard->abort();
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            const QByteArray chunk = socket->readAll();
            // Tested before the chunk is stored, so a refused chunk counts in neither the buffer
            // nor the sum.
            if (m_bufferedBytes + chunk.size() > kMaxBufferedBytes) {
                QVLogWarning("too many unfinished handed-over requests; one was dropped");
                socket->abort();
                return;
            }
            *buffer += chunk;
            m_bufferedBytes += chunk.size();
            if (buffer->size() > kMaxBytes) {
                QVLogWarning("a handed-over request was too large and was dropped");
                socket->abort();
                return;
            }
            // The whole buffer is parsed again after each chunk, since a request may arrive in
            // parts.
            std::optional<QStringList> paths = parseRequest(*buffer);
            if (!paths) {
                // A buffer of "VNTRL" matches the first five bytes of the greeting and waits for
                // more, while "GET /" is dropped at once. An incomplete request with the right
                // greeting waits until the timer ends it.
                if (!buffer->startsWith(kHello.left(buffer->size())))
                    socket->abort();
                return;
            }
            // Dropping the connection before any reply makes the sender's
            // forwardToRunningInstance() return false.
            if (paths->size() > kMaxPaths) {
                QVLogWarning("a handed-over request named too many files and was dropped");
                socket->abort();
                return;
            }
            // The reply goes out before the files are handled, so the sender does not wait for
            // that work. It confirms receipt only.
            socket->write(kReply);
            socket->flush();
            socket->disconnectFromServer();
            // The list can be empty, either because the sender named no files or because every
            // path was rejected.
            emit filesReceived(acceptablePaths(*paths));
        });
    }
}
