/*
 * Shows two views over each other with a draggable split line between them. loadView() builds the
 * containers and constraints, then initialize() fills them with the line and the labels. After
 * that one constant, the offset of the line's centre from the view's centre, places the line, and
 * the compare container's edge and the labels follow it through constraints. A drag becomes a
 * split factor and the factor becomes that constant; a layout pass works out the constant again
 * and then the range the factor is measured in.
 */
#include "window/single/QVSCompareViewController.h"

#include "services/QVSLocalization.h"
#include "toolkit/text/QVLabel.h"
#include "toolkit/theme/QVUIStyle.h"
#include "toolkit/views/QVViewExtensions.h"
#include "ui/layout/QVLayoutHelpers.h"
#include "window/single/QVSSplitLineView.h"

#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace {

using A = QVLayoutAttribute;
using R = QVLayoutRelation;

// Reads as a.aa = b.ba + c, so a positive c moves a's edge to the right of or below b's.
QVLayoutConstraintRef make(QVLayerView* a, A aa, QVLayerView* b, A ba, double c = 0, R r = R::Equal)
{
    return QVLayoutConstraint::constraintWithItem(a, aa, r, b, ba, 1, c);
}

// Converting a negative double to an unsigned type is undefined in C++, so such values become 0;
// 759.9 becomes 759.
quint64 truncatedNonNegative(double v) { return v <= 0 ? 0 : quint64(v); }

} // namespace

void QVSSplitLineContainerView::setFrame(const QRectF& frame)
{
    // Compared before the base call, which replaces the old frame. The observer runs after it, so
    // it finds the new frame already in place.
    const bool changed = frame != this->frame();
    QVView::setFrame(frame);
    if (changed && m_observer)
        m_observer(frame);
}

QVSCompareViewController::QVSCompareViewController(QObject* parent)
    : QVOverlayedViewController(QStringLiteral("QVSCompareViewController"), parent)
{
}

QVSCompareViewController::~QVSCompareViewController()
{
    // The base class is torn down after this body, and a late frame change must not reach an
    // observer that uses this controller. The pointer is null if the view was never loaded.
    if (m_splitLineContainer)
        m_splitLineContainer->setFrameObserver({});
}

bool QVSCompareViewController::isRightToLeft() { return QGuiApplication::layoutDirection() == Qt::RightToLeft; }

void QVSCompareViewController::loadView()
{
    // initialize() is virtual and fills the containers made here, so it has to come last, when
    // they and the constraints exist.
    buildInterface();
    setView(m_root);
    initialize();
}

