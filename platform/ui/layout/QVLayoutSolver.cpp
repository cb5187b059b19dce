/*
 * Solves linear equalities and inequalities, some of which may be broken at a cost, and keeps the
 * solution current as constraints come and go. A constraint becomes a row of a simplex tableau:
 * createRow adds helper symbols, addConstraint finds a symbol to stand alone on the left, and
 * optimize pivots until the weighted errors are least. suggestValue only shifts row constants and
 * lets dualOptimize repair rows that turned negative. These steps share the rows, the objective
 * and the infeasibleRows list, and results reach the variables only through updateVariables.
 */
#include "ui/layout/QVLayoutSolver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <tuple>

// ---- expressions -------------------------------------------------------------

QVLayoutExpression& QVLayoutExpression::operator+=(const QVLayoutExpression& other)
{
    // Terms are appended without merging, so x + x holds two terms; createRow later sums them per
    // symbol.
    terms.insert(terms.end(), other.terms.begin(), other.terms.end());
    constant += other.constant;
    return *this;
}

QVLayoutExpression& QVLayoutExpression::operator-=(const QVLayoutExpression& other)
{
    for (const QVLayoutTerm& t : other.terms)
        terms.push_back({t.variable, -t.coefficient});
    constant -= other.constant;
    return *this;
}

QVLayoutExpression& QVLayoutExpression::operator*=(double factor)
{
    for (QVLayoutTerm& t : terms)
        t.coefficient *= factor;
    constant *= factor;
    return *this;
}

double QVLayoutExpression::value() const
{
    double v = constant;
    for (const QVLayoutTerm& t : terms)
        v += t.coefficient * t.variable.value();
    return v;
}

QVLayoutExpression operator+(QVLayoutExpression a, const QVLayoutExpression& b) { return a += b; }
QVLayoutExpression operator-(QVLayoutExpression a, const QVLayoutExpression& b) { return a -= b; }
QVLayoutExpression operator*(QVLayoutExpression a, double factor) { return a *= factor; }
QVLayoutExpression operator*(double factor, QVLayoutExpression a) { return a *= factor; }

QVLayoutSolverConstraint::QVLayoutSolverConstraint(const QVLayoutExpression& lhs, QVLayoutRelation relation,
                                                   const QVLayoutExpression& rhs, double priority)
{
    auto data = std::make_shared<Data>();
    data->expression = lhs - rhs;
    data->relation = relation;
    // clamp would let a NaN through, and it would then fail the comparison with Required, so it is
    // mapped explicitly. Other values are held to 1..1000: 1200 becomes 1000 and -5 becomes 1.
    data->priority = std::isnan(priority) ? QVLayoutPriority::Required
                                          : std::clamp(priority, 1.0, QVLayoutPriority::Required);
    m_data = std::move(data);
}

// ---- tableau -----------------------------------------------------------------

namespace {

constexpr double kEpsilon = 1e-8;
bool nearZero(double v) { return std::fabs(v) < kEpsilon; }

// External symbols stand for layout variables and may be negative. Slack and Error symbols must
// stay at zero or more, which the ratio tests rely on. A Dummy marks a required equality and must
// stay at zero, so optimize and dualOptimize do not let it enter.
enum class SymbolType { Invalid, External, Slack, Error, Dummy };

// The counter starts at 1, so a default symbol with id 0 matches no row. Ordering by id makes map
// walks follow creation order, which settles ties the same way each time.
struct Symbol {
    unsigned long long id = 0;
    SymbolType type = SymbolType::Invalid;
    bool valid() const { return type != SymbolType::Invalid; }
    bool operator<(const Symbol& o) const { return id < o.id; }
    bool operator==(const Symbol& o) const { return id == o.id; }
    bool isPivotable() const { return type == SymbolType::Slack || type == SymbolType::Error; }
};

// constant + sum(coefficient × symbol); a row of the tableau means basic = row.
struct Row {
    double constant = 0;
    std::map<Symbol, double> cells;

    void add(double value) { constant += value; }

    // A cell that cancels out is removed, so the pivots see no difference between an absent symbol
    // and a zero one.
    void insert(const Symbol& s, double coefficient)
    {
        double& c = cells[s];
        c += coefficient;
        if (nearZero(c))
            cells.erase(s);
    }

