#pragma once

#include "vexa/QVBlendMode.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

// The layer model of the engine. Layers are built and edited on one thread at
// a time (the thread of the operation that owns the processor); a render takes
// a snapshot of them when it is queued, so editing after that is safe.

// Maps a parameter value: direction 0 turns a preset value into the value the
// operation uses; direction 1 turns a RAW preset's value into a preset value.
using QVValueMapper = std::function<double(int direction, double value)>;

class QVEffectParameterProtocol {
public:
    virtual ~QVEffectParameterProtocol() = default;
    virtual QString identifier() const = 0;
    // Empty when the parameter takes its value as it is.
    virtual QVValueMapper valueMapper() const = 0;
    virtual double value() const = 0;
    // Takes an already mapped value; values outside the parameter's range are clamped.
    virtual void setValue(double value) = 0;
    virtual bool fillFromPreset() const = 0;
    virtual void setFillFromPreset(bool fill) = 0;
    virtual QVariant optionalData() const = 0;
    virtual int optionalDataType() const = 0;
    virtual void setOptionalData(const QVariant& data, int type) = 0;
};

class QVImageEffectProtocol {
public:
    virtual ~QVImageEffectProtocol() = default;
    virtual QString idForPreset() const = 0;
    virtual QList<std::shared_ptr<QVEffectParameterProtocol>> parameters() const = 0;
};

class QVHistoryManagerProtocol {
public:
    virtual ~QVHistoryManagerProtocol() = default;
    // Registers a texture or profile file for use by this processor and returns
    // the path to use (empty when the file cannot be used).
    virtual QString updateCacheTextureWithPath(const QString& path) = 0;
};

class QVParentProtocol {
public:
    virtual ~QVParentProtocol() = default;
    // The processor's history manager for the processor's own layers; null for
    // layers that belong to no processor.
    virtual std::shared_ptr<QVHistoryManagerProtocol> historyManager() const = 0;
};

class QVLayerProtocol : public QVParentProtocol {
public:
    virtual QString identifier() const = 0;
    virtual void setIdentifier(const QString& identifier) = 0;
    virtual QString name() const = 0;
    virtual void setName(const QString& name) = 0;
    virtual QString presetUUID() const = 0;
    virtual void setPresetUUID(const QString& uuid) = 0;

    virtual QList<std::shared_ptr<QVLayerProtocol>> subLayers() const = 0;
    virtual void addLayers(const QList<std::shared_ptr<QVLayerProtocol>>& layers) = 0;
    virtual void removeLayer(const std::shared_ptr<QVLayerProtocol>& layer) = 0;

    virtual QList<std::shared_ptr<QVImageEffectProtocol>> effects() const = 0;

    virtual bool isEnabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    // Strength 0..1: 0 leaves the input as it is, 1 shows the layer's result fully.
    virtual float amount() const = 0;
    virtual void setAmount(float amount) = 0;
    virtual QVBlendMode blendMode() const = 0;
    virtual void setBlendMode(const QVBlendMode& mode) = 0;
};

using QVLayerRef = std::shared_ptr<QVLayerProtocol>;
using QVLayerList = QList<QVLayerRef>;
