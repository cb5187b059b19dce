#include "telemetry/network/QVConnectivityMonitor.h"

#include "foundation/QVLog.h"
#include "foundation/QVThreadPool.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QNetworkInformation>
#include <QThread>

// Callbacks leave the main thread on a one-thread pool, which keeps them in order.
struct QVNetworkInformationMonitor::Worker {
    QVThreadPool pool;
    std::mutex mutex;
    ReachableHandler handler;

    Worker() { pool.setMaxThreadCount(1); }
};

namespace {

// Set on the worker while it runs a handler, so that stop() from inside one
// does not wait for itself.
thread_local bool tInHandler = false;

bool isOnline(QNetworkInformation::Reachability reachability)
{
    // Unknown means no backend could tell: let the transport decide.
    return reachability == QNetworkInformation::Reachability::Online
        || reachability == QNetworkInformation::Reachability::Unknown;
}

} // namespace

QVNetworkInformationMonitor::QVNetworkInformationMonitor() : m_worker(std::make_shared<Worker>()) {}

QVNetworkInformationMonitor::~QVNetworkInformationMonitor() { m_worker->pool.waitForDone(2000); }

QVNetworkInformationMonitor& QVNetworkInformationMonitor::shared()
{
    static QVNetworkInformationMonitor* monitor = [] {
        auto* made = new QVNetworkInformationMonitor();
        // Its slots must run where QNetworkInformation emits: the main thread.
        if (QCoreApplication* app = QCoreApplication::instance())
            made->moveToThread(app->thread());
        return made;
    }();
    return *monitor;
}

void QVNetworkInformationMonitor::start(ReachableHandler onReachable)
{
    {
        std::lock_guard lock(m_worker->mutex);
        m_worker->handler = std::move(onReachable);
    }
    if (m_started.exchange(true))
        return;
    auto connectToBackend = [this] {
        if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
            QVLogWarning("no connectivity backend; the internet counts as reachable");
            return;
        }
        QNetworkInformation* info = QNetworkInformation::instance();
        m_reachable = isOnline(info->reachability());
        QObject::connect(info, &QNetworkInformation::reachabilityChanged, this,
                         [this](QNetworkInformation::Reachability r) { reachabilityChanged(isOnline(r)); });
    };
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        connectToBackend();
    else
        QMetaObject::invokeMethod(this, connectToBackend, Qt::QueuedConnection);
}

bool QVNetworkInformationMonitor::isInternetReachable() const { return m_reachable.load(); }

void QVNetworkInformationMonitor::reachabilityChanged(bool reachable)
{
    const bool was = m_reachable.exchange(reachable);
    if (!reachable || was)
        return;
    std::shared_ptr<Worker> worker = m_worker;
    worker->pool.start([worker] {
        ReachableHandler handler;
        {
            std::lock_guard lock(worker->mutex);
            handler = worker->handler;
        }
        if (handler) {
            tInHandler = true;
            handler();
            tInHandler = false;
        }
    });
}

void QVNetworkInformationMonitor::stop()
{
    {
        std::lock_guard lock(m_worker->mutex);
        m_worker->handler = nullptr;
    }
    // A call that took the handler before it was dropped ends first.
    if (!tInHandler)
        m_worker->pool.waitForDone();
}

bool QVInternetConnection() { return QVNetworkInformationMonitor::shared().isInternetReachable(); }