    void insert(const Row& other, double coefficient)
    {
        constant += other.constant * coefficient;
        for (const auto& [s, c] : other.cells)
            insert(s, c * coefficient);
    }

    void remove(const Symbol& s) { cells.erase(s); }

    void reverseSign()
    {
        constant = -constant;
        for (auto& [s, c] : cells)
            c = -c;
    }

    // Rewrites "0 = row" (with s in it) as "s = ...".
    void solveFor(const Symbol& s)
    {
        // For 0 = 10 - 2x + s the factor is 0.5, giving x = 5 + 0.5s. The symbol must be in the
        // row, or at() throws.
        const double coefficient = -1.0 / cells.at(s);
        cells.erase(s);
        constant *= coefficient;
        for (auto& [sym, c] : cells)
            c *= coefficient;
    }

    // Rewrites "lhs = row" (with rhs in it) as "rhs = ...".
    void solveFor(const Symbol& lhs, const Symbol& rhs)
    {
        // Moving lhs across gives the case above: s = 6 - 2e becomes 0 = 6 - 2e - s, and then e =
        // 3 - 0.5s.
        insert(lhs, -1.0);
        solveFor(rhs);
    }

    double coefficientFor(const Symbol& s) const
    {
        auto it = cells.find(s);
        return it == cells.end() ? 0.0 : it->second;
    }

    // Replaces s by its definition: 4 + 3s with s = 2 - t becomes 10 - 3t.
    void substitute(const Symbol& s, const Row& row)
    {
        auto it = cells.find(s);
        if (it == cells.end())
            return;
        const double coefficient = it->second;
        cells.erase(it);
        insert(row, coefficient);
    }
};

// The helper symbols made for one constraint, through which removeConstraint finds its trace in
// the tableau. For a required constraint, other stays invalid.
struct Tag {
    Symbol marker;
    Symbol other;
};

struct EditInfo {
    Tag tag;
    QVLayoutSolverConstraint constraint;
    // The value suggested last. suggestValue applies only the difference from it, so it must match
    // what the rows already contain.
    double constant = 0;
};

} // namespace

struct QVLayoutSolver::Impl {
    std::map<QVLayoutSolverConstraint, Tag> constraints;
    std::map<Symbol, Row> rows;
    std::map<QVLayoutVariable, Symbol> variables;
    std::map<QVLayoutVariable, EditInfo> edits;
    // Basic symbols whose constant fell below zero. Later pivots can make an entry out of date, so
    // dualOptimize checks each one again.
    std::vector<Symbol> infeasibleRows;
    Row objective;
    // A second objective that exists only while addWithArtificialVariable runs.
    std::unique_ptr<Row> artificial;
    unsigned long long nextId = 1;

    Symbol makeSymbol(SymbolType type) { return Symbol{nextId++, type}; }

    Symbol symbolFor(const QVLayoutVariable& v)
    {
        auto it = variables.find(v);
        if (it != variables.end())
            return it->second;
        Symbol s = makeSymbol(SymbolType::External);
        variables.emplace(v, s);
        return s;
    }

