/*
 * Holds what a render is built from: a layer with its effects, sublayers, amount and blend mode,
 * where an effect joins one operation to its own parameter values. Callers edit these through the
 * protocol interfaces, while ownEffects(), op() and values() give access to the concrete data.
 * Operations and parameter rows are held by reference and not owned here, so they have to outlive
 * the effects that point at them.
 */
#pragma once

#include "vexa/QVLayerProtocol.h"

#include <span>

class QVEffectOp;
struct QVParamSpec;

// A parameter backed by one row of its operation's parameter table.
class QVEffectParameter final : public QVEffectParameterProtocol {
public:
    explicit QVEffectParameter(const QVParamSpec& spec);

    QString identifier() const override;
    QVValueMapper valueMapper() const override;
    double value() const override { return m_value; }
    void setValue(double value) override;
    bool fillFromPreset() const override { return m_fillFromPreset; }
    void setFillFromPreset(bool fill) override { m_fillFromPreset = fill; }
    QVariant optionalData() const override { return m_optionalData; }
    int optionalDataType() const override { return m_optionalDataType; }
    void setOptionalData(const QVariant& data, int type) override;

    const QVParamSpec& spec() const { return m_spec; }

private:
    const QVParamSpec& m_spec;
    // Has no default initialiser, so the constructor has to set it before value() is read.
    double m_value;
    bool m_fillFromPreset = false;
    QVariant m_optionalData;
    int m_optionalDataType = 0;
};

// An effect instance: one operation with its own parameter values.
class QVImageEffect final : public QVImageEffectProtocol {
public:
    explicit QVImageEffect(const QVEffectOp& op);

    QString idForPreset() const override;
    QList<std::shared_ptr<QVEffectParameterProtocol>> parameters() const override;

    const QVEffectOp& op() const { return m_op; }
    // Internal values in table order, for the renderer.
    std::vector<double> values() const;

private:
    const QVEffectOp& m_op;
    QList<std::shared_ptr<QVEffectParameter>> m_parameters;
};

// An adjustment layer or a group of layers.
class QVAdjustmentLayer final : public QVLayerProtocol, public std::enable_shared_from_this<QVAdjustmentLayer> {
public:
    QVAdjustmentLayer(QString identifier, QList<std::shared_ptr<QVImageEffect>> effects,
                      std::shared_ptr<QVHistoryManagerProtocol> history = {});

    QString identifier() const override { return m_identifier; }
    void setIdentifier(const QString& identifier) override { m_identifier = identifier; }
    QString name() const override { return m_name; }
    void setName(const QString& name) override { m_name = name; }
    QString presetUUID() const override { return m_presetUUID; }
    void setPresetUUID(const QString& uuid) override { m_presetUUID = uuid; }

    // Returns the list by value, so a caller can remove sublayers from this layer while looping
    // over the result.
    QVLayerList subLayers() const override { return m_subLayers; }
    void addLayers(const QVLayerList& layers) override;
    void removeLayer(const QVLayerRef& layer) override;

    QList<std::shared_ptr<QVImageEffectProtocol>> effects() const override;
    // Refers to the layer's own list, so it is valid only while the layer lives; effects() has to
    // build a separate list of protocol pointers.
    const QList<std::shared_ptr<QVImageEffect>>& ownEffects() const { return m_effects; }

    bool isEnabled() const override { return m_enabled; }
    void setEnabled(bool enabled) override { m_enabled = enabled; }
    float amount() const override { return m_amount; }
    void setAmount(float amount) override;
    QVBlendMode blendMode() const override { return m_blendMode; }
    void setBlendMode(const QVBlendMode& mode) override { m_blendMode = mode; }

    std::shared_ptr<QVHistoryManagerProtocol> historyManager() const override { return m_history; }
    // Not part of the protocol: it can be called only through the concrete class.
    void setHistoryManager(std::shared_ptr<QVHistoryManagerProtocol> history);

private:
    QString m_identifier;
    QString m_name;
    QString m_presetUUID;
    QVLayerList m_subLayers;
    QList<std::shared_ptr<QVImageEffect>> m_effects;
    bool m_enabled = true;
    // Share of the layer's result that is mixed in: at 1 the blended colour replaces the input, at
    // 0 the input stays as it was.
    float m_amount = 1.0f;
    QVBlendMode m_blendMode;
    // Null when the constructor is given no manager, so callers of historyManager() must allow for
    // that.
    std::shared_ptr<QVHistoryManagerProtocol> m_history;
};
