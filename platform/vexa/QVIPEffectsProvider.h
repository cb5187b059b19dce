#pragma once

#include "vexa/QVLayerProtocol.h"

#include <QStringList>

// Makes adjustment layers by identifier. A layer kind lists the operations its
// layers carry; an identifier that names an operation makes a layer with just
// that operation; any other identifier makes an empty layer that passes its
// input through (logged), so an unknown kind degrades instead of failing.
class QVIPEffectsProvider {
public:
    static QVIPEffectsProvider& sharedEffectsProvider();

    QVLayerRef makeAdjustmentLayerWithIdentifier(const QString& identifier, const QVLayerRef& superlayer) const;
    QVLayerRef makeAdjustmentLayerWithIdentifier(const QString& identifier, const QVLayerList& subLayers,
                                                 const QVLayerRef& superlayer) const;

    // The operations a layer kind carries, in rendering order (empty when unknown).
    QStringList effectIdentifiersForLayer(const QString& identifier) const;
    QStringList layerKinds() const;

private:
    QVIPEffectsProvider() = default;
};