    // Turns a constraint into 0 = row and records its helper symbols in tag. A required x >= 10
    // starts as -10 + x - slack, is reversed to 10 - x + slack, and later gives x = 10 + slack.
    Row createRow(const QVLayoutSolverConstraint& constraint, Tag& tag)
    {
        const QVLayoutExpression& expr = constraint.expression();
        Row row;
        row.constant = expr.constant;
        for (const QVLayoutTerm& term : expr.terms) {
            if (nearZero(term.coefficient))
                continue;
            const Symbol s = symbolFor(term.variable);
            auto basic = rows.find(s);
            // A basic variable is replaced by its row, because right-hand sides may hold only
            // non-basic symbols.
            if (basic != rows.end())
                row.insert(basic->second, term.coefficient);
            else
                row.insert(s, term.coefficient);
        }

        const bool required = constraint.priority() >= QVLayoutPriority::Required;
        const double weight = weightForPriority(constraint.priority());
        switch (constraint.relation()) {
        case QVLayoutRelation::LessThanOrEqual:
        case QVLayoutRelation::GreaterThanOrEqual: {
            const double coefficient = constraint.relation() == QVLayoutRelation::LessThanOrEqual ? 1.0 : -1.0;
            const Symbol slack = makeSymbol(SymbolType::Slack);
            tag.marker = slack;
            row.insert(slack, coefficient);
            if (!required) {
                const Symbol error = makeSymbol(SymbolType::Error);
                tag.other = error;
                // The error has the opposite sign to the slack and measures how far the relation
                // is broken: for x <= 10 solved at x = 13, slack is 0 and error is 3, which costs
                // three times the weight.
                row.insert(error, -coefficient);
                objective.insert(error, weight);
            }
            break;
        }
        case QVLayoutRelation::Equal:
            if (!required) {
                const Symbol plus = makeSymbol(SymbolType::Error);
                const Symbol minus = makeSymbol(SymbolType::Error);
                tag.marker = plus;
                tag.other = minus;
                // plus is the amount above the target and minus the amount below: for x = 10
                // solved at x = 7, minus is 3 and plus is 0.
                row.insert(plus, -1.0);
                row.insert(minus, 1.0);
                objective.insert(plus, weight);
                objective.insert(minus, weight);
            } else {
                // The dummy adds no freedom and no cost; it gives removeConstraint a symbol by
                // which to find this equality again.
                const Symbol dummy = makeSymbol(SymbolType::Dummy);
                tag.marker = dummy;
                row.insert(dummy, 1.0);
            }
            break;
        }
        // chooseSubject and the artificial variable both depend on a constant of zero or more.
        if (row.constant < 0)
            row.reverseSign();
        return row;
    }

    // An external symbol will do with either sign, as it has no lower limit. A slack or error
    // needs a negative coefficient: 0 = 4 - 2s gives s = 2, while 0 = 4 + 2s would give -2. An
    // invalid result sends addConstraint on to its other ways.
    static Symbol chooseSubject(const Row& row, const Tag& tag)
    {
        for (const auto& [s, c] : row.cells)
            if (s.type == SymbolType::External)
                return s;
        if (tag.marker.isPivotable() && row.coefficientFor(tag.marker) < 0)
            return tag.marker;
        if (tag.other.isPivotable() && row.coefficientFor(tag.other) < 0)
            return tag.other;
        return {};
    }

    static bool allDummies(const Row& row)
    {
        for (const auto& [s, c] : row.cells)
            if (s.type != SymbolType::Dummy)
                return false;
        return true;
    }

    static Symbol anyPivotableSymbol(const Row& row)
    {
        for (const auto& [s, c] : row.cells)
            if (s.isPivotable())
                return s;
        return {};
    }

    // Clears s from the right-hand sides so that it can become basic. The pivot row must be
    // outside rows during this call; callers store it under its new symbol afterwards.
    void substitute(const Symbol& s, const Row& row)
    {
        for (auto& [basic, r] : rows) {
            r.substitute(s, row);
            if (basic.type != SymbolType::External && r.constant < 0)
                infeasibleRows.push_back(basic);
        }
        objective.substitute(s, row);
        if (artificial)
            artificial->substitute(s, row);
    }

    // Primal simplex on the given objective.
    bool optimize(Row& target)
    {
        for (;;) {
            // A negative coefficient means that raising the symbol lowers the objective. Taking
            // the lowest id here, and the lowest row id on equal ratios below, is Bland's rule,
            // which prevents endless cycling.
            Symbol entering;
            for (const auto& [s, c] : target.cells) {
                if (s.type != SymbolType::Dummy && c < 0) {
                    entering = s;
                    break;
                }
            }
            if (!entering.valid())
                return true;

            // Finds the row that reaches zero first as the entering symbol grows: s = 6 - 2e
            // allows e up to 3 and t = 4 - e up to 4, so s leaves. Picking t would make s
            // negative. External rows set no limit.
            double ratio = std::numeric_limits<double>::max();
            auto leaving = rows.end();
            for (auto it = rows.begin(); it != rows.end(); ++it) {
                if (it->first.type == SymbolType::External)
                    continue;
                const double c = it->second.coefficientFor(entering);
                if (c < 0) {
                    const double r = -it->second.constant / c;
                    if (r < ratio) {
                        ratio = r;
                        leaving = it;
                    }
                }
            }
            if (leaving == rows.end())
                return false; // unbounded: cannot happen for well-formed objectives
            const Symbol leavingSymbol = leaving->first;
            Row row = std::move(leaving->second);
            rows.erase(leaving);
            row.solveFor(leavingSymbol, entering);
            substitute(entering, row);
            rows[entering] = std::move(row);
        }
    }

