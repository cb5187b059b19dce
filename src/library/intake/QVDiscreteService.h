#pragma once

// The hooks a background service runs on its own queue when started and stopped.
class QVDiscreteService {
public:
    virtual ~QVDiscreteService() = default;
    virtual void startService() = 0;
    virtual void stopService() = 0;
};
