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
//
// A view's frame is set only when its solved frame differs from the one the
// engine last gave it (rebuilds included), so a spring or an owner that moved
// or resized a constraint-placed view keeps its value until the layout really
// changes, as a layer keeps its animated bounds until its view's frame changes.
class QVLayoutEngine {
public:
    void invalidate() { m_dirty = true; }
    bool isDirty() const { return m_dirty; }
    // Solves and sets the frames of the views the constraints place.
    void solve(QVLayerView* root);
    // A subtree leaving the tree: its views get their frames again when they
    // are laid out by constraints next.
    void forgetFrames(const QVLayerView* subtree);

private:
    struct ViewVars {
        QPointer<QVLayerView> view;
        QVLayoutVariable left, top, width, height;
        bool fixed = false;
    };
    struct AppliedFrame {
        QPointer<QVLayerView> view; // a dead view's address may be reused
        QRectF frame;               // in the superview's coordinates
    };
    void rebuild(QVLayerView* root);
    ViewVars& varsFor(QVLayerView* view);
    // Root coordinates of a view's origin, from the solution where the view is
    // placed by constraints and from its frame otherwise.
    QPointF solvedOrigin(const QVLayerView* view, const QVLayerView* root) const;

    QVLayoutSolver m_solver;
    std::map<const QVLayerView*, ViewVars> m_vars;
    std::vector<const QVLayerView*> m_order; // tree order, parents first
    std::map<const QVLayerView*, AppliedFrame> m_applied;
    bool m_dirty = true;
};
