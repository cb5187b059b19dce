/*
 * Checks the constraint layout of views: constraints from visual format strings or helpers are
 * added to a tree, a layout pass runs, and the resulting frames are compared with positions worked
 * out by hand. A pass is either forced with layoutSubtreeIfNeeded or left to the event loop, which
 * the tests then pump. Further cases cover conflicting constraints, views that are removed or
 * deleted, non-finite numbers, intrinsic sizes, and springs that move frames between two passes.
 */
#include "ui/layout/QVLayoutHelpers.h"
#include "ui/spring/QVSpringEngine.h"
#include "ui/view/QVLayerView.h"

#include <QCoreApplication>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

using A = QVLayoutAttribute;
using R = QVLayoutRelation;

// Both children belong to a 400 by 100 root and have the autoresizing translation switched off, so
// that the constraints under test alone decide their frames.
struct Tree {
    QVLayerView root;
    QVLayerView* a = new QVLayerView(&root);
    QVLayerView* b = new QVLayerView(&root);
    Tree()
    {
        root.setFrame(QRectF(0, 0, 400, 100));
        a->setTranslatesAutoresizingMaskIntoConstraints(false);
        b->setTranslatesAutoresizingMaskIntoConstraints(false);
    }
    void apply(const QString& format, const QVariantMap& metrics = {})
    {
        auto cs = QVLayoutConstraint::constraintsWithVisualFormat(format, metrics, {{"a", a}, {"b", b}});
        // A fatal assertion leaves only this helper, not the calling test, which goes on without
        // these constraints.
        ASSERT_FALSE(cs.isEmpty()) << qPrintable(format);
        root.addConstraints(cs);
    }
};

struct FormatCase {
    QStringList formats;
    QRectF a, b;
};

TEST(QVViewLayout, VisualFormatTable)
{
    const QVariantMap metrics{{"gap", 6}, {"offs", 14}};
    // In the first case a ends at 10 + 100 = 110, the gap of 6 puts b at 116, and b fills up to
    // 400 - 10 = 390, a width of 274. The third case shows the default spacings: 20 to the
    // superview and 8 between siblings, so b starts at 400 - 20 - 50 = 330 and a covers 20 to 322.
    const FormatCase cases[] = {
        {{"H:|-10-[a(100)]-gap-[b]-10-|", "V:|-0-[a]-0-|", "V:|-0-[b]-0-|"}, {10, 0, 100, 100}, {116, 0, 274, 100}},
        {{"H:|[a][b(==a)]|", "V:|-offs-[a(20)]", "V:[b(30)]-offs-|"}, {0, 14, 200, 20}, {200, 56, 200, 30}},
        {{"H:|-[a]-[b(50)]-|", "V:|[a(==b)]|", "V:|[b]"}, {20, 0, 302, 100}, {330, 0, 50, 100}},
        // The wish for 300 loses against the required room for b.
        {{"H:|-(>=5)-[a(300@500)]-(0)-[b(>=150)]-(5)-|", "V:|[a(10)]", "V:|[b(10)]"}, {5, 0, 240, 10},
         {245, 0, 150, 10}},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(qPrintable(c.formats.join("  ")));
        // A new tree for each case, since constraints would otherwise add up from one case to the
        // next.
        Tree t;
        for (const QString& f : c.formats)
            t.apply(f, metrics);
        t.root.layoutSubtreeIfNeeded();
        EXPECT_EQ(t.a->frame(), c.a);
        EXPECT_EQ(t.b->frame(), c.b);
    }
}

TEST(QVViewLayout, MalformedFormatsGiveNoConstraints)
{
    Tree t;
    const QMap<QString, QVLayerView*> views{{"a", t.a}, {"b", t.b}};
    // One error each: an unknown view, a relation without a value, an unknown metric, a spacing
    // that leads nowhere, an open bracket, an empty string and trailing text. The whole format is
    // rejected, not only its faulty part.
    for (const char* bad : {"H:|-10-[missing]|", "H:|-[a(==)]-|", "H:[a]-gapless-[b]", "H:|-10-", "H:[a", "", "H:|[a]|x"})
        EXPECT_TRUE(QVLayoutConstraint::constraintsWithVisualFormat(bad, {}, views).isEmpty()) << bad;
    // A view without a superview leaves the bars in the format with nothing to refer to.
    QVLayerView orphan;
    EXPECT_TRUE(QVLayoutConstraint::constraintsWithVisualFormat("H:|[o]|", {}, {{"o", &orphan}}).isEmpty());
}

