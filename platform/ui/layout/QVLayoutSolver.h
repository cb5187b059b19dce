#pragma once

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

// An incremental linear constraint solver (the Cassowary algorithm: a simplex
// tableau kept in solved form, weighted error variables for non-required
// constraints, dual simplex re-optimisation for edit variables).
// Main thread only; nothing here is shared between threads.

// Priorities follow the platform's layout scale: 1000 is required, below that
// a constraint may be broken, the lower the cheaper.
namespace QVLayoutPriority {
constexpr double Required = 1000;
constexpr double DefaultHigh = 750;
constexpr double DefaultLow = 250;
constexpr double FittingSizeCompression = 50;
} // namespace QVLayoutPriority

// A solver variable. Copies share one value; identity is the shared record.
class QVLayoutVariable {
public:
    QVLayoutVariable() : m_data(std::make_shared<Data>()) {}
    explicit QVLayoutVariable(QString name) : m_data(std::make_shared<Data>()) { m_data->name = std::move(name); }

    double value() const { return m_data->value; }
    void setValue(double value) { m_data->value = value; }
    const QString& name() const { return m_data->name; }

    bool operator==(const QVLayoutVariable& other) const { return m_data == other.m_data; }
    bool operator<(const QVLayoutVariable& other) const { return m_data < other.m_data; }

private:
    struct Data {
        QString name;
        double value = 0;
    };
    std::shared_ptr<Data> m_data;
};

struct QVLayoutTerm {
    QVLayoutVariable variable;
    double coefficient = 1;
};

// sum(coefficient × variable) + constant
struct QVLayoutExpression {
    std::vector<QVLayoutTerm> terms;
    double constant = 0;

    QVLayoutExpression() = default;
    QVLayoutExpression(double c) : constant(c) {}
    QVLayoutExpression(const QVLayoutVariable& v, double coefficient = 1) : terms{{v, coefficient}} {}

    QVLayoutExpression& operator+=(const QVLayoutExpression& other);
    QVLayoutExpression& operator-=(const QVLayoutExpression& other);
    QVLayoutExpression& operator*=(double factor);
    double value() const;
};

QVLayoutExpression operator+(QVLayoutExpression a, const QVLayoutExpression& b);
QVLayoutExpression operator-(QVLayoutExpression a, const QVLayoutExpression& b);
QVLayoutExpression operator*(QVLayoutExpression a, double factor);
QVLayoutExpression operator*(double factor, QVLayoutExpression a);

enum class QVLayoutRelation { LessThanOrEqual = -1, Equal = 0, GreaterThanOrEqual = 1 };

// expression relation 0, held with a priority. Identity is the shared record,
// so the same constraint can be removed by a copy of its handle.
class QVLayoutSolverConstraint {
public:
    QVLayoutSolverConstraint() = default;
    QVLayoutSolverConstraint(const QVLayoutExpression& lhs, QVLayoutRelation relation, const QVLayoutExpression& rhs,
                             double priority = QVLayoutPriority::Required);

    bool isValid() const { return bool(m_data); }
    const QVLayoutExpression& expression() const { return m_data->expression; }
    QVLayoutRelation relation() const { return m_data->relation; }
    double priority() const { return m_data->priority; }
    bool operator<(const QVLayoutSolverConstraint& other) const { return m_data < other.m_data; }
    bool operator==(const QVLayoutSolverConstraint& other) const { return m_data == other.m_data; }

private:
    struct Data {
        QVLayoutExpression expression;
        QVLayoutRelation relation = QVLayoutRelation::Equal;
        double priority = QVLayoutPriority::Required;
    };
    std::shared_ptr<const Data> m_data;
};

class QVLayoutSolver {
public:
    QVLayoutSolver();
    ~QVLayoutSolver();
    QVLayoutSolver(const QVLayoutSolver&) = delete;
    QVLayoutSolver& operator=(const QVLayoutSolver&) = delete;

    // Errors are readable texts; the solver keeps what it held before the call.
    // A required constraint that conflicts with the others is refused.
    std::optional<QString> addConstraint(const QVLayoutSolverConstraint& constraint);
    std::optional<QString> removeConstraint(const QVLayoutSolverConstraint& constraint);
    bool hasConstraint(const QVLayoutSolverConstraint& constraint) const;

    // An edit variable is held at its suggested value with the given (non-required)
    // priority; suggesting a new value re-solves incrementally, cheap enough to do
    // every animation frame.
    std::optional<QString> addEditVariable(const QVLayoutVariable& variable, double priority);
    std::optional<QString> removeEditVariable(const QVLayoutVariable& variable);
    bool hasEditVariable(const QVLayoutVariable& variable) const;
    std::optional<QString> suggestValue(const QVLayoutVariable& variable, double value);

    // Writes the current solution into every variable the solver knows.
    void updateVariables();
    void reset();

    // The weight that a priority gets in the objective: 10^(p/100), so every
    // 100 points of priority count ten times as much (750 against 250: 10^5).
    static double weightForPriority(double priority);
    // Edit variables sit above every non-required constraint priority.
    static constexpr double EditPriority = 999.5;

private:
    void rebuildFromScratch();
    struct Impl;
    std::unique_ptr<Impl> d;
};
