/*
 * Shows credits as label pairs in a table that moves inside a clipping view, either in an endless
 * loop or under the wheel. Everything that scrolls goes through one value, the bounds origin y,
 * which is the negated y of the table's position. The loop keeps itself going: each animation's
 * completion jumps back to the start and launches the next, as long as the automatic flag is set.
 * A wheel event clears that flag and a delayed call sets it again. The clip and table are created
 * in initialize(), so that has to run before credits are set or layout happens.
 */
#include "toolkit/about/QVAboutCreditsView.h"

#include "services/QVRunNoAnimationBlock.h"
#include "ui/text/QVFontFactory.h"
#include "ui/text/QVLocalizationFontFactory.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsSceneWheelEvent>

#include <algorithm>
#include <chrono>

// Sees every scroll-wheel event of the application and passes it on unchanged.
class QVAboutCreditsView::WheelMonitor : public QObject {
public:
    explicit WheelMonitor(QVAboutCreditsView* owner) : m_owner(owner) {}
    // The same wheel turn can pass here for several receivers; after the first,
    // beginManualScroll() merely renews the resume delay.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Wheel && m_owner)
            m_owner->beginManualScroll();
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QVAboutCreditsView> m_owner;
};

QVAboutCreditsView::QVAboutCreditsView(QVClock& clock) : m_clock(clock) {}

QVAboutCreditsView::~QVAboutCreditsView()
{
    stopWatchingScroll();
}

