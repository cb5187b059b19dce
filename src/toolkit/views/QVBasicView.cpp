/*
 * Drives the two-step set-up of a view: initialize() adds the subviews, and the first arrival in a
 * superview builds the constraints. m_wereConstraintsSetUp keeps later arrivals from building them
 * twice, and removeFromSuperview() clears it so that a view put back gets new ones.
 */
#include "toolkit/views/QVBasicView.h"

QVBasicView::QVBasicView(const QRectF& frame)
{
    // QRectF counts as null when width and height are both 0, whatever its origin, so a frame of
    // {10, 20, 0, 0} is not applied either.
    if (!frame.isNull())
        setFrame(frame);
}

void QVBasicView::awakeFromNib()
{
    initialize();
    setupLayoutConstraints();
}

void QVBasicView::initialize()
{
    addSubviews();
}

void QVBasicView::removeFromSuperview()
{
    m_wereConstraintsSetUp = false;
    QVLayerView::removeFromSuperview();
}

void QVBasicView::viewDidMoveToSuperview()
{
    QVLayerView::viewDidMoveToSuperview();
    // On leaving, the constraints are dropped, which is why a return has to build them again.
    if (!superview()) {
        removeAllConstraints();
        return;
    }
    if (!m_wereConstraintsSetUp) {
        setupLayoutConstraints();
        m_wereConstraintsSetUp = true;
    }
}

QString QVBasicView::description() const
{
    // Flags print as 0 or 1, and rectangles as origin then size: {{0, 0}, {100, 40}}.
    const QRectF f = frame(), b = bounds();
    auto rect = [](const QRectF& r) {
        return QStringLiteral("{{%1, %2}, {%3, %4}}").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    return QVLayerView::description() + "\n" + QStringLiteral("frame: %1, ").arg(rect(f))
        + QStringLiteral("bounds: %1, ").arg(rect(b)) + QStringLiteral("wantsLayer: %1, ").arg(1)
        + QStringLiteral("TAMIC: %1, ").arg(int(translatesAutoresizingMaskIntoConstraints()))
        + QStringLiteral("MtB: %1,").arg(int(masksToBounds())) + QStringLiteral("hidden: %1, ").arg(int(isHidden()))
        + QStringLiteral("alpha: %1,").arg(alphaValue(), 0, 'f', 6)
        + QStringLiteral("LAP: {%1, %2}").arg(anchorPoint().x(), 0, 'f', 6).arg(anchorPoint().y(), 0, 'f', 6);
}
