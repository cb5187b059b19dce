/*
 * Turns the constraints held in a view tree into frames with a linear solver, working in the
 * root's coordinates. solve() calls rebuild() when the engine is dirty, which gives the root and
 * each view named by a usable constraint four variables: left, top, width and height. Views that
 * keep their own frames are inputs, and their current frames are suggested to the solver on each
 * pass; the others are outputs, and their solved rectangles are converted to the parent's
 * coordinates and set as frames. m_applied remembers the last frame given to each output view, so
 * an unchanged result is not set again.
 */
#include "ui/layout/QVLayoutEngine.h"

#include "foundation/QVLog.h"
#include "ui/layout/QVLayoutConstraint.h"
#include "ui/view/QVLayerView.h"

#include <cmath>
#include <functional>
#include <set>

namespace {

// Parents come before their children. rebuild() keeps this order in m_order, so solve() sets a
// parent's frame before those of its descendants.
void collect(QVLayerView* view, std::vector<QVLayerView*>& out)
{
    out.push_back(view);
    for (QVLayerView* child : view->subviews())
        collect(child, out);
}

// Origin of a view in its root's coordinates, from the frames as they are now.
QPointF absoluteOrigin(const QVLayerView* view, const QVLayerView* root)
{
    QPointF p;
    for (const QVLayerView* v = view; v && v != root; v = v->superview())
        p += v->frame().topLeft();
    return p;
}

} // namespace

void QVLayoutEngine::forgetFrames(const QVLayerView* subtree)
{
    // Without its entry here a view gets its frame set again by the next solve(), even if the
    // solved frame has not changed. Entries whose view is gone are dropped as well.
    std::erase_if(m_applied, [&](const auto& entry) {
        return !entry.second.view || entry.second.view->isDescendantOf(subtree);
    });
}

// Adds up current frame origins on the way up until it meets a view placed by the solver, whose
// variables are already in root coordinates. For a plain view at x 10 inside a view solved at left
// 100 this gives 110.
QPointF QVLayoutEngine::solvedOrigin(const QVLayerView* view, const QVLayerView* root) const
{
    QPointF p;
    for (const QVLayerView* v = view; v && v != root; v = v->superview()) {
        auto it = m_vars.find(v);
        if (it != m_vars.end() && !it->second.fixed)
            return p + QPointF(it->second.left.value(), it->second.top.value());
        p += v->frame().topLeft();
    }
    return p;
}

// Creates the variables on first use and answers the same set afterwards, so constraints that
// share a view are tied to the same unknowns.
QVLayoutEngine::ViewVars& QVLayoutEngine::varsFor(QVLayerView* view)
{
    auto it = m_vars.find(view);
    if (it != m_vars.end())
        return it->second;
    ViewVars vars;
    vars.view = view;
    const QString name = view->metaObject()->className();
    vars.left = QVLayoutVariable(name + ".left");
    vars.top = QVLayoutVariable(name + ".top");
    vars.width = QVLayoutVariable(name + ".width");
    vars.height = QVLayoutVariable(name + ".height");
    return m_vars.emplace(view, vars).first->second;
}

