#pragma once

#include "foundation/QVClock.h"
#include "foundation/QVDelayedCall.h"
#include "toolkit/text/QVLabel.h"
#include "toolkit/views/QVView.h"

#include <QObject>

#include <memory>

// The credits table of the about window: contact roles in one column (the
// column titled "roles"), the entries of each role in the other, inside a
// clipping view that can run the rows past in a loop. Rows are never selected.
//
// Scrolling is expressed as the clip's bounds origin y (the table sits at
// -originY inside the clip). Automatic scrolling starts the rows below the
// visible area and animates to the last row's middle, so that a whole pass
// takes about ten seconds; a scroll-wheel event anywhere in the application
// pauses it, and it resumes one second after the last scroll movement.
// Main thread only.
class QVAboutCreditsView : public QVView {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 20;
    static constexpr double kColumnGap = 4;
    static constexpr const char* kRolesColumn = "roles";
    static constexpr const char* kNamesColumn = "names";

    explicit QVAboutCreditsView(QVClock& clock);
    ~QVAboutCreditsView() override;
    void initialize() override;
    void layout() override;

    // role titles in order, and each role's entries.
    void setCredits(const QStringList& roles, const QMap<QString, QStringList>& names);
    const QStringList& roles() const { return m_roles; }
    const QMap<QString, QStringList>& names() const { return m_names; }

    // The table's data source.
    int namesCount() const;
    int numberOfRows() const { return namesCount(); }
    // The role title on the first row of each role, "" on its other rows.
    QString titleForIndex(int row) const;
    // The entries of all roles read one after another in role order.
    QString nameForIndes(int row) const;
    QString textForColumn(const QString& columnTitle, int row) const;
    bool shouldSelectRow(int) const { return false; }

    QVView* clipView() const { return m_clip; }
    QVView* tableView() const { return m_table; }
    double clipHeight() const;
    double tableHeight() const { return namesCount() * kRowHeight; }
    QRectF rectOfRow(int row) const { return QRectF(0, row * kRowHeight, m_table->frame().width(), kRowHeight); }
    // As shown now, animations included.
    double boundsOriginY() const;
    void setBoundsOriginY(double y);

    // target y = max(0, r.y + (r.height − H) / 2 + H) for the last row r and
    // clip height H; duration (target − y0) × 10 / (T + H) for table height T.
    static double scrollTarget(const QRectF& lastRow, double clipHeight);
    static double scrollDuration(double target, double fromY, double tableHeight, double clipHeight);

    bool autoScrolEnabled() const { return m_autoScrolEnabled; }
    bool isManualScrollTimerPending() const { return m_resume.isPending(); }
    // Watches the application's scroll-wheel events from now on, until
    // stopWatchingScroll() or the view's end.
    void setupChangeScroll();
    void stopWatchingScroll();
    bool isWatchingScroll() const { return m_monitor != nullptr; }
    // Starts the loop from below the visible area.
    void cofigAutomaticScroll();
    void animateTableView();
    void beginManualScroll();
    void updateTimer();
    void endManualScroll();
    // A bounds change while the user scrolls (wheel over the credits).
    void scrollBy(double dy);

protected:
    // The wheel over the credits scrolls them.
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;

private:
    class WheelMonitor;
    QVLabel* makeCell(const QString& text, bool role);
    void rebuildRows();

    QVClock& m_clock;
    QStringList m_roles;
    QMap<QString, QStringList> m_names;
    QVView* m_clip = nullptr;
    QVView* m_table = nullptr;
    bool m_autoScrolEnabled = false;
    QVDelayedCall m_resume{m_clock};
    std::unique_ptr<WheelMonitor> m_monitor;
};