TEST(QVViewLayout, AnimatedConstantResolvesEveryFrameAndFollowsContainer)
{
    QVLayerView root;
    root.setFrame(QRectF(0, 0, 300, 200));
    auto* child = new QVLayerView;
    QVEmbedInContainer(child, &root);
    auto* inner = new QVLayerView(child);
    QVSetFixedSize(inner, QSizeF(40, 40));
    QVCenterInSuperview(inner);
    // The pin is held by the superview, not by the child, so it is looked up there.
    const QVLayoutConstraintRef top = child->superview()->constraintForAttribute(A::Top);
    ASSERT_TRUE(top);
    root.layoutSubtreeIfNeeded();
    EXPECT_EQ(child->frame(), QRectF(0, 0, 300, 200));
    EXPECT_EQ(inner->frame(), QRectF(130, 80, 40, 40));

    // The bottom pin stays, so a larger constant shortens the child and moves the centre of the
    // inner view. For 25.5 the child is 174.5 high and the inner view starts at (174.5 - 40) / 2 =
    // 67.25.
    for (double constant : {10.0, 25.5, 60.0}) {
        top->setConstant(constant);
        root.layoutSubtreeIfNeeded();
        EXPECT_DOUBLE_EQ(child->frame().top(), constant);
        EXPECT_DOUBLE_EQ(child->frame().height(), 200 - constant);
        EXPECT_DOUBLE_EQ(inner->frame().top(), (200 - constant - 40) / 2);
    }
    // The last constant of 60 still applies: the new height of 100 leaves 40 for the child, which
    // the inner view fills exactly.
    root.setFrame(QRectF(0, 0, 500, 100));
    root.layoutSubtreeIfNeeded();
    EXPECT_EQ(child->frame(), QRectF(0, 60, 500, 40));
    EXPECT_EQ(inner->frame(), QRectF(230, 0, 40, 40));
}

TEST(QVViewLayout, ConflictingRequiredConstraintIsBrokenNotFatal)
{
    Tree t;
    t.apply("H:|[a(100)]");
    t.root.addConstraint(QVLayoutConstraint::constraintWithItem(t.a, A::Width, R::Equal, nullptr, A::NotAnAttribute, 1, 50));
    t.apply("V:|[a(10)]");
    t.root.layoutSubtreeIfNeeded();
    EXPECT_EQ(t.a->frame().height(), 10);
    // Which of the two required widths gives way is left open. The height checked above shows that
    // the remaining constraints are still solved.
    EXPECT_TRUE(t.a->frame().width() == 100 || t.a->frame().width() == 50);
}

TEST(QVViewLayout, RemovalFromSuperviewDropsConstraintsThatNameTheView)
{
    Tree t;
    t.apply("H:|-10-[a(100)]-[b]|");
    // Taken before the removal so that the drop can be counted; of the constraints in the format
    // only the trailing pin of b does not name a.
    const int heldByRoot = int(t.root.constraints().size());
    t.a->addConstraint(QVLayoutConstraint::constraintWithItem(t.a, A::Height, R::Equal, nullptr, A::NotAnAttribute, 1, 5));
    EXPECT_EQ(t.a->constaintsForAttribute(A::Height).size(), 1);
    EXPECT_FALSE(t.a->constraintForAttribute(A::Width)); // the width is held by the root
    EXPECT_EQ(t.root.constaintsForAttribute(A::Width).size(), 1);
    t.a->removeFromSuperview();
    EXPECT_EQ(int(t.root.constraints().size()), heldByRoot - 3); // leading, width, spacing to b
    EXPECT_EQ(t.a->constraints().size(), 1); // its own stay with it
    t.a->removeAllConstraints();
    EXPECT_TRUE(t.a->constraints().isEmpty());
    // The view has left the tree, so the root no longer deletes it.
    delete t.a;
}

