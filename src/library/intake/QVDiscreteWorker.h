#pragma once

// Something that can be started and stopped.
class QVDiscreteWorker {
public:
    virtual ~QVDiscreteWorker() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
};
