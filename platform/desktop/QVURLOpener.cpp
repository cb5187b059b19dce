/*
 * Checks a URL's scheme, then gives it to the installed handler or, without one, to the desktop.
 */
#include "desktop/QVURLOpener.h"

#include "foundation/QVLog.h"

#include <QDesktopServices>

#include <mutex>

namespace {
std::mutex& handlerMutex()
{
    static std::mutex mutex;
    return mutex;
}
QVURLOpener::Handler& handler()
{
    // Never deleted, so it stays usable while static objects are destroyed at exit.
    static QVURLOpener::Handler* h = new QVURLOpener::Handler;
    return *h;
}
} // namespace

void QVURLOpener::setHandler(Handler h)
{
    std::lock_guard lock(handlerMutex());
    handler() = std::move(h);
}

bool QVURLOpener::openURL(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || !(scheme == QLatin1String("https") || scheme == QLatin1String("http")
                            || scheme == QLatin1String("mailto") || url.isLocalFile())) {
        QVLogWarning("refused to open URL \"%s\"", qPrintable(url.toDisplayString()));
        return false;
    }
    // Copied under the lock but called after it is released, so a handler may itself call
    // setHandler without deadlocking.
    Handler h;
    {
        std::lock_guard lock(handlerMutex());
        h = handler();
    }
    return h ? h(url) : QDesktopServices::openUrl(url);
}
