#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;

// One ordinary instance per user: a later launch hands its files to the
// running instance over a local socket and exits. The socket lives in the
// user's private runtime folder (mode 0700), so only the same user reaches it.
//
// The running instance is the process holding an exclusive lock on the file
// "<socket>.lock" (flock, held for the process's life); only that owner
// removes or creates the socket, so launches at the same moment cannot both
// become the instance, and a quitting instance never removes another's socket.
//
// Wire format: the line "VNTRL-OPEN 1", one percent-encoded absolute path per
// line, an empty line; the server answers "OK". The server accepts at most
// kMaxPaths paths and kMaxBytes bytes per request, kMaxBufferedBytes across
// all unfinished requests, and keeps only absolute paths; what they name is
// checked by the application's intake, as for files named at its start.
// Main thread only.
class QVSingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxPaths = 10000;
    static constexpr qint64 kMaxBytes = 4 * 1024 * 1024;
    static constexpr qint64 kMaxBufferedBytes = 16 * 1024 * 1024;
    static constexpr int kTimeoutMs = 3000;

    // socketPath empty: defaultSocketPath(bundleIdentifier).
    explicit QVSingleInstance(const QString& bundleIdentifier, const QString& socketPath = QString(),
                              QObject* parent = nullptr);
    ~QVSingleInstance() override;

    // $XDG_RUNTIME_DIR/<bundle id>.instance, or the caches folder without one.
    static QString defaultSocketPath(const QString& bundleIdentifier);
    QString socketPath() const { return m_socketPath; }

    // True when a running instance accepted the paths (relative paths are
    // resolved against the current folder first). While the lock's owner is
    // still starting (not yet listening) it tries again, up to waitMs.
    bool forwardToRunningInstance(const QStringList& paths, int waitMs = 0);
    // Becomes the running instance: takes the lock, then replaces any socket
    // left by a dead owner. False when another process holds the lock, or
    // the socket cannot be made.
    bool listen();
    bool isListening() const;
    // Decides this launch: true when it is the running instance (listening),
    // false when its paths reached the running instance (the launch ends).
    // When neither works (no private folder, an owner that never answers) it
    // runs on alone and answers true without listening.
    bool becomeRunningInstanceOrForward(const QStringList& paths, int waitMs = 10000);

    // Keeps what the server accepts from one request (absolute paths).
    static QStringList acceptablePaths(const QStringList& paths);

signals:
    // A later launch handed these files over (possibly none: it only wants
    // the window brought forward).
    void filesReceived(const QStringList& paths);

private:
    void acceptConnection();
    bool takeLock();
    bool lockIsHeldElsewhere() const;

    QString m_socketPath;
    std::unique_ptr<QLocalServer> m_server;
    int m_lockFd = -1;
    qint64 m_bufferedBytes = 0;
};
