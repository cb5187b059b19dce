#pragma once

#include "library/intake/QVBackgroundRunner.h"
#include "library/intake/QVDiscreteService.h"
#include "library/intake/QVDiscreteWorker.h"

// A runner whose start and stop run its service hooks on the run queue.
class QVBackgroundService : public QVBackgroundRunner, public QVDiscreteWorker, public QVDiscreteService {
public:
    QString className() const override { return QStringLiteral("QVBackgroundService"); }

    void start() override;
    void stop() override;
    void startService() override {}
    void stopService() override {}
};