void QVSCompareViewController::buildInterface()
{
    const bool rtl = isRightToLeft();
    m_root = QVMakeView<QVView>();
    m_root->setBackgroundColor(Qt::black);
    m_root->setMasksToBounds(true);

    m_mainViewContainer = QVMakeView<QVView>();
    QVEmbedInContainer(m_mainViewContainer, m_root);

    // Clipped: the compare view inside keeps the main view's frame, so the two
    // photos stay on top of each other while the container's edge moves.
    m_compareViewContainer = QVMakeView<QVView>();
    m_compareViewContainer->setMasksToBounds(true);
    m_compareViewContainer->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_root->addSubview(m_compareViewContainer);

    m_splitLineContainer = QVMakeView<QVSSplitLineContainerView>();
    m_splitLineContainer->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_root->addSubview(m_splitLineContainer);
    m_splitLineTracking = QVMakeView<QVMouseEventTrackingView>();
    m_splitLineTracking->setDelegate(this);

    m_labelsContainer = QVMakeView<QVMouseEventTrackingView>();
    m_labelsContainer->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_labelsContainer->setDelegate(this);
    m_root->addSubview(m_labelsContainer);
    m_leftLabelContainer = QVMakeView<QVView>();
    m_rightLabelContainer = QVMakeView<QVView>();
    for (QVView* c : {m_leftLabelContainer, m_rightLabelContainer}) {
        c->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The label containers let the mouse through to m_labelsContainer, whose delegate is this
        // controller, so the labels can be dragged like the line.
        c->setUserInteractionEnabled(false);
        m_labelsContainer->addSubview(c);
    }

    QList<QVLayoutConstraintRef> cs;
    cs << make(m_compareViewContainer, A::Top, m_root, A::Top) << make(m_compareViewContainer, A::Bottom, m_root, A::Bottom);
    if (rtl) {
        cs << make(m_compareViewContainer, A::Left, m_root, A::Left);
        // The root comes first here so that a positive constant moves the edge inwards, as in the
        // other branch: 30 puts it 30 left of the root's right edge.
        m_compareLeftC = make(m_root, A::Right, m_compareViewContainer, A::Right);
        m_splitToCompareC = make(m_compareViewContainer, A::Right, m_splitLineContainer, A::Left);
    } else {
        cs << make(m_compareViewContainer, A::Right, m_root, A::Right);
        m_compareLeftC = make(m_compareViewContainer, A::Left, m_root, A::Left);
        m_splitToCompareC = make(m_compareViewContainer, A::Left, m_splitLineContainer, A::Right);
    }
    // Both constraints place the same edge and would conflict at equal priority. The line's one
    // wins; the low one takes over when the other is weakened or switched off.
    m_compareLeftC->setPriority(QVLayoutPriority::DefaultLow);
    m_splitToCompareC->setPriority(QVLayoutPriority::DefaultHigh);
    // Never narrower than nothing nor wider than the view.
    cs << make(m_compareViewContainer, A::Width, m_root, A::Width, 0, R::LessThanOrEqual);
    auto nonNegative = QVLayoutConstraint::constraintWithItem(m_compareViewContainer, A::Width, R::GreaterThanOrEqual,
                                                              nullptr, A::NotAnAttribute, 1, 0);
    cs << nonNegative << m_compareLeftC << m_splitToCompareC;

    m_lineCenterXC = make(m_splitLineContainer, A::CenterX, m_root, A::CenterX);
    cs << m_lineCenterXC << make(m_splitLineContainer, A::Top, m_root, A::Top, kSplitLineTop)
       << make(m_splitLineContainer, A::Bottom, m_root, A::Bottom)
       << (m_lineWidthC = QVLayoutConstraint::constraintWithItem(m_splitLineContainer, A::Width, R::Equal, nullptr,
                                                                 A::NotAnAttribute, 1, kSplitLineContainerWidth));

    // The labels' gap sits on the line: both label containers are as wide as the wider one.
    m_labelsDistanceC = make(m_rightLabelContainer, A::Left, m_leftLabelContainer, A::Right);
    // Centring the whole container centres the gap only because both halves are equally wide:
    // halves of 50 with a gap of 4 make 104, and its centre, 52, is the middle of the gap.
    m_labelsCenterC = make(m_labelsContainer, A::CenterX, m_splitLineContainer, A::CenterX);
    cs << m_labelsDistanceC << m_labelsCenterC << make(m_labelsContainer, A::Top, m_root, A::Top, kLabelsTop)
       << make(m_leftLabelContainer, A::Left, m_labelsContainer, A::Left)
       << make(m_rightLabelContainer, A::Right, m_labelsContainer, A::Right)
       << make(m_leftLabelContainer, A::Width, m_rightLabelContainer, A::Width);
    for (QVView* c : {m_leftLabelContainer, m_rightLabelContainer})
        cs << make(c, A::Top, m_labelsContainer, A::Top) << make(c, A::Bottom, m_labelsContainer, A::Bottom);
    QVLayoutConstraint::activateConstraints(cs);
}