void QVLayoutEngine::rebuild(QVLayerView* root)
{
    // Variables and tableau are dropped together. m_applied is kept, so a rebuild that ends in the
    // same frames does not set them again.
    m_solver.reset();
    m_vars.clear();
    m_order.clear();

    std::vector<QVLayerView*> views;
    collect(root, views);
    const std::set<const QVLayerView*> inTree(views.begin(), views.end());

    std::vector<QVLayoutConstraintRef> constraints;
    for (QVLayerView* v : views) {
        for (const QVLayoutConstraintRef& c : v->constraints()) {
            QVLayerView* first = c->firstItem();
            QVLayerView* second = c->secondItem();
            // A second item that was deleted leaves a null pointer; the
            // constraint must go, not turn into one against a constant.
            const bool secondGone = !second && c->secondAttribute() != QVLayoutAttribute::NotAnAttribute;
            if (!first || !inTree.count(first) || secondGone || (second && !inTree.count(second))) {
                QVLogWarning("layout: skipping a constraint whose items are not in the view tree");
                continue;
            }
            varsFor(first);
            if (second)
                varsFor(second);
            constraints.push_back(c);
        }
    }
    // With no usable constraint there is nothing to lay out; the empty m_vars also makes solve()
    // return early.
    if (m_vars.empty()) {
        m_applied.clear();
        return;
    }
    varsFor(root); // the root always anchors the tree

    for (QVLayerView* v : views)
        if (m_vars.count(v))
            m_order.push_back(v);

    for (const QVLayerView* key : m_order) {
        ViewVars& vars = m_vars.at(key);
        QVLayerView* v = vars.view;
        // A fixed view's frame is an input to the solver. Its four edit variables get their values
        // in solve(), which reads the frame anew on each pass.
        vars.fixed = (v == root) || v->translatesAutoresizingMaskIntoConstraints();
        if (vars.fixed) {
            for (const QVLayoutVariable* var : {&vars.left, &vars.top, &vars.width, &vars.height})
                m_solver.addEditVariable(*var, QVLayoutSolver::EditPriority);
            continue;
        }
        const QSizeF intrinsic = v->intrinsicContentSize();
        // An intrinsic width of 80 becomes width >= 80 at the compression resistance priority and
        // width <= 80 at the hugging priority, so shrinking and stretching can be resisted with
        // different strength.
        auto addIntrinsic = [&](const QVLayoutVariable& var, double size, Qt::Orientation o) {
            if (!(size >= 0) || !std::isfinite(size)) // negative: none; NaN or infinite: unusable
                return;
            m_solver.addConstraint({QVLayoutExpression(var), QVLayoutRelation::GreaterThanOrEqual,
                                    QVLayoutExpression(size), v->contentCompressionResistancePriority(o)});
            m_solver.addConstraint({QVLayoutExpression(var), QVLayoutRelation::LessThanOrEqual,
                                    QVLayoutExpression(size), v->contentHuggingPriority(o)});
        };
        addIntrinsic(vars.width, intrinsic.width(), Qt::Horizontal);
        addIntrinsic(vars.height, intrinsic.height(), Qt::Vertical);
    }
    // A view that no longer takes its frame from the constraints gets it again
    // when it comes back to them.
    std::erase_if(m_applied, [&](const auto& entry) {
        auto it = m_vars.find(entry.first);
        return !entry.second.view || it == m_vars.end() || it->second.fixed;
    });

    // Writes an attribute in terms of the four variables: a view with left 40 and width 100 has
    // its trailing edge at 140 and its centre at 90. Leading is treated as left and trailing as
    // right.
    auto attributeExpression = [&](QVLayerView* view, QVLayoutAttribute a) -> QVLayoutExpression {
        const ViewVars& vars = m_vars.at(view);
        using A = QVLayoutAttribute;
        switch (a) {
        case A::Left:
        case A::Leading:
            return QVLayoutExpression(vars.left);
        case A::Right:
        case A::Trailing:
            return QVLayoutExpression(vars.left) + QVLayoutExpression(vars.width);
        case A::Top:
            return QVLayoutExpression(vars.top);
        case A::Bottom:
            return QVLayoutExpression(vars.top) + QVLayoutExpression(vars.height);
        case A::Width:
            return QVLayoutExpression(vars.width);
        case A::Height:
            return QVLayoutExpression(vars.height);
        case A::CenterX:
            return QVLayoutExpression(vars.left) + QVLayoutExpression(vars.width, 0.5);
        case A::CenterY:
            return QVLayoutExpression(vars.top) + QVLayoutExpression(vars.height, 0.5);
        case A::NotAnAttribute:
            break;
        }
        return QVLayoutExpression(0.0);
    };

    for (const QVLayoutConstraintRef& c : constraints) {
        QVLayoutExpression lhs = attributeExpression(c->firstItem(), c->firstAttribute());
        QVLayoutExpression rhs;
        if (c->secondItem() && c->secondAttribute() != QVLayoutAttribute::NotAnAttribute)
            rhs = attributeExpression(c->secondItem(), c->secondAttribute()) * c->multiplier();
        // An animated constant enters as a variable held at its value, so a new number can be
        // suggested later without replacing the constraint.
        if (c->hasAnimatedConstant()) {
            m_solver.addEditVariable(c->constantVariable(), QVLayoutSolver::EditPriority);
            m_solver.suggestValue(c->constantVariable(), c->constant());
            rhs += QVLayoutExpression(c->constantVariable());
        } else {
            rhs += QVLayoutExpression(c->constant());
        }
        QVLayoutSolverConstraint sc(lhs, c->relation(), rhs, c->priority());
        // Constraints are added in tree order, so when two required ones conflict it is the later
        // one that is refused. Added again as optional, it no longer has to hold exactly, but
        // still pulls the result towards it.
        if (auto error = m_solver.addConstraint(sc)) {
            // As the platform does: report it and break the conflicting constraint.
            QVLogWarning("layout: unable to satisfy a constraint (%s, identifier \"%s\"); breaking it",
                         qPrintable(*error), qPrintable(c->identifier()));
            m_solver.addConstraint(QVLayoutSolverConstraint(lhs, c->relation(), rhs, 999));
        }
    }
}

