/*
 * Exercises the constraint solver by adding constraints, solving and comparing the variables with
 * values worked out by hand. The solver calls return an empty optional on success and an error
 * otherwise, so ASSERT_FALSE on a result means that the call worked. A constraint given without a
 * priority is required, and one with a priority is a wish that may be broken. Solved values are
 * read after updateVariables, which has to follow a change before the variables are looked at.
 */
#include "ui/layout/QVLayoutSolver.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using R = QVLayoutRelation;
using E = QVLayoutExpression;

// Passed to the builders by reference, so the constraints refer to the same variables the test
// reads afterwards. The variable v is a helper that the table does not check.
struct Vars {
    QVLayoutVariable x{"x"}, w{"w"}, y{"y"}, v{"v"};
};

// One row of the table: build returns the constraints in the order they are added, and the three
// numbers are the expected solution.
struct LayoutCase {
    const char* name;
    std::function<std::vector<QVLayoutSolverConstraint>(Vars&)> build;
    double expectX, expectW, expectY;
};

// Each row sets up a small layout; x, w and y are checked after solving.
const LayoutCase kCases[] = {
    {"chain of equalities",
     [](Vars& v) {
         // y follows from the other two: 10 + 100 + 8 = 118.
         return std::vector<QVLayoutSolverConstraint>{
             {E(v.x), R::Equal, E(10)}, {E(v.w), R::Equal, E(100)},
             {E(v.y), R::Equal, E(v.x) + E(v.w) + E(8)}};
     },
     10, 100, 118},
    {"higher priority wins",
     [](Vars& v) {
         // Both wishes for w cannot hold, so 750 beats 250 and w is 200; y follows the winner with
         // 200 * 0.5 = 100.
         return std::vector<QVLayoutSolverConstraint>{
             {E(v.w), R::Equal, E(100), 250}, {E(v.w), R::Equal, E(200), 750},
             {E(v.x), R::Equal, E(0)}, {E(v.y), R::Equal, E(v.w) * 0.5}};
     },
     0, 200, 100},
    {"twenty low constraints do not outvote one high",
     [](Vars& v) {
         // Priorities rank and do not add up: the twenty wishes run from 250 to 269 and sum to
         // 5190, far more than 751, yet w stays at 200.
         std::vector<QVLayoutSolverConstraint> c{{E(v.w), R::Equal, E(200), 751}};
         for (int i = 0; i < 20; ++i)
             c.push_back({E(v.w), R::Equal, E(0), 250.0 + i});
         c.push_back({E(v.x), R::Equal, E(0)});
         c.push_back({E(v.y), R::Equal, E(0)});
         return c;
     },
     0, 200, 0},
    {"required minimum beats a wish",
     [](Vars& v) {
         // A wish that cannot be met is approached as closely as the required limit allows: w
         // wants 20 but stops at 50, and x wants 0 but stops at -5.
         return std::vector<QVLayoutSolverConstraint>{
             {E(v.w), R::GreaterThanOrEqual, E(50)}, {E(v.w), R::Equal, E(20), 500},
             {E(v.x), R::LessThanOrEqual, E(-5)}, {E(v.x), R::Equal, E(0), 100}, {E(v.y), R::Equal, E(1)}};
     },
     -5, 50, 1},
    {"inequality left slack when the wish fits",
     [](Vars& v) {
         // The upper limit of 300 has no pull of its own, so w takes its wish of 120. x has just a
         // lower bound and is expected to rest on it, which makes y 0 + 7.
         return std::vector<QVLayoutSolverConstraint>{
             {E(v.w), R::LessThanOrEqual, E(300)}, {E(v.w), R::Equal, E(120), 250},
             {E(v.x), R::GreaterThanOrEqual, E(0)}, {E(v.y), R::Equal, E(v.x) + E(7)}};
     },
     0, 120, 7},
    {"multiplier and centring",
     [](Vars& v) {
         // container [0, 400]; child of width w centred: x + w/2 == 200, w == 0.25 × 400
         return std::vector<QVLayoutSolverConstraint>{
             {E(v.v), R::Equal, E(400)}, {E(v.w), R::Equal, E(v.v) * 0.25},
             {E(v.x) + E(v.w) * 0.5, R::Equal, E(v.v) * 0.5}, {E(v.y), R::Equal, E(v.x) + E(v.w)}};
     },
     150, 100, 250},
};

TEST(QVLayoutSolver, SolvesLayoutTable)
{
    for (const LayoutCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Fresh variables and a fresh solver for each row, so no row can influence the next.
        Vars v;
        QVLayoutSolver solver;
        for (const auto& constraint : c.build(v))
            ASSERT_FALSE(solver.addConstraint(constraint).has_value());
        solver.updateVariables();
        EXPECT_NEAR(v.x.value(), c.expectX, 1e-6);
        EXPECT_NEAR(v.w.value(), c.expectW, 1e-6);
        EXPECT_NEAR(v.y.value(), c.expectY, 1e-6);
    }
}