void QVSCompareViewController::initialize()
{
    // Split line.
    const QCursor resize(Qt::SizeHorCursor);
    m_splitLineTracking->setViewCursor(resize);
    m_splitLineView = createSplitLineView();
    QVEmbedInContainer(m_splitLineView, m_splitLineContainer);
    // Embedded after the line view so that it lies over it and receives the presses across the
    // container's full width, not just on the thin drawn line.
    QVEmbedInContainer(m_splitLineTracking, m_splitLineContainer);
    if (QVUIStyle::shouldAddCurtainShadows())
        addShadowToView(m_splitLineContainer);
    // The style replaces the colour and width set in createSplitLineView(); the border set there
    // stays.
    const QVSplitLineStyle lineStyle = QVUIStyle::splitLineStyle();
    m_splitLineView->setLineColor(lineStyle.color);
    m_splitLineView->setLineWidth(lineStyle.width);

    // Labels, mirrored with the sides under right-to-left.
    m_labelsContainer->setViewCursor(resize);
    QVLayerView* before = createLeftLabelView();
    QVLayerView* after = createRightLabelView();
    const bool rtl = isRightToLeft();
    QVView* beforeContainer = rtl ? m_rightLabelContainer : m_leftLabelContainer;
    QVView* afterContainer = rtl ? m_leftLabelContainer : m_rightLabelContainer;
    QList<QVLayoutConstraintRef> cs;
    for (auto [label, container] : {std::pair{before, beforeContainer}, std::pair{after, afterContainer}}) {
        label->setTranslatesAutoresizingMaskIntoConstraints(false);
        container->addSubview(label);
        // Each label hugs the gap on its side of the line.
        const A innerEdge = (container == m_leftLabelContainer) ? A::Right : A::Left;
        cs << make(label, innerEdge, container, innerEdge) << make(label, A::Top, container, A::Top)
           << make(label, A::Bottom, container, A::Bottom)
           << make(container, A::Width, label, A::Width, 0, R::GreaterThanOrEqual);
    }
    QVLayoutConstraint::activateConstraints(cs);
    if (QVUIStyle::shouldAddCurtainShadows())
        addShadowToView(m_labelsContainer);
    // The factory methods may be overridden to return other kinds of view, so rounding is applied
    // only to labels that are a QVRoundedView.
    const QVCurtailLabelsRoundingStyle rounding = QVUIStyle::curtainLabelsRoundingStyle();
    if (auto* b = qobject_cast<QVRoundedView*>(before))
        b->setRoundParams(rounding.beforeRounding);
    if (auto* a = qobject_cast<QVRoundedView*>(after))
        a->setRoundParams(rounding.afterRounding);

    // Must follow setLineWidth() above, because the insets are worked out from the drawn line's
    // width.
    adjustViewConstraint();

    // Loading resets these values, so a factor set before the view is loaded is lost. Subclasses
    // that want other defaults set them after calling this method.
    m_defaultSplitFactor = 0.5;
    m_positionRange = QVSPositionRange();
    m_splitFactor = 0.5;
    m_compareMode = 1;
    updateCompareLayout();
    m_splitLineOffsetRatio = 0;
    m_layoutUpdatesEnabled = true;
}

void QVSCompareViewController::viewDidLoad()
{
    QVOverlayedViewController::viewDidLoad();
    // Hides the line and labels but leaves the constraints active, so the compare side is still
    // clipped at the line's place.
    setCurtainEnabled(false);
}

void QVSCompareViewController::viewDidLayout()
{
    updateSplitLinePositionConstraint();
    updateSplitLineRange();
}

QVSSplitLineView* QVSCompareViewController::createSplitLineView()
{
    auto* line = new QVSSplitLineView(QRectF(QPointF(0, 0), QSizeF(kSplitLineContainerWidth, 10)));
    line->initialize();
    line->setLineWidth(4);
    line->setBorderWidth(1);
    line->setLineColor(QColor::fromRgbF(0.9739f, 0.3586f, 0.0382f, 1));
    line->setBorderColor(Qt::black);
    return line;
}

QVLayerView* QVSCompareViewController::createLeftLabelView()
{
    auto* label = QVMakeView<QVLabel>(QRectF(0, 0, 10, 10));
    label->setTitle(QVSLocalization::localizedStringForKey(QStringLiteral("Before")));
    label->setBackgroundColor(Qt::black);
    return label;
}

QVLayerView* QVSCompareViewController::createRightLabelView()
{
    auto* label = QVMakeView<QVLabel>(QRectF(0, 0, 10, 10));
    label->setTitle(QVSLocalization::localizedStringForKey(QStringLiteral("After")));
    label->setBackgroundColor(Qt::black);
    return label;
}

void QVSCompareViewController::setMainView(QVLayerView* view)
{
    // Setting the same view again must not take it out and embed it anew. Null just empties the
    // container, which exists only once the view is loaded.
    if (view == m_mainView)
        return;
    QVRemoveAllSubviews(m_mainViewContainer); // the old view is the caller's again
    m_mainView = view;
    if (view)
        QVEmbedInContainer(view, m_mainViewContainer);
}

