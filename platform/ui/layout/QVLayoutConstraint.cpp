/*
 * Builds layout constraints, installs them on views, and parses visual format strings into lists
 * of them. A constraint is only a record here: setActive() finds the view that will hold it, and
 * the setters for constant and priority store the value and, once there is a holder, tell that
 * view to lay out again. For a format string, a Parser cursor reads sizes and spacings into
 * Predicates, and constraintsWithVisualFormat() turns those into constraints between neighbouring
 * views. The constraints it returns stay inactive until the caller activates them.
 */
#include "ui/layout/QVLayoutConstraint.h"

#include "foundation/QVLog.h"
#include "ui/view/QVLayerView.h"

#include <cmath>

QVLayoutConstraintRef QVLayoutConstraint::constraintWithItem(QVLayerView* first, QVLayoutAttribute firstAttribute,
                                                             QVLayoutRelation relation, QVLayerView* second,
                                                             QVLayoutAttribute secondAttribute, double multiplier,
                                                             double constant)
{
    QVLayoutConstraintRef c(new QVLayoutConstraint);
    c->m_first = first;
    c->m_firstAttribute = firstAttribute;
    c->m_relation = relation;
    c->m_second = second;
    // With no second item the attribute is cleared too, so a null second item whose attribute is
    // still set can only mean that the item was destroyed later. The layout engine relies on this
    // to drop such a constraint.
    c->m_secondAttribute = second ? secondAttribute : QVLayoutAttribute::NotAnAttribute;
    // A NaN or infinity would spread through the solver's sums, so the neutral values 1 and 0
    // replace them.
    c->m_multiplier = std::isfinite(multiplier) ? multiplier : 1.0;
    c->m_constant = std::isfinite(constant) ? constant : 0.0;
    return c;
}

void QVLayoutConstraint::setConstant(double constant)
{
    if (!std::isfinite(constant)) {
        QVLogWarning("layout: ignoring a constant that is not finite");
        return;
    }
    if (constant == m_constant)
        return;
    m_constant = constant;
    // Without a holder there is nothing to solve; the stored value is read when the constraint is
    // built into a solver.
    if (!m_holder)
        return;
    if (!m_constantAnimated) {
        // From now on the constant is an edit variable: later changes re-solve
        // without rebuilding the tableau.
        m_constantAnimated = true;
        m_holder->layoutChanged();
    } else {
        m_holder->setNeedsLayout(true);
    }
}

void QVLayoutConstraint::setPriority(double priority)
{
    if (std::isnan(priority) || priority == m_priority)
        return;
    // Clamped before the test below, so a value above Required counts as required.
    priority = std::clamp(priority, 1.0, QVLayoutPriority::Required);
    const bool wasRequired = m_priority >= QVLayoutPriority::Required;
    const bool isRequired = priority >= QVLayoutPriority::Required;
    if (m_holder && wasRequired != isRequired) {
        QVLogWarning("layout: a constraint cannot switch between required and optional once installed");
        return;
    }
    m_priority = priority;
    if (m_holder)
        m_holder->layoutChanged();
}

namespace {

// Walks up from a until it meets a view that also contains b. With no b the answer is a itself;
// with views in separate trees it is null.
QVLayerView* nearestCommonAncestor(QVLayerView* a, QVLayerView* b)
{
    if (!b)
        return a;
    for (QVLayerView* v = a; v; v = v->superview())
        if (b->isDescendantOf(v))
            return v;
    return nullptr;
}

} // namespace

void QVLayoutConstraint::setActive(bool active)
{
    // m_holder is a QPointer, so a constraint whose holder was destroyed counts as inactive and
    // can be activated again.
    if (active == isActive())
        return;
    if (!active) {
        // shared_from_this() passes an owning reference, so the constraint lives through the call
        // even if the holder had the last one.
        m_holder->removeConstraint(shared_from_this());
        return;
    }
    QVLayerView* holder = m_first ? nearestCommonAncestor(m_first, m_second) : nullptr;
    if (!holder) {
        QVLogWarning("layout: cannot activate a constraint between views without a common ancestor");
        return;
    }
    holder->addConstraint(shared_from_this());
}

void QVLayoutConstraint::activateConstraints(const QList<QVLayoutConstraintRef>& constraints)
{
    for (const auto& c : constraints)
        c->setActive(true);
}

void QVLayoutConstraint::deactivateConstraints(const QList<QVLayoutConstraintRef>& constraints)
{
    for (const auto& c : constraints)
        c->setActive(false);
}

// ---- visual format ---------------------------------------------------------------------

namespace {

constexpr double kStandardSpacing = 8;
constexpr double kSuperviewSpacing = 20;

struct Predicate {
    QVLayoutRelation relation = QVLayoutRelation::Equal;
    double constant = 0;
    QString viewName; // set when the predicate names another view
    double priority = QVLayoutPriority::Required;
};

// The grammar methods move i forward and answer false once fail() has recorded a message, so
// callers just hand the false on. The members are references: a Parser must not outlive the
// arguments it was built from.
struct Parser {
    const QString& s;
    const QVariantMap& metrics;
    const QMap<QString, QVLayerView*>& views;
    int i = 0;
    QString error;

