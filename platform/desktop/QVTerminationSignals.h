#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into a call on the main thread, so a
// session logout or a kill ends the run through the normal shutdown.
// One instance per process; main thread only.
class QVTerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit QVTerminationSignals(std::function<void()> onSignal, QObject* parent = nullptr);
    ~QVTerminationSignals() override;

private:
    std::function<void()> m_onSignal;
    QSocketNotifier* m_notifier = nullptr;
};
