/*
 * Builds and paints the controls that the export option sections share, so that they get one look.
 * The factories return new widgets parented to the given widget, with font and colours set but no
 * geometry, which is left to the caller. The pop-up and the check box replace the painting of
 * their Qt base classes entirely, while items, check state and signals stay with Qt. Those two
 * read the style colours at every paint; labels, fields and rounded buttons get theirs fixed in a
 * style sheet when they are made.
 */
#include "export/batch/ui/QVBatchPresetUISamples.h"

#include "services/QVSLocalization.h"
#include "toolkit/theme/QVUIStyle.h"
#include "ui/text/QVFontFactory.h"
#include "ui/text/QVLocalizationFontFactory.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyleOptionButton>

QColor QVBatchPresetUISamples::controlBGColor() { return QVUIStyle::batchSettingsStyle()->controlBGColor; }
QColor QVBatchPresetUISamples::controlTextColor() { return QVUIStyle::batchSettingsStyle()->controlTextColor; }
QColor QVBatchPresetUISamples::labelColor() { return QVUIStyle::batchSettingsStyle()->labelColor; }

QFont QVBatchPresetUISamples::controlFont(double size)
{
    // The lookup can come back empty, and then the localized system font stands in. That one is
    // fetched without a size, so the size has to be set on it here.
    if (auto font = QVLocalizationFontFactory::localizedFont(QStringLiteral("SF Pro Display"), size))
        return *font;
    QFont font = QVLocalizationFontFactory::localizedSystemFont();
    font.setPointSizeF(size);
    return font;
}

QString QVBatchPresetUISamples::localizedUpper(const QString& english)
{
    // Upper-casing comes after the lookup: the key goes in exactly as given, and the text that
    // comes back is what gets capitalised.
    return QVSLocalization::localizedStringForKey(english).toUpper();
}

QVSPopUpButton::QVSPopUpButton(QWidget* parent) : QComboBox(parent)
{
    setFont(QVBatchPresetUISamples::controlFont());
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void QVSPopUpButton::setItems(const QStringList& titles, const QList<qint64>& tags)
{
    // clear() and the first addItem() both move the current index. Without the block, listeners
    // would hear selections that the user did not make.
    const QSignalBlocker block(this);
    clear();
    // A title without a tag of its own gets its position instead: three titles with the tags 5 and
    // 7 end up tagged 5, 7 and 2. Surplus tags are ignored.
    for (qsizetype i = 0; i < titles.size(); ++i)
        addItem(titles[i], i < tags.size() ? QVariant(tags[i]) : QVariant(qint64(i)));
}

int QVSPopUpButton::indexOfTag(qint64 tag) const
{
    // The search runs from the top, so of two items with the same tag the earlier one is found.
    for (int i = 0; i < count(); ++i)
        if (itemData(i).toLongLong() == tag)
            return i;
    return -1;
}

void QVSPopUpButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(QVBatchPresetUISamples::controlBGColor());
    // A radius of half the height turns the ends into half circles. At 130 points wide, cx below
    // comes to 119 and the title gets the space from 8 to 105.
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    // The ears: two small chevrons, 5 points in from the right edge.
    const double cx = r.right() - 5 - 6, cy = r.center().y();
    QPen pen(QVBatchPresetUISamples::controlTextColor(), 1.3);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(cx - 3, cy - 2), QPointF(cx, cy - 5), QPointF(cx + 3, cy - 2)}));
    p.drawPolyline(QPolygonF({QPointF(cx - 3, cy + 2), QPointF(cx, cy + 5), QPointF(cx + 3, cy + 2)}));
    p.setFont(font());
    p.setPen(QVBatchPresetUISamples::controlTextColor());
    // The title centred in the space left of the ears (25 points for them).
    p.drawText(r.adjusted(8, 0, -25, 0), Qt::AlignCenter, currentIndex() >= 0 ? currentText() : QString());
}