TEST(QVLayoutSolver, RefusesConflictingRequiredConstraintAndKeepsState)
{
    QVLayoutVariable x, y;
    QVLayoutSolver solver;
    ASSERT_FALSE(solver.addConstraint({E(x), R::Equal, E(10)}));
    ASSERT_FALSE(solver.addConstraint({E(y), R::GreaterThanOrEqual, E(x) + E(5)}));
    // With x at 10, y must be at least 15, so y <= x cannot hold as well.
    QVLayoutSolverConstraint conflicting(E(y), R::LessThanOrEqual, E(x));
    EXPECT_TRUE(solver.addConstraint(conflicting).has_value());
    EXPECT_FALSE(solver.hasConstraint(conflicting));
    // Not the same constraint again but a second required value for x, 3 against 10, so it is
    // refused too.
    QVLayoutSolverConstraint duplicate(E(x), R::Equal, E(3));
    EXPECT_TRUE(solver.addConstraint(duplicate).has_value());
    // The solver still works after the refusals.
    ASSERT_FALSE(solver.addConstraint({E(y), R::Equal, E(40), 500}));
    // The wish of 40 lies above the minimum of 15, so y reaches it exactly.
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(x.value(), 10);
    EXPECT_NEAR(y.value(), 40, 1e-6);
}

TEST(QVLayoutSolver, RefusalThatNeededTheArtificialVariableKeepsEditsAndValues)
{
    QVLayoutVariable x, w, e;
    QVLayoutSolver solver;
    ASSERT_FALSE(solver.addEditVariable(e, QVLayoutSolver::EditPriority));
    ASSERT_FALSE(solver.suggestValue(e, 70));
    ASSERT_FALSE(solver.addConstraint({E(x), R::GreaterThanOrEqual, E(10)}));
    ASSERT_FALSE(solver.addConstraint({E(w), R::Equal, E(e) - E(x)}));
    // This contradicts x >= 10. Afterwards x must still be 10 and w = 70 - 10 = 60, then 100 - 10
    // = 90 once e is suggested as 100.
    EXPECT_TRUE(solver.addConstraint({E(x), R::LessThanOrEqual, E(5)}).has_value());
    solver.updateVariables();
    EXPECT_NEAR(x.value(), 10, 1e-6);
    EXPECT_NEAR(w.value(), 60, 1e-6);
    ASSERT_FALSE(solver.suggestValue(e, 100)); // the edit variable survived
    solver.updateVariables();
    EXPECT_NEAR(w.value(), 90, 1e-6);
}

TEST(QVLayoutSolver, RemovingAConstraintHandsOverToTheNextPriority)
{
    QVLayoutVariable w;
    QVLayoutSolver solver;
    QVLayoutSolverConstraint strong(E(w), R::Equal, E(200), 750);
    QVLayoutSolverConstraint required(E(w), R::GreaterThanOrEqual, E(150));
    ASSERT_FALSE(solver.addConstraint({E(w), R::Equal, E(100), 250}));
    ASSERT_FALSE(solver.addConstraint(strong));
    ASSERT_FALSE(solver.addConstraint(required));
    solver.updateVariables();
    EXPECT_NEAR(w.value(), 200, 1e-6);
    // With the 200 wish gone, the wish for 100 takes over, but the required minimum holds w at
    // 150. Removing that minimum as well lets w fall to 100.
    ASSERT_FALSE(solver.removeConstraint(strong));
    solver.updateVariables();
    EXPECT_NEAR(w.value(), 150, 1e-6);
    ASSERT_FALSE(solver.removeConstraint(required));
    solver.updateVariables();
    EXPECT_NEAR(w.value(), 100, 1e-6);
    // Removing a constraint that is no longer in the solver is an error.
    EXPECT_TRUE(solver.removeConstraint(required).has_value());
}

TEST(QVLayoutSolver, ResolvesAfterEditVariableChanges)
{
    // A container whose width animates; the child keeps 10 pt margins but never
    // gets narrower than 50, and stays centred.
    QVLayoutVariable container("container"), left("left"), right("right");
    QVLayoutSolver solver;
    ASSERT_FALSE(solver.addEditVariable(container, QVLayoutSolver::EditPriority));
    ASSERT_FALSE(solver.addConstraint({E(left), R::Equal, E(10), 500}));
    ASSERT_FALSE(solver.addConstraint({E(right), R::Equal, E(container) - E(10), 500}));
    ASSERT_FALSE(solver.addConstraint({E(right) - E(left), R::GreaterThanOrEqual, E(50)}));
    ASSERT_FALSE(solver.addConstraint({E(left) + E(right), R::Equal, E(container)}));

    // A suggested container width and the edges expected for it.
    struct Step {
        double width, left, right;
    };
    // At 60 the margins would leave 40, so the required 50 wins and centring gives 5 and 55. At 20
    // the child sticks out on both sides, from -15 to 35. The jump to 1000 shows that the margins
    // come back after being broken.
    for (const Step& s : {Step{400, 10, 390}, Step{200, 10, 190}, Step{60, 5, 55}, Step{20, -15, 35},
                          Step{1000, 10, 990}}) {
        SCOPED_TRACE(s.width);
        ASSERT_FALSE(solver.suggestValue(container, s.width));
        solver.updateVariables();
        EXPECT_NEAR(container.value(), s.width, 1e-6);
        EXPECT_NEAR(left.value(), s.left, 1e-6);
        EXPECT_NEAR(right.value(), s.right, 1e-6);
    }
    // Three misuses that must be reported: a value that is not a number, a suggestion for a
    // variable that is not an edit variable, and an edit variable with required priority.
    EXPECT_TRUE(solver.suggestValue(container, std::nan("")).has_value());
    EXPECT_TRUE(solver.suggestValue(left, 3).has_value());
    EXPECT_TRUE(solver.addEditVariable(left, QVLayoutPriority::Required).has_value());
    ASSERT_FALSE(solver.removeEditVariable(container));
    EXPECT_FALSE(solver.hasEditVariable(container));
}

} // namespace
