#pragma once

#include <QColor>
#include <QScrollBar>

// The scroller base: a thin rounded knob in a slot, drawn by us.
class QVAbstractScroller : public QScrollBar {
    Q_OBJECT
public:
    explicit QVAbstractScroller(Qt::Orientation orientation = Qt::Vertical, QWidget* parent = nullptr);
    virtual double defaultScrollerWidth() const { return 12; }
    // Only the exact scroller classes take overlay scrolling; subclasses do not.
    virtual bool isCompatibleWithOverlayScrollers() const { return false; }

    void setCornerRadius(double r) { m_cornerRadius = r, update(); }
    void setKnobColor(const QColor& c) { m_knobColor = c, update(); }
    void setScrollerWidth(double w);
    void setKnobSlotWidth(double w) { m_slotWidth = w, update(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_cornerRadius = 3;
    QColor m_knobColor = QColor(255, 255, 255, 128);
    double m_slotWidth = 6;
};

// Gallery and batch preset tables.
class QVVantorelScroller : public QVAbstractScroller {
    Q_OBJECT
public:
    using QVAbstractScroller::QVAbstractScroller;
    bool isCompatibleWithOverlayScrollers() const override;
};

// The styles panel.
class QVStylesScroller : public QVAbstractScroller {
    Q_OBJECT
public:
    using QVAbstractScroller::QVAbstractScroller;
    double defaultScrollerWidth() const override { return 5; }
    bool isCompatibleWithOverlayScrollers() const override;
};

struct QVIndexPath {
    qint64 item = 0;
    qint64 section = 0;
    bool operator==(const QVIndexPath&) const = default;
};

// The platform's "not found" location.
constexpr quint64 QVNotFound = std::numeric_limits<qint64>::max();

// One index path per item of the range, in order; empty for the not-found location.
QList<QVIndexPath> QVIndexPathsFromRange(quint64 location, quint64 length, qint64 section);