void QVAboutCreditsView::stopWatchingScroll()
{
    // At program exit the application object may already be gone, and then there is nothing to
    // detach from.
    if (m_monitor && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(m_monitor.get());
    m_monitor.reset();
}

// The sign is flipped: a wheel turn of +120 gives -10, which moves back towards the first rows.
void QVAboutCreditsView::wheelEvent(QGraphicsSceneWheelEvent* event)
{
    // One notch (120) moves half a row.
    scrollBy(-event->delta() / 120.0 * kRowHeight * 0.5);
    event->accept();
}

void QVAboutCreditsView::initialize()
{
    QVView::initialize();
    m_clip = QVMakeView<QVView>();
    m_clip->setMasksToBounds(true);
    addSubview(m_clip);
    m_table = QVMakeView<QVView>();
    m_clip->addSubview(m_table);
}

void QVAboutCreditsView::layout()
{
    QVView::layout();
    m_clip->setFrame(bounds());
    // The table keeps its scroll position; only its size follows.
    m_table->setFrameSize(QSizeF(bounds().width(), tableHeight()));
    const QList<QVLayerView*> cells = m_table->subviews();
    const double width = bounds().width();
    // The columns meet in the middle unless an address needs more: then the
    // roles give way, so every address is shown whole, never cut.
    double widestName = 0;
    // Odd indexes are the name cells, because rebuildRows() adds role and name in turn. The extra
    // 2 leaves slack beyond the measured text.
    for (int i = 1; i < cells.size(); i += 2)
        if (auto* label = qobject_cast<QVLabel*>(cells[i]))
            widestName = std::max(widestName, QFontMetricsF(label->font().value_or(QFont())).horizontalAdvance(label->title()) + 2);
    // With a width of 300 and a widest name of 200 the split is min(150, 100) = 100: roles end at
    // 96, names fill 100 to 300. The lower bound kColumnGap keeps the role width from going
    // negative.
    const double split = std::max(kColumnGap, std::min(width / 2, width - widestName));
    for (int i = 0; i < cells.size(); ++i) {
        const int row = i / 2;
        const bool role = i % 2 == 0;
        cells[i]->setFrame(role ? QRectF(0, row * kRowHeight, split - kColumnGap, kRowHeight)
                                : QRectF(split, row * kRowHeight, width - split, kRowHeight));
    }
}

void QVAboutCreditsView::setCredits(const QStringList& roles, const QMap<QString, QStringList>& names)
{
    m_roles = roles;
    m_names = names;
    rebuildRows();
}

int QVAboutCreditsView::namesCount() const
{
    int count = 0;
    // There is one row per entry, so a role without entries adds none.
    for (const QString& role : m_roles)
        count += int(m_names.value(role).size());
    return count;
}

QString QVAboutCreditsView::titleForIndex(int row) const
{
    // first is the row where the current role begins. With two entries for A and one for B, rows
    // 0, 1 and 2 give A, "" and B.
    int first = 0;
    for (const QString& role : m_roles) {
        if (row == first)
            return role;
        first += int(m_names.value(role).size());
        if (row < first)
            return QString("");
    }
    return QString("");
}

QString QVAboutCreditsView::nameForIndes(int row) const
{
    int first = 0;
    for (const QString& role : m_roles) {
        // Turns the table row into an index within the role: with two entries for A, row 2 is
        // entry 0 of B. Rows out of range give "".
        const QStringList entries = m_names.value(role);
        if (row >= first && row < first + entries.size())
            return entries[row - first];
        first += int(entries.size());
    }
    return QString("");
}

QString QVAboutCreditsView::textForColumn(const QString& columnTitle, int row) const
{
    return columnTitle == QLatin1String(kRolesColumn) ? titleForIndex(row) : nameForIndes(row);
}

QVLabel* QVAboutCreditsView::makeCell(const QString& text, bool role)
{
    auto* cell = QVMakeView<QVLabel>();
    cell->setTitle(text);
    if (auto font = QVLocalizationFontFactory::localizedFont("SF Pro Display", 12))
        cell->setFont(*font);
    cell->setTitleColor(role ? QColor(139, 139, 139) : QColor(Qt::white));
    cell->setAlignment(role ? QVLabel::AlignmentRight : QVLabel::AlignmentLeft);
    cell->setBackgroundColor(Qt::transparent);
    return cell;
}

void QVAboutCreditsView::rebuildRows()
{
    for (QVLayerView* cell : m_table->subviews()) {
        cell->removeFromSuperview();
        delete cell;
    }
    for (int row = 0; row < numberOfRows(); ++row) {
        // layout() tells the columns apart by even and odd position, so each row must add its role
        // cell first and its name cell second.
        m_table->addSubview(makeCell(textForColumn(kRolesColumn, row), true));
        m_table->addSubview(makeCell(textForColumn(kNamesColumn, row), false));
    }
    setNeedsLayout(true);
}

double QVAboutCreditsView::clipHeight() const
{
    return m_clip->frame().height();
}

double QVAboutCreditsView::boundsOriginY() const
{
    // Takes the presented position, not the frame, so that a running animation can be stopped
    // where the rows are seen.
    return -m_table->presentationValue("position").toPointF().y();
}

void QVAboutCreditsView::setBoundsOriginY(double y)
{
    // Animation is switched off so that the jump back to the start is not itself seen as a
    // movement.
    QVRunNoAnimationBlock([&] { m_table->setFrameOrigin(QPointF(0, -y)); });
}

double QVAboutCreditsView::scrollTarget(const QRectF& lastRow, double clipHeight)
{
    // Four rows in a clip 100 high: the last row has y 60, so the target is 60 + (20 - 100) / 2 +
    // 100 = 120, by which point all rows have left through the top.
    return std::max(0.0, lastRow.y() + (lastRow.height() - clipHeight) * 0.5 + clipHeight);
}

double QVAboutCreditsView::scrollDuration(double target, double fromY, double tableHeight, double clipHeight)
{
    const double span = tableHeight + clipHeight;
    // The speed is constant at a tenth of the span per second. With table height 80 and clip
    // height 100, a pass from -100 to 120 takes 220 * 10 / 180, about 12.2 seconds; resuming at 60
    // takes about 3.3.
    return span > 0 ? (target - fromY) * 10.0 / span : 0.0;
}

void QVAboutCreditsView::setupChangeScroll()
{
    if (m_monitor || !QCoreApplication::instance())
        return;
    m_monitor = std::make_unique<WheelMonitor>(this);
    QCoreApplication::instance()->installEventFilter(m_monitor.get());
}

void QVAboutCreditsView::cofigAutomaticScroll()
{
    // Places the first row just under the clip's lower edge. The clip height comes from layout(),
    // so the view must be laid out before this call.
    setBoundsOriginY(-clipHeight());
    m_autoScrolEnabled = true;
    animateTableView();
}

void QVAboutCreditsView::animateTableView()
{
    // Without rows there is no last row to aim for, and the loop does not start.
    if (numberOfRows() == 0)
        return;
    const double h = clipHeight();
    const QRectF last = rectOfRow(numberOfRows() - 1);
    const double target = scrollTarget(last, h);
    const double duration = scrollDuration(target, boundsOriginY(), tableHeight(), h);
    // The completion runs later, when the view may already be destroyed.
    QPointer<QVAboutCreditsView> self(this);
    QVAnimationContext::runAnimationGroup(
        std::max(duration, 0.01), QVTimingFunction::linear(),
        [&] { m_table->animateLayerValue("position", QPointF(-last.x(), -target)); },
        [self] {
            // A cleared flag means the user took over during this pass, so the loop must not
            // restart here.
            if (!self || !self->m_autoScrolEnabled)
                return;
            self->setBoundsOriginY(-self->clipHeight());
            self->animateTableView();
        });
}

void QVAboutCreditsView::beginManualScroll()
{
    if (m_autoScrolEnabled) {
        // Cleared before the new animation starts, so the completion of the interrupted pass finds
        // the loop off.
        m_autoScrolEnabled = false;
        const double current = boundsOriginY();
        QPointer<QVAboutCreditsView> self(this);
        // A very short animation to the position now on screen takes over from the long one; its
        // completion then fixes that position without animation.
        QVAnimationContext::runAnimationGroup(
            0.01, QVTimingFunction::linear(),
            [&] { m_table->animateLayerValue("position", QPointF(0, -current)); },
            [self, current] {
                if (self)
                    self->setBoundsOriginY(current);
            });
    }
    updateTimer();
}

void QVAboutCreditsView::updateTimer()
{
    // While the loop runs there is nothing to resume.
    if (m_autoScrolEnabled)
        return;
    QPointer<QVAboutCreditsView> self(this);
    m_resume.schedule(std::chrono::milliseconds(1000), [self] {
        if (self)
            self->endManualScroll();
    });
}

void QVAboutCreditsView::endManualScroll()
{
    if (m_autoScrolEnabled)
        return;
    m_autoScrolEnabled = true;
    // Continues from the current position, not from the start; the shorter distance gives a
    // shorter duration, so the speed is unchanged.
    animateTableView();
}

void QVAboutCreditsView::scrollBy(double dy)
{
    // With table height 80 and clip height 100 the origin stays between -100 and 80.
    const double h = clipHeight();
    // The insets let the rows scroll one clip height past either end.
    const double y = std::clamp(boundsOriginY() + dy, -h, std::max(-h, tableHeight()));
    setBoundsOriginY(y);
    updateTimer();
}
