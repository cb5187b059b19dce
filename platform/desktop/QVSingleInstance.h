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
// Wire format: the line "VNTRL-OPEN 1", one percent-encoded absolute path per
// line, an empty line; the server answers "OK". The server accepts at most
// kMaxPaths paths and kMaxBytes bytes per request and keeps only absolute
// paths of existing regular files. Main thread only.
class QVSingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxPaths = 10000;
    static constexpr qint64 kMaxBytes = 4 * 1024 * 1024;
    static constexpr int kTimeoutMs = 3000;

    // socketPath empty: defaultSocketPath(bundleIdentifier).
    explicit QVSingleInstance(const QString& bundleIdentifier, const QString& socketPath = QString(),
                              QObject* parent = nullptr);
    ~QVSingleInstance() override;

    // $XDG_RUNTIME_DIR/<bundle id>.instance, or the caches folder without one.
    static QString defaultSocketPath(const QString& bundleIdentifier);
    QString socketPath() const { return m_socketPath; }

    // True when a running instance accepted the paths (relative paths are
    // resolved against the current folder first).
    bool forwardToRunningInstance(const QStringList& paths);
    // Becomes the running instance. False when another one answers, or the
    // socket cannot be made.
    bool listen();
    bool isListening() const;

    // Keeps what the server accepts from one request (absolute paths of
    // existing regular files).
    static QStringList acceptablePaths(const QStringList& paths);

signals:
    // A later launch handed these files over (possibly none: it only wants
    // the window brought forward).
    void filesReceived(const QStringList& paths);

private:
    void acceptConnection();

    QString m_socketPath;
    std::unique_ptr<QLocalServer> m_server;
};
