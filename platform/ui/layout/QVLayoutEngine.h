#pragma once

#include "ui/layout/QVLayoutSolver.h"

#include <QPointer>
#include <QRectF>

#include <map>
#include <vector>

class QVLayerView;

// The constraint solver of one view tree, owned by its root view. It rebuilds
// its tableau when constraints or the tree change, and otherwise only feeds
// new values (the root's size, frames of views laid out by hand, animated
// constants) into the edit variables before reading the solution back.
class QVLayoutEngine {
public:
    void invalidate() { m_dirty = true; }
    bool isDirty() const { return m_dirty; }
    // Solves and sets the frames of the views the constraints place.
    void solve(QVLayerView* root);

private:
    struct ViewVars {
        QPointer<QVLayerView> view;
        QVLayoutVariable left, top, width, height;
        bool fixed = false;
    };
    void rebuild(QVLayerView* root);
    ViewVars& varsFor(QVLayerView* view);

    QVLayoutSolver m_solver;
    std::map<const QVLayerView*, ViewVars> m_vars;
    std::vector<const QVLayerView*> m_order; // tree order, parents first
    bool m_dirty = true;
};