void QVSCompareViewController::setCompareView(QVLayerView* view)
{
    if (view == m_compareView)
        return;
    // The pins tie the old view to the main container, so they are dropped before it leaves;
    // otherwise they would go on acting on a view the caller now owns.
    QVLayoutConstraint::deactivateConstraints(m_compareViewPins);
    m_compareViewPins.clear();
    QVRemoveAllSubviews(m_compareViewContainer);
    m_compareView = view;
    if (!view)
        return;
    // Pinned to the main side's frame, not to its clipping container.
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_compareViewContainer->addSubview(view);
    for (A a : {A::Left, A::Right, A::Top, A::Bottom})
        m_compareViewPins << make(view, a, m_mainViewContainer, a);
    QVLayoutConstraint::activateConstraints(m_compareViewPins);
}

void QVSCompareViewController::setSplitFactor(double factor)
{
    // The factor is not limited to 0..1 here: a drag to the far left gives a slightly negative
    // one, and the clamp on the constant keeps the line in view.
    if (factor == m_splitFactor)
        return;
    m_splitFactor = factor;
    updateSplitLinePositionConstraint();
}

void QVSCompareViewController::setDefaultSplitFactor(double factor)
{
    if (factor == m_defaultSplitFactor)
        return;
    m_defaultSplitFactor = factor;
    // A new default also moves the line at once, dropping the place the user dragged it to.
    resetSplitFactor();
}

void QVSCompareViewController::resetSplitFactor() { setSplitFactor(m_defaultSplitFactor); }

double QVSCompareViewController::viewWidth() const { return m_root ? m_root->bounds().width() : 0; }

double QVSCompareViewController::splitLineWidth() const { return m_splitLineView ? m_splitLineView->lineWidth() : 0; }

void QVSCompareViewController::setSplitLineContainerWidth(double width)
{
    // Loads the view if needed, since m_lineWidthC is created in buildInterface(). The insets
    // depend on this width and are renewed last.
    view();
    m_lineWidthC->setConstant(width);
    m_root->layoutSubtreeIfNeeded();
    adjustViewConstraint();
}

void QVSCompareViewController::updateSplitLineRange()
{
    if (!m_root)
        return;
    // With W 800, a 40 wide container and ratio 0, the range starts at 40 and is 760 long. Ratio
    // 0.1 gives off = 80, so it starts at 80 and is 680 long, ending at 760. A view narrower than
    // the container gets length 0.
    const double W = viewWidth();
    const double X = m_root->bounds().x();
    const double lvw = m_splitLineContainer->bounds().width();
    const double off = std::floor(m_splitLineOffsetRatio * W);
    setPositionRange({truncatedNonNegative(X + off / 2 + lvw), truncatedNonNegative(W - lvw - off)});
}

void QVSCompareViewController::setPositionRange(const QVSPositionRange& range)
{
    if (range == m_positionRange)
        return;
    m_positionRange = range;
    // The line is placed again only if its centre falls outside the new range, whose end is
    // exclusive: in 40 to 800 a centre at 420 stays where it is.
    const double current = m_root->bounds().x() + viewWidth() / 2 + m_lineCenterXC->constant();
    const quint64 at = truncatedNonNegative(current);
    if (at < range.location || at >= range.location + range.length)
        updateSplitLinePositionConstraint();
}

void QVSCompareViewController::updateSplitLinePositionConstraint()
{
    // While updates are off, a new factor is still stored but the line does not move until a later
    // call finds them on.
    if (!m_layoutUpdatesEnabled || !m_root)
        return;
    // With W 800, range start 40 and length 760, factor 0.5 gives 40 + 380 = 420, which is a
    // constant of 20 from the centre at 400.
    const double W = viewWidth();
    const double usable = double(std::min<quint64>(truncatedNonNegative(W), m_positionRange.length));
    // Rounded, so that a drag's factor puts the line back exactly under the pointer.
    const double position = double(m_positionRange.location) + std::round(m_splitFactor * usable);
    const double half = std::floor(W / 2);
    // Keeps the drawn line inside the view: for W 800 and a 4 wide line the limit is 398, so its
    // outer edge reaches 800. The floor of 0 matters in tiny views, as std::clamp needs its low
    // bound not above its high one.
    const double d = std::max(0.0, half - std::floor(splitLineWidth() / 2));
    m_lineCenterXC->setConstant(std::clamp(position - half, -d, d));
}