TEST(QVViewLayout, ConstraintOnADeletedViewIsDroppedNotTurnedIntoAConstant)
{
    Tree t;
    t.apply("H:|[b(50)]");
    t.apply("V:|[a(10)]");
    t.apply("V:|[b(10)]");
    t.root.addConstraint(QVLayoutConstraint::constraintWithItem(t.a, A::Width, R::Equal, nullptr, A::NotAnAttribute, 1, 100));
    t.root.addConstraint(QVLayoutConstraint::constraintWithItem(t.a, A::Left, R::Equal, t.b, A::Right, 1, 8));
    // At priority 250 this loses against the required constraint to b while b exists: a sits at 50
    // + 8 = 58.
    auto wish = QVLayoutConstraint::constraintWithItem(t.a, A::Left, R::Equal, nullptr, A::NotAnAttribute, 1, 200);
    wish->setPriority(250);
    t.root.addConstraint(wish);
    t.root.layoutSubtreeIfNeeded();
    ASSERT_EQ(t.a->frame(), QRectF(58, 0, 100, 10));
    // If the constraint to b survived with b's edge read as zero, a would end at 8. At 200 it is
    // gone entirely and the weaker wish takes effect.
    delete t.b;
    // Any change rebuilds the solver.
    t.root.addConstraint(QVLayoutConstraint::constraintWithItem(t.a, A::Top, R::GreaterThanOrEqual, nullptr,
                                                                A::NotAnAttribute, 1, 0));
    t.root.layoutSubtreeIfNeeded();
    EXPECT_EQ(t.a->frame(), QRectF(200, 0, 100, 10));
}

TEST(QVViewLayout, NonFiniteSizesAreIgnored)
{
    // Only the width is unusable. The height of 20 still counts, and the label ends with a width
    // of 0.
    struct Broken : QVLayerView {
        QSizeF intrinsicContentSize() const override { return QSizeF(std::nan(""), 20); }
    };
    QVLayerView root;
    root.setFrame(QRectF(0, 0, 200, 100));
    auto* label = new Broken;
    root.addSubview(label);
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    root.addConstraints(QVLayoutConstraint::constraintsWithVisualFormat("H:|-10-[l]", {}, {{"l", label}}));
    root.addConstraints(QVLayoutConstraint::constraintsWithVisualFormat("V:|[l]", {}, {{"l", label}}));
    root.layoutSubtreeIfNeeded();
    EXPECT_EQ(label->frame(), QRectF(10, 0, 0, 20));

    const double inf = std::numeric_limits<double>::infinity();
    // A frame with one bad component is refused as a whole; its finite components are not taken
    // over either.
    for (const QRectF& bad : {QRectF(std::nan(""), 0, 10, 10), QRectF(0, 0, inf, 10), QRectF(0, -inf, 1, 1)}) {
        root.setFrame(bad);
        EXPECT_EQ(root.frame(), QRectF(0, 0, 200, 100));
    }
}

TEST(QVViewLayout, ViewsPlacedByHandCarryTheirConstraintNeighbours)
{
    QVLayerView root;
    root.setFrame(QRectF(0, 0, 300, 100));
    // Keeps the autoresizing translation on, so its hand-set frame enters the layout as a fixed
    // neighbour: the follower's left edge is 10 + 50 + 5 = 65.
    auto* anchor = new QVLayerView(&root);
    anchor->setFrame(QRectF(10, 10, 50, 20));
    auto* follower = new QVLayerView(&root);
    follower->setTranslatesAutoresizingMaskIntoConstraints(false);
    root.addConstraint(QVLayoutConstraint::constraintWithItem(follower, A::Left, R::Equal, anchor, A::Right, 1, 5));
    root.addConstraint(QVLayoutConstraint::constraintWithItem(follower, A::Top, R::Equal, anchor, A::Top, 1, 0));
    QVSetFixedSize(follower, QSizeF(30, 20));
    QCoreApplication::processEvents(); // no pass left pending
    ASSERT_EQ(follower->frame(), QRectF(65, 10, 30, 20));
    anchor->setFrameOrigin(QPointF(100, 40)); // moved only
    QCoreApplication::processEvents();
    EXPECT_EQ(follower->frame(), QRectF(155, 40, 30, 20));
    // Widening moves the right edge to 180 and with it the follower to 185, although the origin of
    // the anchor is unchanged.
    anchor->setFrameSize(QSizeF(80, 20));
    QCoreApplication::processEvents();
    EXPECT_EQ(follower->frame(), QRectF(185, 40, 30, 20));
}

TEST(QVViewLayout, ConstraintChangesLayOutOnTheNextEventLoopPass)
{
    struct Counting : QVLayerView {
        int layouts = 0;
        void layout() override { ++layouts; }
    };
    QVLayerView root;
    root.setFrame(QRectF(0, 0, 100, 100));
    auto* child = new Counting;
    root.addSubview(child);
    QVPinEdgesToSuperview(child, QMarginsF(5, 5, 5, 5));
    // Adding constraints only schedules a pass; the frame is still empty until the event loop
    // runs.
    EXPECT_EQ(child->frame(), QRectF());
    QCoreApplication::processEvents();
    EXPECT_EQ(child->frame(), QRectF(5, 5, 90, 90));
    // The number of passes is not fixed, so it is stored and only compared with itself afterwards.
    const int passes = child->layouts;
    EXPECT_GE(passes, 1);
    QCoreApplication::processEvents(); // nothing pending: no further pass
    EXPECT_EQ(child->layouts, passes);
}

