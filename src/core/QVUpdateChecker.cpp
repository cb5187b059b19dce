/*
 * Fetches a version number, weighs it against the running version and ends in a log line, an alert
 * or an opened browser page. checkForUpdates looks up the feed address, marks a check as running
 * and starts the fetcher; the completion clears that mark and gives the bytes to handleFeed, which
 * does the rest. The userInitiated flag travels along and decides whether outcomes without news
 * are shown. A fetcher has to call its completion on failure too, or the mark stays set and later
 * checks return early.
 */
#include "core/QVUpdateChecker.h"

#include "core/QVAlertPresenter.h"
#include "core/QVAppHosts.h"
#include "core/QVStringHelpers.h"
#include "core/QVVantorelAlerts.h"
#include "desktop/QVURLOpener.h"
#include "foundation/QVAppVersion.h"
#include "foundation/QVLog.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

namespace {

// An unset address stays silent here, while one with another scheme or no host is logged. Both
// come back as an empty QUrl, so callers need only test isEmpty().
QUrl httpsSetting(const QString& key)
{
    const QUrl url(QVAppSetting(key), QUrl::StrictMode);
    if (url.isEmpty())
        return {};
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        QVLogWarning("setting %s is not an https address; ignored", qPrintable(key));
        return {};
    }
    return url;
}

// "1.10" gives {1, 10}. A part that is no number counts as 0, and an empty string gives {0}.
QList<int> versionParts(const QString& version)
{
    QList<int> parts;
    for (const QString& part : version.trimmed().split(QLatin1Char('.')))
        parts << part.toInt();
    return parts;
}

} // namespace

QVUpdateChecker::QVUpdateChecker(Fetcher fetcher, QString currentVersion, QObject* parent)
    : QObject(parent)
    , m_fetcher(std::move(fetcher))
    , m_currentVersion(currentVersion.isEmpty() ? QVAppVersion().version() : std::move(currentVersion))
{
    if (!m_fetcher) {
        m_network = new QNetworkAccessManager(this);
        m_fetcher = [this](const QUrl& url, std::function<void(std::optional<QByteArray>)> completion) {
            QNetworkRequest request(url);
            request.setTransferTimeout(30000);
            request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
            QNetworkReply* reply = m_network->get(request);
            // abort() finishes the reply with an error, so a feed that grows past the limit takes
            // the same failure path as a broken connection.
            connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
                if (received > kMaxFeedBytes)
                    reply->abort();
            });
            // With the checker as context object, the completion is not run once the checker is
            // gone. The reply is released by deleteLater because it is still emitting its own
            // signal here.
            connect(reply, &QNetworkReply::finished, this, [reply, completion] {
                reply->deleteLater();
                if (reply->error() != QNetworkReply::NoError) {
                    QVLogWarning("update check failed: %s", qPrintable(reply->errorString()));
                    completion(std::nullopt);
                    return;
                }
                completion(reply->read(kMaxFeedBytes));
            });
        };
    }
}

QVUpdateChecker::~QVUpdateChecker() = default;

QVUpdateChecker& QVUpdateChecker::shared()
{
    // Never deleted, so no QObject is torn down during static destruction at exit.
    static QVUpdateChecker* const checker = new QVUpdateChecker;
    return *checker;
}

int QVUpdateChecker::compareVersions(const QString& a, const QString& b)
{
    const QList<int> left = versionParts(a);
    const QList<int> right = versionParts(b);
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        // value() yields 0 past the end of the shorter list: "1.2" equals "1.2.0", and against
        // "1.2.1" the third step compares 0 with 1 and returns -1.
        const int l = left.value(i), r = right.value(i);
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

QUrl QVUpdateChecker::feedURL() { return httpsSetting(QStringLiteral("QVUpdateFeedURL")); }
QUrl QVUpdateChecker::pageURL() { return httpsSetting(QStringLiteral("QVUpdatePageURL")); }

void QVUpdateChecker::setAutomaticallyChecksForUpdates(bool enabled)
{
    m_automatic = enabled;
    // The zero timer puts the check off until the event loop runs, so the setter returns first;
    // the timer does nothing if the checker is deleted before then.
    if (enabled && !feedURL().isEmpty())
        QTimer::singleShot(0, this, [this] { checkForUpdates(false); });
}

void QVUpdateChecker::checkForUpdates(bool userInitiated)
{
    const QUrl feed = feedURL();
    if (feed.isEmpty()) {
        QVLogInfo("no update feed is configured");
        // Trying later would not help: say what is missing.
        if (userInitiated)
            QVVantorelAlerts::showAlertOkCancelWithTitle(
                QVLocalized(QStringLiteral("Updates are not configured")),
                QVLocalized(QStringLiteral("This installation of <AppName> has no update address configured.")));
        return;
    }
    if (m_checking)
        return;
    // Set before the fetcher is called, since a fetcher may complete within the call itself.
    m_checking = true;
    // The completion can outlive the checker, so it holds a guarded pointer instead of a bare
    // this.
    QPointer<QVUpdateChecker> self(this);
    m_fetcher(feed, [self, userInitiated](std::optional<QByteArray> data) {
        if (self) {
            self->m_checking = false;
            self->handleFeed(data, userInitiated);
        }
    });
}

void QVUpdateChecker::handleFeed(const std::optional<QByteArray>& data, bool userInitiated)
{
    // One to four numbers of up to six digits: "2.10.3" passes, "v2.1" does not. The digit limit
    // keeps each part within an int for versionParts.
    static const QRegularExpression versionForm(QStringLiteral("^\\d{1,6}(\\.\\d{1,6}){0,3}$"));
    // Only the first line counts. Missing data becomes an empty string, which fails the pattern,
    // so failed fetches and unusable feeds share one branch.
    const QString newest = data ? QString::fromUtf8(*data).section(QLatin1Char('\n'), 0, 0).trimmed() : QString();
    if (!versionForm.match(newest).hasMatch()) {
        if (data)
            QVLogWarning("the update feed did not hold a version number");
        if (userInitiated)
            QVVantorelAlerts::showAlertOkCancelWithTitle(QVLocalized(QStringLiteral("Cannot check for updates")),
                                                         QVLocalized(QStringLiteral("Please try again later.")));
        return;
    }
    // An equal or older number in the feed counts as up to date. The signal goes out before any
    // alert blocks.
    const bool newer = compareVersions(newest, m_currentVersion) > 0;
    emit checkFinished(newest, newer);
    if (!newer) {
        if (userInitiated)
            QVVantorelAlerts::showAlertOkCancelWithTitle(
                QVLocalized(QStringLiteral("<AppName> is up to date.")),
                QVLocalized(QStringLiteral("Version %@ is the newest version.")).replace(QStringLiteral("%@"), m_currentVersion));
        return;
    }
    // Looked up before the question is asked, so the user is not offered a page that cannot be
    // opened.
    const QUrl page = pageURL();
    if (page.isEmpty()) {
        QVLogWarning("version %s is available but no download page is configured", qPrintable(newest));
        return;
    }
    const QVAlertResult answer = QVVantorelAlerts::showAlertOkCancelWithTitle(
        QVLocalized(QStringLiteral("A new version of <AppName> is available.")),
        QVLocalized(QStringLiteral("Version %@ can be downloaded from the website. Open the download page?"))
            .replace(QStringLiteral("%@"), newest));
    if (answer == QVAlertResultOK)
        QVURLOpener::openURL(page);
}
