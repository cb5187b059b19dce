#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;

// The self-update command: reads the newest version number from a feed,
// compares it with the running version and, when it is newer and the user
// agrees, opens the download page in the browser. Nothing is downloaded or
// run. Both addresses are settings ("QVUpdateFeedURL", "QVUpdatePageURL")
// and must be https; without them no check is made. Main thread only.
class QVUpdateChecker : public QObject {
    Q_OBJECT
public:
    // Hands the feed's bytes (at most kMaxFeedBytes) to the completion, or
    // nothing on any failure.
    using Fetcher = std::function<void(const QUrl& url, std::function<void(std::optional<QByteArray>)> completion)>;
    static constexpr qint64 kMaxFeedBytes = 1024;

    // fetcher: HTTPS through Qt Network unless a test hands in its own.
    // currentVersion: the bundle's short version by default.
    explicit QVUpdateChecker(Fetcher fetcher = {}, QString currentVersion = QString(), QObject* parent = nullptr);
    ~QVUpdateChecker() override;

    static QVUpdateChecker& shared();

    // Negative, zero or positive as a is older than, equal to or newer than b;
    // dotted numbers compare part by part ("1.10" is newer than "1.9").
    static int compareVersions(const QString& a, const QString& b);

    static QUrl feedURL();
    static QUrl pageURL();

    // Checks once now (quietly) and at every later launch.
    void setAutomaticallyChecksForUpdates(bool enabled);
    bool automaticallyChecksForUpdates() const { return m_automatic; }
    // userInitiated: the user also hears when there is nothing new.
    void checkForUpdates(bool userInitiated = true);

signals:
    // The newest version was read and compared (newer: it is newer than ours).
    void checkFinished(const QString& newestVersion, bool newer);

private:
    void handleFeed(const std::optional<QByteArray>& data, bool userInitiated);

    Fetcher m_fetcher;
    QString m_currentVersion;
    QNetworkAccessManager* m_network = nullptr;
    bool m_automatic = false;
    bool m_checking = false;
};