    // Brings negative rows back to zero or more while keeping the objective optimal, so a moved
    // edit value needs no fresh solve. It expects an objective that optimize has already finished.
    bool dualOptimize()
    {
        while (!infeasibleRows.empty()) {
            const Symbol leaving = infeasibleRows.back();
            infeasibleRows.pop_back();
            auto it = rows.find(leaving);
            if (it == rows.end() || nearZero(it->second.constant) || it->second.constant >= 0)
                continue;
            Symbol entering;
            double ratio = std::numeric_limits<double>::max();
            for (const auto& [s, c] : it->second.cells) {
                if (c > 0 && s.type != SymbolType::Dummy) {
                    // The smallest ratio keeps the objective's other coefficients from turning
                    // negative: costs 6 and 4 with cells 2 and 1 give ratios 3 and 4, so the first
                    // enters and the second's cost drops to 1.
                    const double r = objective.coefficientFor(s) / c;
                    if (r < ratio) {
                        ratio = r;
                        entering = s;
                    }
                }
            }
            // Without a positive cell nothing can lift this row to zero.
            if (!entering.valid())
                return false;
            Row row = std::move(it->second);
            rows.erase(it);
            row.solveFor(leaving, entering);
            substitute(entering, row);
            rows[entering] = std::move(row);
        }
        return true;
    }

    // Handles a row with no usable subject. A temporary symbol becomes its basic symbol, and
    // minimizing a copy of the row pushes that symbol towards zero. If the minimum stays above
    // zero, the constraint contradicts the required ones already held.
    bool addWithArtificialVariable(const Row& row)
    {
        const Symbol art = makeSymbol(SymbolType::Slack);
        rows[art] = row;
        artificial = std::make_unique<Row>(row);
        optimize(*artificial);
        const bool success = nearZero(artificial->constant);
        artificial.reset();

        auto it = rows.find(art);
        // The temporary symbol may still be basic, so it is traded for a slack or error symbol
        // before it is discarded.
        if (it != rows.end()) {
            Row basic = std::move(it->second);
            rows.erase(it);
            if (basic.cells.empty())
                return success;
            const Symbol entering = anyPivotableSymbol(basic);
            if (!entering.valid())
                return false;
            basic.solveFor(art, entering);
            substitute(entering, basic);
            rows[entering] = std::move(basic);
        }
        // Left in a row, the temporary symbol could enter again later as an ordinary slack.
        for (auto& [s, r] : rows)
            r.remove(art);
        objective.remove(art);
        return success;
    }

    // Takes an error symbol's cost back out of the objective. A basic error is present there only
    // through its row, so that row is subtracted instead. The weight must equal the one createRow
    // added.
    void removeMarkerEffects(const Symbol& marker, double weight)
    {
        auto it = rows.find(marker);
        if (it != rows.end())
            objective.insert(it->second, -weight);
        else
            objective.insert(marker, -weight);
    }

    // Picks the row to trade for a marker that is not basic. Restricted rows with a negative
    // coefficient come first, by the same smallest ratio as in optimize, then those with a
    // positive one, and external rows last. The result is end() if no row contains the marker.
    std::map<Symbol, Row>::iterator markerLeavingRow(const Symbol& marker)
    {
        const double dmax = std::numeric_limits<double>::max();
        double r1 = dmax, r2 = dmax;
        auto first = rows.end(), second = rows.end(), third = rows.end();
        for (auto it = rows.begin(); it != rows.end(); ++it) {
            const double c = it->second.coefficientFor(marker);
            if (c == 0.0)
                continue;
            if (it->first.type == SymbolType::External) {
                third = it;
            } else if (c < 0) {
                const double r = -it->second.constant / c;
                if (r < r1) {
                    r1 = r;
                    first = it;
                }
            } else {
                const double r = it->second.constant / c;
                if (r < r2) {
                    r2 = r;
                    second = it;
                }
            }
        }
        if (first != rows.end())
            return first;
        if (second != rows.end())
            return second;
        return third;
    }

    // Constraints in the order they were added, edit constraints included.
    std::vector<QVLayoutSolverConstraint> order;
};

