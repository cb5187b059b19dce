#pragma once

#include <QSizeF>
#include <QString>
#include <QtGlobal>

#include <optional>

// What telemetry needs of the application facade and the image settings. The
// facade implements it and hands it to QVAppEventTracker::setupWithDelegate().
// Methods may be called from any thread (image-load statistics run on a
// background queue); implementations answer without touching the UI.
class QVTelemetryHost {
public:
    virtual ~QVTelemetryHost() = default;

    // The launch's id: 32 lower-case hexadecimal digits.
    virtual QString sessionID() const = 0;
    // 1 in plug-in mode, else 0.
    virtual quint64 appLocationType() const = 0;
    // The photo's boost amount, 0 to 1.
    virtual double boostAmountForImagePath(const QString& path) = 0;
    // Pixel size of an image file; nullopt when it cannot be read.
    virtual std::optional<QSizeF> sizeForImageWithPath(const QString& path) = 0;

    // The image settings manager's run counters. Telemetry serialises its own
    // read-increment-store, so plain accessors are enough.
    virtual quint64 imageLoadsCount() const = 0;
    virtual void setImageLoadsCount(quint64 count) = 0;
    virtual quint64 imageExportsCount() const = 0;
    virtual void setImageExportsCount(quint64 count) = 0;

    // The host records carry location and session of; nullptr before set-up.
    static QVTelemetryHost* shared();
    static void setShared(QVTelemetryHost* host);
};
