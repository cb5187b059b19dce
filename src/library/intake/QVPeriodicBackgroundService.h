#pragma once

#include "foundation/QVCancellable.h"
#include "foundation/QVClock.h"
#include "library/intake/QVBackgroundService.h"

#include <QHash>

#include <atomic>

// A service with named repeating timers. A timer's first tick comes at once
// when it starts, then one every updateRate seconds, taken in whole
// hundredths (0.505 s ticks every 0.5 s). Each tick runs on the run queue;
// with callbackOnOtherQueue the fire block is then passed to the callback queue.
//
// The timer table is touched only on the run queue. The clock serves the
// intervals; ticks are handed to the run queue. A running timer does not keep
// the service alive: once its last owner lets go, ticks stop, and a tick
// holds the service while its handler runs.
class QVPeriodicBackgroundService : public QVBackgroundService {
public:
    using FireBlock = std::function<void()>;

    // clock: null for the main thread's clock. It must outlive the service.
    explicit QVPeriodicBackgroundService(QVClock* clock = nullptr);
    ~QVPeriodicBackgroundService() override;

    QString className() const override { return QStringLiteral("QVPeriodicBackgroundService"); }

    double updateRate() const { return m_updateRate.load(); }
    void setUpdateRate(double seconds) { m_updateRate.store(seconds); }
    // The tick interval the rate gives.
    static QVClock::Duration intervalForRate(double seconds);

    void startTimerForKey(const QString& key, FireBlock fireBlock);
    // Starting a key that has a timer re-arms it with the new interval and block.
    void startTimerForKey(const QString& key, FireBlock fireBlock, bool callbackOnOtherQueue);
    void stopTimerForKey(const QString& key);

    QVClock& clock() const { return *m_clock; }

private:
    struct Timer {
        QVCancellable handle;
    };
    void scheduleTick(const QString& key, const QVCancellable& handle, QVClock::Duration due,
                      QVClock::Duration interval, std::function<void()> handler);

    QVClock* m_clock;
    std::atomic<double> m_updateRate{1.0};
    QHash<QString, Timer> m_timers;
};