void QVLayoutEngine::solve(QVLayerView* root)
{
    if (m_dirty) {
        rebuild(root);
        m_dirty = false;
    }
    if (m_vars.empty())
        return;

    for (const QVLayerView* key : m_order) {
        ViewVars& vars = m_vars.at(key);
        if (!vars.fixed || !vars.view)
            continue;
        // The root's own origin counts as zero wherever its frame lies, since everything is solved
        // in its coordinates.
        const QPointF origin = vars.view == root ? QPointF() : absoluteOrigin(vars.view, root);
        m_solver.suggestValue(vars.left, origin.x());
        m_solver.suggestValue(vars.top, origin.y());
        m_solver.suggestValue(vars.width, vars.view->frame().width());
        m_solver.suggestValue(vars.height, vars.view->frame().height());
    }
    for (const QVLayerView* key : m_order)
        for (const QVLayoutConstraintRef& c : m_vars.at(key).view->constraints())
            if (c->hasAnimatedConstant() && m_solver.hasEditVariable(c->constantVariable()))
                m_solver.suggestValue(c->constantVariable(), c->constant());
    // The variables show the new solution only after this call, so it has to follow the
    // suggestions and precede the reads of value() below.
    m_solver.updateVariables();

    // Relative to the parent's solved origin, not its current frame, so that a
    // spring moving the parent does not make the layout move its children.
    for (const QVLayerView* key : m_order) {
        ViewVars& vars = m_vars.at(key);
        if (vars.fixed || !vars.view)
            continue;
        const QPointF parentOrigin = solvedOrigin(vars.view->superview(), root);
        const QRectF absolute(vars.left.value(), vars.top.value(), vars.width.value(), vars.height.value());
        // A view solved at (120, 40) whose parent lies at (100, 30) gets the frame origin (20,
        // 10).
        const QRectF frame = absolute.translated(-parentOrigin);
        AppliedFrame& applied = m_applied[key];
        // Compared with the frame last applied, not the current one, so a view that something else
        // is moving is left alone until the solution changes. The view pointer is compared too,
        // because a new view may reuse the address of a destroyed one.
        if (applied.view == vars.view && applied.frame == frame)
            continue;
        // Recorded before the call, since a setFrame override may run other code; the reference is
        // not used after it.
        applied = {vars.view, frame};
        vars.view->setFrame(frame);
        if (!vars.view) // a setFrame override may end its own view
            m_applied.erase(key);
    }
}