QVLayoutSolver::QVLayoutSolver() : d(std::make_unique<Impl>()) {}
QVLayoutSolver::~QVLayoutSolver() = default;

double QVLayoutSolver::weightForPriority(double priority)
{
    // 10^(p/100): 750 outweighs 250 by 10^5, 999 outweighs 998 slightly.
    return std::pow(10.0, std::clamp(priority, 1.0, 1000.0) / 100.0);
}

std::optional<QString> QVLayoutSolver::addConstraint(const QVLayoutSolverConstraint& constraint)
{
    if (!constraint.isValid())
        return QStringLiteral("invalid constraint");
    if (d->constraints.count(constraint))
        return QStringLiteral("duplicate constraint");

    Tag tag;
    Row row = d->createRow(constraint, tag);
    Symbol subject = Impl::chooseSubject(row, tag);

    // Only a required equality can be all dummies, and it changed nothing yet.
    if (!subject.valid() && Impl::allDummies(row)) {
        // What is left is either redundant or contradictory: after a required x = 10, a second x =
        // 10 leaves 0 and is accepted, while x = 12 leaves 2 and is refused.
        if (!nearZero(row.constant))
            return QStringLiteral("unsatisfiable constraint");
        subject = tag.marker;
    }

    if (!subject.valid()) {
        if (!d->addWithArtificialVariable(row)) {
            rebuildFromScratch();
            return QStringLiteral("unsatisfiable constraint");
        }
    } else {
        row.solveFor(subject);
        d->substitute(subject, row);
        d->rows[subject] = std::move(row);
    }
    d->constraints.emplace(constraint, tag);
    d->order.push_back(constraint);
    if (!d->optimize(d->objective)) {
        // Both records must go before the rebuild, which would otherwise replay the refused
        // constraint.
        d->constraints.erase(constraint);
        d->order.pop_back();
        rebuildFromScratch();
        return QStringLiteral("unbounded objective");
    }
    return std::nullopt;
}

// The rare way back after a refused constraint left the tableau half-changed:
// a fresh tableau with the constraints and edit values that were accepted.
void QVLayoutSolver::rebuildFromScratch()
{
    // Copies are taken first, since replacing d discards the old records and the replay fills new
    // ones.
    const std::vector<QVLayoutSolverConstraint> order = d->order;
    std::vector<std::tuple<QVLayoutVariable, double, double>> edits;
    for (const auto& [variable, info] : d->edits)
        edits.emplace_back(variable, info.constraint.priority(), info.constant);
    // addEditVariable creates new constraints, so the old ones are kept out of the replay.
    // Replayed as plain constraints, they would pull their variables towards zero with no edit
    // entry to move them.
    std::set<QVLayoutSolverConstraint> editConstraints;
    for (const auto& [variable, info] : d->edits)
        editConstraints.insert(info.constraint);
    d = std::make_unique<Impl>();
    for (const QVLayoutSolverConstraint& c : order)
        if (!editConstraints.count(c))
            addConstraint(c);
    for (const auto& [variable, priority, constant] : edits) {
        addEditVariable(variable, priority);
        suggestValue(variable, constant);
    }
}

std::optional<QString> QVLayoutSolver::removeConstraint(const QVLayoutSolverConstraint& constraint)
{
    auto found = d->constraints.find(constraint);
    if (found == d->constraints.end())
        return QStringLiteral("unknown constraint");
    const Tag tag = found->second;
    d->constraints.erase(found);
    d->order.erase(std::find(d->order.begin(), d->order.end(), constraint));

    // Costs are taken out before the marker's row is dropped, because removeMarkerEffects needs
    // that row when the marker is basic.
    const double weight = weightForPriority(constraint.priority());
    if (tag.marker.type == SymbolType::Error)
        d->removeMarkerEffects(tag.marker, weight);
    if (tag.other.type == SymbolType::Error)
        d->removeMarkerEffects(tag.other, weight);

    // A basic marker occurs only in its own row, so dropping the row drops the constraint.
    // Otherwise one pivot makes it basic, and the resulting row is simply not stored.
    auto row = d->rows.find(tag.marker);
    if (row != d->rows.end()) {
        d->rows.erase(row);
    } else {
        auto leaving = d->markerLeavingRow(tag.marker);
        if (leaving == d->rows.end())
            return QStringLiteral("internal solver error: no leaving row");
        const Symbol leavingSymbol = leaving->first;
        Row r = std::move(leaving->second);
        d->rows.erase(leaving);
        r.solveFor(leavingSymbol, tag.marker);
        d->substitute(tag.marker, r);
    }
    // With a restriction gone, a cheaper solution may now be within reach.
    d->optimize(d->objective);
    return std::nullopt;
}

