#pragma once

// The application settings the image services read, on any thread. The
// application settings implement it; tests fake it.
class QVImageServicesSettings {
public:
    virtual ~QVImageServicesSettings() = default;
    virtual bool autoLensCorrectionEnabled() const = 0;
    virtual bool autoColorTemperatureEnabled() const = 0;
    virtual bool faceEnhancerEnabled() const = 0;
    virtual bool eyesEnlargeEnabled() const = 0;
    // Releases every kept preview processor.
    virtual void cleanImageProcessors() = 0;
};