TEST(QVViewLayout, IntrinsicSizeHugsAndResists)
{
    struct Sized : QVLayerView {
        QSizeF intrinsicContentSize() const override { return QSizeF(80, 20); }
    };
    QVLayerView root;
    // Narrower than the label's own width of 80, so hugging its content and fitting the root
    // cannot both hold.
    root.setFrame(QRectF(0, 0, 50, 100));
    auto* label = new Sized;
    root.addSubview(label);
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Pinned on the left only: the label hugs its size. Squeezed to the right
    // edge at 751, compression resistance (750) gives way.
    root.addConstraints(QVLayoutConstraint::constraintsWithVisualFormat("H:|[l]", {}, {{"l", label}}));
    root.addConstraints(QVLayoutConstraint::constraintsWithVisualFormat("V:|[l]", {}, {{"l", label}}));
    root.layoutSubtreeIfNeeded();
    EXPECT_EQ(label->frame(), QRectF(0, 0, 80, 20));
    auto squeeze = QVLayoutConstraint::constraintsWithVisualFormat("H:[l]-(0@751)-|", {}, {{"l", label}});
    root.addConstraints(squeeze);
    root.layoutSubtreeIfNeeded();
    EXPECT_EQ(label->frame(), QRectF(0, 0, 50, 20));
}

// A spring writes frames between layout passes; the layout must not undo them
// until its own solution changes, and must not drag children along with a
// parent the spring moved.
TEST(QVViewLayout, FramesAreSetOnlyWhenTheirSolutionChanges)
{
    QVLayerView root;
    root.setFrame(QRectF(0, 0, 300, 200));
    auto* card = new QVLayerView(&root);
    QVCenterInSuperview(card);
    QVSetFixedSize(card, QSizeF(100, 50));
    auto* badge = new QVLayerView(card);
    QVPinEdgesToSuperview(badge, QMarginsF(10, 10, 10, 10));
    root.layoutSubtreeIfNeeded();
    ASSERT_EQ(card->frame(), QRectF(100, 75, 100, 50));
    ASSERT_EQ(badge->frame(), QRectF(10, 10, 80, 30));

    // Puts the card somewhere its constraints would not, as a running spring does between two
    // passes.
    QVSpringEngine::applyValue(card, QVSpringProperty::Position, QPointF(20, 30));
    QVSpringEngine::applyValue(card, QVSpringProperty::Size, QSizeF(80, 40));
    // An unrelated constraint rebuilds the solver.
    auto* other = new QVLayerView(&root);
    QVSetFixedSize(other, QSizeF(10, 10));
    root.layoutSubtreeIfNeeded();
    EXPECT_EQ(card->frame(), QRectF(20, 30, 80, 40));
    EXPECT_EQ(card->assignedFrame(), QRectF(100, 75, 100, 50));
    // The badge keeps the size solved for the assigned card of 100 by 50; following the sprung
    // size of 80 by 40 would make it 60 by 20.
    EXPECT_EQ(badge->frame(), QRectF(10, 10, 80, 30));

    // The wider root changes the card's solution to x = (400 - 100) / 2 = 150, and so the whole
    // frame is written again, including the size the spring had changed.
    root.setFrame(QRectF(0, 0, 400, 200));
    root.layoutSubtreeIfNeeded();
    EXPECT_EQ(card->frame(), QRectF(150, 75, 100, 50));
    EXPECT_EQ(badge->frame(), QRectF(10, 10, 80, 30));

    // Taken out and put back with the same constraints, the view is placed again.
    card->removeFromSuperview();
    card->setFrame(QRectF(1, 2, 3, 4));
    root.addSubview(card);
    // Leaving the superview dropped the centring constraints, so they are added again. The
    // solution equals the one from before the removal, yet the frame has to be written because the
    // card was moved meanwhile.
    QVCenterInSuperview(card);
    root.layoutSubtreeIfNeeded();
    EXPECT_EQ(card->frame(), QRectF(150, 75, 100, 50));
}

} // namespace