bool QVLayoutSolver::hasConstraint(const QVLayoutSolverConstraint& constraint) const
{
    return d->constraints.count(constraint) != 0;
}

std::optional<QString> QVLayoutSolver::addEditVariable(const QVLayoutVariable& variable, double priority)
{
    if (d->edits.count(variable))
        return QStringLiteral("duplicate edit variable");
    // suggestValue moves the target through the two error symbols of a weighted equality; a
    // required one has only a dummy.
    if (priority >= QVLayoutPriority::Required)
        return QStringLiteral("an edit variable cannot be required");
    // The target starts at zero, matching the 0.0 stored in the EditInfo below.
    QVLayoutSolverConstraint constraint(QVLayoutExpression(variable), QVLayoutRelation::Equal, QVLayoutExpression(0.0),
                                        priority);
    if (auto error = addConstraint(constraint))
        return error;
    d->edits.emplace(variable, EditInfo{d->constraints.at(constraint), constraint, 0.0});
    return std::nullopt;
}

std::optional<QString> QVLayoutSolver::removeEditVariable(const QVLayoutVariable& variable)
{
    auto it = d->edits.find(variable);
    if (it == d->edits.end())
        return QStringLiteral("unknown edit variable");
    // Copied because erasing the entry destroys the handle that removeConstraint still needs.
    const QVLayoutSolverConstraint constraint = it->second.constraint;
    d->edits.erase(it);
    return removeConstraint(constraint);
}

bool QVLayoutSolver::hasEditVariable(const QVLayoutVariable& variable) const
{
    return d->edits.count(variable) != 0;
}

std::optional<QString> QVLayoutSolver::suggestValue(const QVLayoutVariable& variable, double value)
{
    auto it = d->edits.find(variable);
    if (it == d->edits.end())
        return QStringLiteral("unknown edit variable");
    // Such a value would spread through the row constants and spoil every later difference.
    if (!std::isfinite(value))
        return QStringLiteral("suggested value is not finite");
    EditInfo& info = it->second;
    const double delta = value - info.constant;
    info.constant = value;

    // Moving the target from 100 to 120 gives a delta of 20. A basic marker is the amount above
    // the target, so it falls by 20, while a basic other is the amount below and rises by 20.
    auto row = d->rows.find(info.tag.marker);
    if (row != d->rows.end()) {
        row->second.add(-delta);
        if (row->second.constant < 0)
            d->infeasibleRows.push_back(row->first);
    } else if ((row = d->rows.find(info.tag.other)) != d->rows.end()) {
        row->second.add(delta);
        if (row->second.constant < 0)
            d->infeasibleRows.push_back(row->first);
    } else {
        // With neither error basic, the rows containing the marker shift in proportion to its
        // coefficient: width = 100 + plus - minus becomes 120 + plus - minus.
        for (auto& [basic, r] : d->rows) {
            const double c = r.coefficientFor(info.tag.marker);
            if (c == 0.0)
                continue;
            r.add(delta * c);
            if (basic.type != SymbolType::External && r.constant < 0)
                d->infeasibleRows.push_back(basic);
        }
    }
    if (!d->dualOptimize())
        return QStringLiteral("internal solver error: dual optimisation failed");
    return std::nullopt;
}

void QVLayoutSolver::updateVariables()
{
    for (auto& [variable, symbol] : d->variables) {
        auto it = d->rows.find(symbol);
        // Map keys are const, but a copy shares the value record, so the caller's variable sees
        // the new value.
        QVLayoutVariable v = variable;
        // A variable without a row is non-basic, and non-basic symbols stand at zero in the
        // solution.
        v.setValue(it == d->rows.end() ? 0.0 : it->second.constant);
    }
}

// Drops constraints and edits alike; variables keep the values last written to them.
void QVLayoutSolver::reset()
{
    d = std::make_unique<Impl>();
}