    bool atEnd() const { return i >= s.size(); }
    // The null character at the end matches no grammar character, so callers can compare without a
    // bounds check.
    QChar peek() const { return atEnd() ? QChar() : s[i]; }
    bool eat(QChar c)
    {
        if (peek() != c)
            return false;
        ++i;
        return true;
    }
    void skipSpaces()
    {
        while (!atEnd() && s[i].isSpace())
            ++i;
    }
    QString identifier()
    {
        const int start = i;
        while (!atEnd() && (s[i].isLetterOrNumber() || s[i] == '_'))
            ++i;
        return s.mid(start, i - start);
    }
    std::optional<double> number()
    {
        const int start = i;
        if (peek() == '-' || peek() == '+')
            ++i;
        while (!atEnd() && (s[i].isDigit() || s[i] == '.'))
            ++i;
        bool ok = false;
        const double v = s.mid(start, i - start).toDouble(&ok);
        if (!ok) {
            // Put back so that the reported offset is the start of the bad number, as for "1.2.3".
            i = start;
            return std::nullopt;
        }
        return v;
    }
    // A number or a metric name; view names are allowed where a view predicate may name one.
    bool object(Predicate& p, bool allowView)
    {
        if (peek().isDigit() || peek() == '-' || peek() == '+' || peek() == '.') {
            auto n = number();
            if (!n)
                return fail("a number was expected");
            p.constant = *n;
            return true;
        }
        const QString name = identifier();
        if (name.isEmpty())
            return fail("a number, metric or view name was expected");
        // Metrics are looked up first, so a metric hides a view of the same name.
        if (metrics.contains(name)) {
            bool ok = false;
            p.constant = metrics.value(name).toDouble(&ok);
            return ok || fail(QStringLiteral("metric \"%1\" is not a number").arg(name));
        }
        if (allowView && views.contains(name)) {
            p.viewName = name;
            return true;
        }
        return fail(QStringLiteral("unknown metric or view \"%1\"").arg(name));
    }
    // Reads an optional relation, a value and an optional priority: "==40@750" gives Equal, 40 and
    // 750, and "40" alone also means Equal. Spaces are skipped only at both ends, so "(>= 10)"
    // fails while "(>=10, <=20)" is accepted.
    bool predicate(Predicate& p, bool allowView)
    {
        skipSpaces();
        if (s.mid(i, 2) == "==")
            i += 2;
        else if (s.mid(i, 2) == ">=")
            i += 2, p.relation = QVLayoutRelation::GreaterThanOrEqual;
        else if (s.mid(i, 2) == "<=")
            i += 2, p.relation = QVLayoutRelation::LessThanOrEqual;
        if (!object(p, allowView))
            return false;
        if (eat('@')) {
            Predicate prio;
            if (!object(prio, false))
                return false;
            p.priority = prio.constant;
        }
        skipSpaces();
        return true;
    }
    bool predicateList(QList<Predicate>& out, bool allowView)
    {
        if (!eat('('))
            return fail("'(' was expected");
        do {
            Predicate p;
            if (!predicate(p, allowView))
                return false;
            out.append(p);
        } while (eat(','));
        return eat(')') || fail("')' was expected");
    }
    bool fail(const QString& message)
    {
        // Only the first message is kept, as it is the closest to the cause; failures reported
        // further out do not overwrite it.
        if (error.isEmpty())
            error = QStringLiteral("%1 at offset %2").arg(message).arg(i);
        return false;
    }
    // The spacing between two elements: "" (none), "-" (standard), "-n-", "-(...)-".
    bool connection(QList<Predicate>& out, bool& present, bool toSuperview)
    {
        out.clear();
        present = false;
        // No dash still yields one predicate, so "[a][b]" makes b.leading == a.trailing + 0. The
        // present flag stays false, which lets a format end right after a view.
        if (!eat('-')) {
            Predicate p; // flush: spacing 0
            out.append(p);
            return true;
        }
        present = true;
        // A lone dash has no closing one, so the default is taken and the bracket or bar is left
        // for the caller.
        if (peek() == '[' || peek() == '|') {
            Predicate p;
            p.constant = toSuperview ? kSuperviewSpacing : kStandardSpacing;
            out.append(p);
            return true;
        }
        if (peek() == '(') {
            if (!predicateList(out, false))
                return false;
        } else {
            // A bare spacing is only a value: "-10@750-" fails at '@' and has to be written
            // "-(10@750)-".
            Predicate p;
            if (!object(p, false))
                return false;
            out.append(p);
        }
        return eat('-') || fail("'-' was expected after a spacing");
    }
};

} // namespace

