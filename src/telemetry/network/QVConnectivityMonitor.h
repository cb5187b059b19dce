#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

// Whether the internet is reachable, and a call when it becomes reachable.
// The tracker and the network manager take one of these so tests can drive
// connectivity by hand. Methods may be called from any thread.
class QVConnectivityMonitor {
public:
    using ReachableHandler = std::function<void()>;

    virtual ~QVConnectivityMonitor() = default;
    // Starts watching; the handler runs off the caller's thread (on the
    // monitor's own serial worker) each time the internet becomes reachable.
    virtual void start(ReachableHandler onReachable) = 0;
    // Drops the handler: once stop() returns no call of it runs or starts,
    // except the one stop() was called from. The owner of the handler's
    // captures calls it before they go.
    virtual void stop() = 0;
    virtual bool isInternetReachable() const = 0;
};

// Connectivity from QNetworkInformation. When no backend can tell (no
// network service on the machine), the internet counts as reachable and the
// transport decides: a request then fails like any offline request.
class QVNetworkInformationMonitor final : public QObject, public QVConnectivityMonitor {
    Q_OBJECT
public:
    // Call on the main thread: QNetworkInformation lives there.
    QVNetworkInformationMonitor();
    ~QVNetworkInformationMonitor() override;

    static QVNetworkInformationMonitor& shared();

    void start(ReachableHandler onReachable) override;
    void stop() override;
    bool isInternetReachable() const override;
    // What the backend reports; a change to reachable calls the handler.
    void reachabilityChanged(bool reachable);

private:

    struct Worker;
    std::shared_ptr<Worker> m_worker;
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_reachable{true};
};

// The synchronous probe that guards ordinary requests: what the shared
// monitor knows (reachable until it has been told otherwise).
bool QVInternetConnection();
