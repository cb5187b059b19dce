/*
 * Opens a mail draft with files attached, trying the desktop portal first and the xdg-email
 * program second. Both routes are held as replaceable functions, and a route that returns false
 * hands over to the next. The outcome reaches the caller through the completion, which runs once,
 * before performWithItems returns.
 */
#include "export/share/QVMailSharingService.h"

#include "export/QVExportType.h"
#include "foundation/QVLog.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <QProcess>
#include <QVariantMap>

#include <fcntl.h>
#include <unistd.h>

namespace {
QVError shareError(const QString& text)
{
    return QVError(QStringLiteral("QVExportErrorDomain"), 2, {{QStringLiteral("NSLocalizedDescription"), text}});
}
} // namespace

QVMailSharingService::QVMailSharingService(Launcher launcher, PortalCall portal)
    : m_launcher(std::move(launcher)), m_portal(std::move(portal))
{
    // Empty functions are replaced here, so performWithItems can call both members without testing
    // them.
    if (!m_launcher)
        m_launcher = [](const QString& program, const QStringList& arguments) {
            return QProcess::startDetached(program, arguments);
        };
    if (!m_portal)
        m_portal = &QVMailSharingService::composeThroughPortal;
}

QString QVMailSharingService::name() const { return kQVSharingServiceNameComposeEmail; }

bool QVMailSharingService::canPerformWithItems(const QStringList&) const { return true; }

// Text "Hi" with a.jpg and b.jpg gives --body Hi --attach a.jpg --attach b.jpg. Each value is its
// own list element, so spaces in a path need no quoting.
QStringList QVMailSharingService::xdgEmailArguments(const QStringList& items, const QString& text)
{
    QStringList arguments;
    if (!text.isEmpty())
        arguments << QStringLiteral("--body") << text;
    for (const QString& item : items)
        arguments << QStringLiteral("--attach") << item;
    return arguments;
}

bool QVMailSharingService::composeThroughPortal(const QStringList& items, const QString& text)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QList<QDBusUnixFileDescriptor> fds;
    for (const QString& item : items) {
        // O_NOFOLLOW makes the open fail when the file itself is a symbolic link.
        const int fd = ::open(QFile::encodeName(item).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        // One file that cannot be opened gives up the portal for the whole request; descriptors
        // already collected are closed along with the list.
        if (fd < 0)
            return false;
        fds.append(QDBusUnixFileDescriptor(fd)); // dups the descriptor
        ::close(fd);
    }
    QVariantMap options;
    if (!text.isEmpty())
        options.insert(QStringLiteral("body"), text);
    options.insert(QStringLiteral("attachment_fds"), QVariant::fromValue(fds));
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Email"), QStringLiteral("ComposeEmail"));
    call << QString() << options;
    // Bounded: the portal answers with a request handle at once.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
    // A normal reply means the portal took the request, not that a mail was sent. An error or a
    // timeout after 5 seconds returns false, so the fallback gets its turn.
    if (reply.type() != QDBusMessage::ReplyMessage) {
        QVLogInfo("No e-mail portal: %s", qUtf8Printable(reply.errorMessage()));
        return false;
    }
    return true;
}

void QVMailSharingService::performWithItems(const QStringList& items, const QString& text, Completion completion)
{
    if (m_portal(items, text)) {
        // The portal holds its own descriptors: our files may go.
        completion(std::nullopt, false);
        return;
    }
    if (m_launcher(QStringLiteral("xdg-email"), xdgEmailArguments(items, text))) {
        // True marks the route on which the files are still needed: xdg-email received only paths,
        // and the mail client opens them later.
        completion(std::nullopt, true);
        return;
    }
    completion(shareError(QStringLiteral("No mail program could be started")), false);
}

// Reports the refusal through the completion, as a failed mail does, so callers handle both in the
// same way.
void QVUnavailableSharingService::performWithItems(const QStringList&, const QString&, Completion completion)
{
    completion(shareError(QStringLiteral("%1 is not available on this system").arg(m_name)), false);
}