void QVSCompareViewController::updateScaleFactorWithSplitLinePosition(double x)
{
    // The inverse of updateSplitLinePositionConstraint(), so usable must be computed the same way
    // in both. It is 0 until a range is set, and returning then avoids dividing by zero.
    const quint64 usable = std::min<quint64>(truncatedNonNegative(viewWidth()), m_positionRange.length);
    if (usable == 0)
        return;
    const double lvw = m_splitLineContainer->bounds().width();
    const double start = double(m_positionRange.location);
    const double end = start + double(usable);
    // Lets the centre go one container width below the range's start. With start 40, x = 0 gives p
    // = 0 and the factor -40/760, which leads back to position 0.
    const double p = std::max(x + lvw, start) - lvw;
    setSplitFactor((std::min(end, p) - start) / double(usable));
}

void QVSCompareViewController::setCompareMode(quint64 mode)
{
    if (mode == m_compareMode)
        return;
    m_compareMode = mode;
    updateCompareLayout();
}

void QVSCompareViewController::updateCompareLayout()
{
    // Other code can change these priorities through the accessors, so this puts the line back in
    // charge of the compare edge and lays out at once, leaving current frames on return.
    m_splitToCompareC->setPriority(QVLayoutPriority::DefaultHigh);
    m_compareLeftC->setPriority(QVLayoutPriority::DefaultLow);
    m_root->setNeedsLayout();
    m_root->layoutSubtreeIfNeeded();
}

bool QVSCompareViewController::curtainEnabled() const
{
    // The tracking view's own flag is the only record of this state. Asking does not load the
    // view; before loading the answer is false.
    return m_splitLineTracking && m_splitLineTracking->isEnabled();
}

void QVSCompareViewController::setCurtainEnabled(bool enabled)
{
    view();
    m_splitLineContainer->setHidden(!enabled);
    m_labelsContainer->setHidden(!enabled);
    m_splitLineTracking->setEnabled(enabled);
    m_labelsContainer->setEnabled(enabled);
}

void QVSCompareViewController::adjustViewConstraint()
{
    // A 4 wide line in a 40 wide container gives 18: the container's right edge is 20 from its
    // centre, so the compare side starts 2 from it. Call this again whenever either width changes.
    const double inset = std::floor((m_lineWidthC->constant() - splitLineWidth()) / 2);
    // The compare side starts at the drawn line's outer edge inside its wider container.
    m_splitToCompareC->setConstant(isRightToLeft() ? inset : -inset);
    m_labelsDistanceC->setConstant(splitLineWidth());
}

void QVSCompareViewController::addShadowToView(QVLayerView* view)
{
    QVShadow shadow;
    shadow.color = Qt::black;
    shadow.opacity = 0.3;
    shadow.blurRadius = 10;
    shadow.offset = QPointF(0, 4);
    view->setShadow(shadow);
}

double QVSCompareViewController::mouseXInView(QGraphicsSceneMouseEvent* event) const
{
    // Taken from the scene position because the tracking views move with the line during a drag,
    // so a position local to them would shift under a still pointer.
    return m_root->mapFromScene(event->scenePos()).x();
}

void QVSCompareViewController::mouseTrackingViewLeftMouseDown(QVMouseEventTrackingView*, QGraphicsSceneMouseEvent* event)
{
    if (event->type() == QEvent::GraphicsSceneMouseDoubleClick)
        resetSplitFactor();
    // Remembers how far from the line's centre the press landed, so that the line doesn't jump to
    // the pointer: a press at 425 on a line at 420 keeps 5.
    const QRectF line = m_splitLineContainer->frame();
    m_startDragDelta = mouseXInView(event) - (line.x() + line.width() / 2);
}

void QVSCompareViewController::mouseTrackingViewLeftMouseDragged(QVMouseEventTrackingView*,
                                                                 QGraphicsSceneMouseEvent* event)
{
    // With that delta of 5, a pointer at 525 asks for 520. In the 40 to 800 range the factor is
    // 480/760, which rounds back to exactly 520 because whole points go in.
    updateScaleFactorWithSplitLinePosition(std::round(mouseXInView(event) - m_startDragDelta));
}
