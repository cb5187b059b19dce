/*
 * Shows one preset as a row and lets its name be typed in place. One line edit serves as both
 * label and editor: enterEditing unlocks it and stores a completion, eventFilter watches it for an
 * ending key or the loss of focus, and endEditing locks it again and delivers the text. The
 * waiting completion marks an open naming. The Delete button follows the pointer, and showing or
 * hiding it runs layoutParts, because the title gives up width to it.
 */
#include "export/batch/ui/QVSettingsPresetCellView.h"

#include "export/batch/ui/QVBatchPresetUISamples.h"

#include <QKeyEvent>
#include <QPainter>

namespace {
constexpr int kDeleteWidth = 90;
}

QVSettingsPresetCellView::QVSettingsPresetCellView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    m_titleLabel = new QLineEdit(this);
    m_titleLabel->setFont(QVBatchPresetUISamples::controlFont());
    m_titleLabel->setFrame(false);
    m_titleLabel->setReadOnly(true);
    m_titleLabel->setFocusPolicy(Qt::NoFocus);
    // Presses pass through the name to the cell and on to its row, so a click on the text still
    // counts as a click on the row.
    m_titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_titleLabel->setStyleSheet(QStringLiteral("QLineEdit { color: white; background: transparent; border: none; }"
                                               "QLineEdit[editing=\"true\"] { background: rgb(40,40,40); }"));
    m_titleLabel->installEventFilter(this);
    m_deleteButton = QVBatchPresetUISamples::roundedButtonWithTitle(QVBatchPresetUISamples::localizedUpper("Delete"),
                                                                    Qt::white, QColor(59, 59, 59), this, 11, 8);
    connect(m_deleteButton, &QPushButton::clicked, this, [this] {
        if (m_delegate)
            m_delegate->cellDidDelete(this);
    });
    // An explicit hide also keeps Qt from showing the button together with its parent.
    hideDeleteButton();
}

void QVSettingsPresetCellView::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    m_titleLabel->setText(title);
}

void QVSettingsPresetCellView::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void QVSettingsPresetCellView::showDeleteButton()
{
    const bool naming = m_delegate && m_delegate->currentBatchOptionsMode() == 1;
    // Asked anew on each entry of the pointer, since mode, preset and editing can change between
    // visits. Without a delegate the naming test counts as false.
    if (naming || !m_preset || m_preset->type() != QVBatchPreset::kTypeUser || isEditing()) {
        hideDeleteButton();
        return;
    }
    m_deleteButton->show();
    layoutParts();
}

void QVSettingsPresetCellView::hideDeleteButton()
{
    m_deleteButton->hide();
    layoutParts();
}

void QVSettingsPresetCellView::enterEvent(QEnterEvent*) { showDeleteButton(); }
void QVSettingsPresetCellView::leaveEvent(QEvent*) { hideDeleteButton(); }

void QVSettingsPresetCellView::resizeEvent(QResizeEvent*)
{
    // Laid out again: the button waits for the pointer to enter anew.
    hideDeleteButton();
}

void QVSettingsPresetCellView::layoutParts()
{
    // "|-5-[icon]-5-[title]-5-[button(90)]-16-|", icon 9 high and 1.1 times as wide.
    const int iconWidth = 10;
    const int buttonWidth = m_deleteButton->isVisible() ? kDeleteWidth : 0;
    const int titleX = 5 + iconWidth + 5;
    // At width 200 the title gets 159, or 69 beside the button: it then ends at 89, 5 before the
    // button at 94. The clamp keeps a narrow cell from producing a negative width.
    const int titleWidth = std::max(0, width() - titleX - 5 - buttonWidth - 16);
    m_titleLabel->setGeometry(titleX, height() - 2 - 17, titleWidth, 17);
    m_deleteButton->setGeometry(width() - 16 - kDeleteWidth, (height() - 17) / 2, kDeleteWidth, 17);
}

void QVSettingsPresetCellView::paintEvent(QPaintEvent*)
{
    if (!m_selected)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::white, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    // In a cell 22 high the mark's box starts at y 6.5, so the stroke runs from (5.5, 11) through
    // (8.5, 14.5) to (14.5, 7).
    const QPointF o(5, (height() - 9) / 2.0);
    p.drawPolyline(QPolygonF({o + QPointF(0.5, 4.5), o + QPointF(3.5, 8), o + QPointF(9.5, 0.5)}));
}

void QVSettingsPresetCellView::enterEditing(std::function<void(const QString&)> completion)
{
    // Must not be empty: eventFilter and endEditing act only while a completion is waiting.
    m_titleEditingCompletion = std::move(completion);
    m_titleLabel->setReadOnly(false);
    m_titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_titleLabel->setFocusPolicy(Qt::StrongFocus);
    m_titleLabel->setProperty("editing", true);
    // Qt evaluates property selectors when a widget is polished, so the "editing" background
    // changes only after this pair of calls.
    m_titleLabel->style()->unpolish(m_titleLabel);
    m_titleLabel->style()->polish(m_titleLabel);
    hideDeleteButton();
    m_titleLabel->setFocus(Qt::OtherFocusReason);
    m_titleLabel->selectAll();
}

void QVSettingsPresetCellView::endEditing()
{
    // The member is emptied before the completion runs, so a loss of focus during that call cannot
    // deliver the text twice.
    if (!m_titleEditingCompletion)
        return;
    // The text as typed, empty included; the selector makes it usable.
    auto completion = std::exchange(m_titleEditingCompletion, nullptr);
    m_titleLabel->setReadOnly(true);
    m_titleLabel->setFocusPolicy(Qt::NoFocus);
    m_titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_titleLabel->setProperty("editing", false);
    m_titleLabel->style()->unpolish(m_titleLabel);
    m_titleLabel->style()->polish(m_titleLabel);
    // Runs last, when the line edit is a label again. m_title is untouched, so title() still
    // returns the old name here.
    completion(m_titleLabel->text());
}

bool QVSettingsPresetCellView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_titleLabel && m_titleEditingCompletion) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
                endEditing();
                // Consumed, so Tab does not also move the focus.
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Not consumed: the line edit still needs the event for its own focus handling.
            endEditing();
        }
    }
    return QWidget::eventFilter(watched, event);
}
