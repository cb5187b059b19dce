/*
 * Holds the state of effects and adjustment layers. An effect makes one parameter for each spec of
 * its op, and values() lists their values in the op's order. Values are kept in preset units, the
 * spec's number times presetScale, and are limited when set. A layer keeps its effects, its
 * sub-layers and an amount from 0 to 1.
 */
#include "vexa/QVAdjustmentLayer.h"

#include "vexa/ops/QVEffectOp.h"

#include <algorithm>
#include <cmath>

QVEffectParameter::QVEffectParameter(const QVParamSpec& spec)
    : m_spec(spec), m_value(spec.defaultValue * spec.presetScale)
{
}

QString QVEffectParameter::identifier() const { return QString::fromLatin1(m_spec.identifier); }

QVValueMapper QVEffectParameter::valueMapper() const
{
    const double presetScale = m_spec.presetScale;
    const double rawScale = m_spec.rawScale;
    // Direction 1 multiplies by rawScale, any other by presetScale. The factors are captured by
    // value, so the mapper may outlive the parameter.
    return [presetScale, rawScale](int direction, double value) {
        return direction == 1 ? value * rawScale : value * presetScale;
    };
}

void QVEffectParameter::setValue(double value)
{
    if (!std::isfinite(value))
        return; // a broken preset value keeps the default rather than poisoning the render
    const double low = std::min(m_spec.minimum, m_spec.maximum) * m_spec.presetScale;
    const double high = std::max(m_spec.minimum, m_spec.maximum) * m_spec.presetScale;
    // A negative presetScale swaps the ends, hence the second min and max: 0 to 1 with a scale of
    // -100 gives -100 to 0. With a scale of 100, 250 becomes 100.
    m_value = std::clamp(value, std::min(low, high), std::max(low, high));
}

void QVEffectParameter::setOptionalData(const QVariant& data, int type)
{
    m_optionalData = data;
    m_optionalDataType = type;
}

QVImageEffect::QVImageEffect(const QVEffectOp& op) : m_op(op)
{
    for (const QVParamSpec& spec : op.parameters())
        m_parameters.append(std::make_shared<QVEffectParameter>(spec));
}

QString QVImageEffect::idForPreset() const { return QString::fromLatin1(m_op.identifier()); }

QList<std::shared_ptr<QVEffectParameterProtocol>> QVImageEffect::parameters() const
{
    QList<std::shared_ptr<QVEffectParameterProtocol>> list;
    // The list is new but its parameters are shared, so setting one through it changes the effect.
    for (const auto& parameter : m_parameters)
        list.append(parameter);
    return list;
}

std::vector<double> QVImageEffect::values() const
{
    std::vector<double> values;
    values.reserve(m_parameters.size());
    for (const auto& parameter : m_parameters)
        values.push_back(parameter->value());
    return values;
}

QVAdjustmentLayer::QVAdjustmentLayer(QString identifier, QList<std::shared_ptr<QVImageEffect>> effects,
                                     std::shared_ptr<QVHistoryManagerProtocol> history)
    : m_identifier(std::move(identifier)), m_effects(std::move(effects)), m_history(std::move(history))
{
}

void QVAdjustmentLayer::addLayers(const QVLayerList& layers)
{
    for (const QVLayerRef& layer : layers) {
        // A layer directly inside itself would make a walk down the sub-layers endless.
        if (layer && layer.get() != this)
            m_subLayers.append(layer);
    }
}

void QVAdjustmentLayer::removeLayer(const QVLayerRef& layer)
{
    m_subLayers.removeAll(layer);
}

QList<std::shared_ptr<QVImageEffectProtocol>> QVAdjustmentLayer::effects() const
{
    QList<std::shared_ptr<QVImageEffectProtocol>> list;
    for (const auto& effect : m_effects)
        list.append(effect);
    return list;
}

void QVAdjustmentLayer::setAmount(float amount)
{
    // NaN and infinities give 1; otherwise 1.7 becomes 1 and -0.2 becomes 0.
    m_amount = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 1.0f;
}

void QVAdjustmentLayer::setHistoryManager(std::shared_ptr<QVHistoryManagerProtocol> history)
{
    m_history = std::move(history);
}
