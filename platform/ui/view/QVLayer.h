#pragma once

#include "ui/view/QVLayerView.h"

// A plain standalone layer inside a view (an image layer, a backdrop): never
// takes the mouse, anchored at its centre, with implicit actions.
class QVLayer : public QVLayerView {
    Q_OBJECT
public:
    explicit QVLayer(QVLayerView* superview = nullptr) : QVLayerView(LayerOnlyTag{}, superview) {}
};