QList<QVLayoutConstraintRef> QVLayoutConstraint::constraintsWithVisualFormat(const QString& format,
                                                                            const QVariantMap& metrics,
                                                                            const QMap<QString, QVLayerView*>& views)
{
    using A = QVLayoutAttribute;
    Parser p{format, metrics, views};
    QList<QVLayoutConstraintRef> result;
    bool vertical = false;
    // The prefix is skipped by moving the cursor, so error offsets still count from the start of
    // the whole format. Without a prefix the format is horizontal.
    if (format.startsWith("V:"))
        vertical = true, p.i = 2;
    else if (format.startsWith("H:"))
        p.i = 2;
    const A lead = vertical ? A::Top : A::Leading;
    const A trail = vertical ? A::Bottom : A::Trailing;
    const A size = vertical ? A::Height : A::Width;

    auto make = [&](QVLayerView* a, A aa, const Predicate& pr, QVLayerView* b, A ba, double sign) {
        auto c = constraintWithItem(a, aa, pr.relation, b, ba, 1, sign * pr.constant);
        // Written straight to the field: the constraint has no holder yet, so there is no layout
        // to notify.
        c->m_priority = std::clamp(pr.priority, 1.0, QVLayoutPriority::Required);
        result.append(c);
    };

    // Variables of the function's own scope are declared before the first goto, because C++ does
    // not allow a jump forward over an initialised variable.
    bool leadingSuperview = p.eat('|');
    QVLayerView* previous = nullptr;
    QList<Predicate> pending;
    bool pendingPresent = false;
    if (leadingSuperview && !p.connection(pending, pendingPresent, true))
        goto failed;

    while (p.eat('[')) {
        {
            const QString name = p.identifier();
            QVLayerView* view = views.value(name);
            if (!view) {
                p.fail(QStringLiteral("unknown view \"%1\"").arg(name));
                goto failed;
            }
            if (p.peek() == '(') {
                QList<Predicate> sizes;
                if (!p.predicateList(sizes, true))
                    goto failed;
                // "[b(>=50,<=a)]" makes two constraints, b.width >= 50 and b.width <= a.width. A
                // predicate that names a view carries no constant.
                for (const Predicate& s : sizes) {
                    if (s.viewName.isEmpty())
                        make(view, size, s, nullptr, A::NotAnAttribute, 1);
                    else
                        make(view, size, Predicate{s.relation, 0, {}, s.priority}, views.value(s.viewName), size, 1);
                }
            }
            if (!p.eat(']')) {
                p.fail("']' was expected");
                goto failed;
            }
            if (previous) {
                // Each predicate of the spacing becomes its own constraint: "[a]-(>=8,<=20)-[b]"
                // keeps b.leading between a.trailing + 8 and a.trailing + 20.
                for (const Predicate& s : pending)
                    make(view, lead, s, previous, trail, 1);
            } else if (leadingSuperview) {
                QVLayerView* super = view->superview();
                if (!super) {
                    p.fail(QStringLiteral("\"%1\" has no superview for '|'").arg(name));
                    goto failed;
                }
                for (const Predicate& s : pending)
                    make(view, lead, s, super, lead, 1);
            }
            previous = view;
            // Whether the spacing leads to the superview is known only after reading it. In
            // "[a]-|" the first reading gives 8; the cursor then returns to the mark and the
            // second reading gives 20. An explicit spacing such as "-10-|" reads the same both
            // times.
            const int mark = p.i;
            if (!p.connection(pending, pendingPresent, false))
                goto failed;
            if (p.peek() == '|') {
                // Re-read the spacing with the superview's default.
                p.i = mark;
                if (!p.connection(pending, pendingPresent, true))
                    goto failed;
            }
        }
    }
    if (p.eat('|')) {
        if (!previous) {
            p.fail("a view was expected before '|'");
            goto failed;
        }
        QVLayerView* super = previous->superview();
        if (!super) {
            p.fail("the last view has no superview for '|'");
            goto failed;
        }
        // The superview comes first here so that a positive spacing points inward: with its
        // trailing edge at 300 and a spacing of 20, the last view ends at 280.
        for (const Predicate& s : pending)
            make(super, trail, s, previous, trail, 1);
    } else if (pendingPresent) {
        // A format such as "[a]-10-" ends on a spacing with nothing to attach it to.
        p.fail("a view or '|' was expected after a spacing");
        goto failed;
    }
    p.skipSpaces();
    // Also catches formats without any view, such as an empty string or "|" alone.
    if (!p.atEnd() || !previous) {
        p.fail("unexpected text");
        goto failed;
    }
    return result;

// All or nothing: the constraints made so far are released with result, and none was activated, so
// a bad format changes no view.
failed:
    QVLogWarning("layout: cannot parse visual format \"%s\": %s", qPrintable(format), qPrintable(p.error));
    return {};
}