QVDisabledButton::QVDisabledButton(const QString& title, QWidget* parent) : QCheckBox(title, parent)
{
    setFont(QVBatchPresetUISamples::controlFont());
    setFocusPolicy(Qt::NoFocus);
}

// While interaction is off, the press is accepted without reaching QCheckBox, so the box never
// goes down or toggles, and the event does not travel on to the parent widget. setChecked() from
// code still works.
void QVDisabledButton::mousePressEvent(QMouseEvent* event)
{
    if (m_interactionEnabled)
        QCheckBox::mousePressEvent(event);
    else
        event->accept();
}

void QVDisabledButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_interactionEnabled)
        QCheckBox::mouseReleaseEvent(event);
    else
        event->accept();
}

// Keys are swallowed the same way, so Space cannot toggle a box whose interaction is off.
void QVDisabledButton::keyPressEvent(QKeyEvent* event)
{
    if (m_interactionEnabled)
        QCheckBox::keyPressEvent(event);
    else
        event->accept();
}

void QVDisabledButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double box = 14;
    // Centred vertically: in a 28-point row the box runs from y 7 to y 21.
    const QRectF boxRect(1, (height() - box) / 2, box, box);
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? QVUIStyle::themeColor() : QVBatchPresetUISamples::controlBGColor());
    p.drawRoundedRect(boxRect, 3, 3);
    if (isChecked()) {
        QPen pen(Qt::white, 1.8);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        // The tick's points are fixed offsets from the box's corner, chosen within its 14 points.
        // They do not scale, so a change of box size needs new offsets.
        p.drawPolyline(QPolygonF({boxRect.topLeft() + QPointF(3.5, 7.5), boxRect.topLeft() + QPointF(6, 10),
                                  boxRect.topLeft() + QPointF(10.5, 4)}));
    }
    p.setPen(QVBatchPresetUISamples::controlTextColor());
    p.setFont(font());
    p.drawText(QRectF(box + 8, 0, width() - box - 8, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

QVSPopUpButton* QVBatchPresetUISamples::createPopupButton(QWidget* parent) { return new QVSPopUpButton(parent); }

QVDisabledButton* QVBatchPresetUISamples::createCheckboxWithTitle(const QString& title, bool interactionEnabled,
                                                                  QWidget* parent)
{
    auto* box = new QVDisabledButton(title, parent);
    // The class starts with interaction off, so a box that should react depends on this call.
    box->setInteractionEnabled(interactionEnabled);
    return box;
}

QLineEdit* QVBatchPresetUISamples::createEditableField(QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setFont(controlFont());
    field->setFrame(false);
    // Insets of 5 on either side, the 2-point border included.
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; border: 2px solid %2;"
                                        " border-radius: 14px; padding: 0 3px; }")
                             .arg(controlTextColor().name(), controlBGColor().name()));
    return field;
}

QLabel* QVBatchPresetUISamples::createNonEditableField(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFont(controlFont());
    label->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(controlTextColor().name()));
    return label;
}

QLabel* QVBatchPresetUISamples::createTitleLabelWithTitle(const QString& title, const QColor& textColor, QWidget* parent)
{
    auto* label = new QLabel(title, parent);
    label->setFont(controlFont());
    label->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(textColor.name()));
    return label;
}

QPushButton* QVBatchPresetUISamples::roundedButtonWithTitle(const QString& title, const QColor& textColor,
                                                            const QColor& bgColor, QWidget* parent, double fontSize,
                                                            int cornerRadius)
{
    auto* button = new QPushButton(title, parent);
    button->setFont(controlFont(fontSize));
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    // Each arg() call fills the lowest markers still open, so the order of the calls decides which
    // value lands where. darker(130) divides the brightness by 1.3: a 59,59,59 grey drops to about
    // 45 while pressed.
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: %3px; }"
                                         "QPushButton:pressed { background: %4; }")
                              .arg(textColor.name(), bgColor.name())
                              .arg(cornerRadius)
                              .arg(bgColor.darker(130).name()));
    return button;
}
