/*
 * Builds a captioned, scrolling list of presets out of one row widget per preset. reload throws
 * the old rows away, makes new ones and lays everything out by hand. A left press travels from the
 * cell to its row, which emits clicked, and the list turns that into rowClicked with its tag and
 * the row's index. The click itself marks nothing: the marked row is the one passed to reload.
 */
#include "export/batch/ui/QVSettingsPresetTableView.h"

#include "export/batch/ui/QVBatchPresetUISamples.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

QVSettingsPresetRowView::QVSettingsPresetRowView(QWidget* parent) : QWidget(parent)
{
    m_cell = new QVSettingsPresetCellView(this);
    // Presses the cell does not handle must reach the row, which is where clicked is emitted.
    m_cell->setAttribute(Qt::WA_NoMousePropagation, false);
}

void QVSettingsPresetRowView::setSelected(bool selected)
{
    // Row and cell each keep the flag: the row paints the blue background, the cell the check
    // mark.
    m_selected = selected;
    m_cell->setSelected(selected);
    update();
}

void QVSettingsPresetRowView::paintEvent(QPaintEvent*)
{
    if (!m_selected)
        return;
    QPainter p(this);
    p.fillRect(rect(), QColor(32, 132, 241));
}

void QVSettingsPresetRowView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

void QVSettingsPresetRowView::resizeEvent(QResizeEvent*) { m_cell->setGeometry(rect()); }

QVSettingsPresetViews::QVSettingsPresetViews(qint64 tag, const QString& caption, QWidget* parent)
    : QWidget(parent), m_tag(tag)
{
    m_caption = new QLabel(caption, this);
    m_caption->setFont(QVBatchPresetUISamples::controlFont(10));
    m_caption->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(QVBatchPresetUISamples::labelColor().name()));
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
        "QScrollBar:vertical { width: 4px; background: transparent; margin: 0; }"
        "QScrollBar::handle:vertical { background: rgb(57,62,68); border-radius: 2px; min-height: 20px; }"
        "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"));
    // Made without a parent because setWidget hands it to the scroll area, which then owns it.
    m_document = new QWidget;
    m_document->setAttribute(Qt::WA_TranslucentBackground);
    m_scroll->setWidget(m_document);
}

void QVSettingsPresetViews::reload(const QList<std::shared_ptr<QVBatchPreset>>& presets, int selectedRow,
                                   QVSettingsPresetCellViewDelegate* delegate)
{
    // A row may be delivering the click that led here.
    for (auto* old : m_rows) {
        // deleteLater waits for the event loop, so the old rows are hidden now or they would show
        // among the new ones.
        old->hide();
        old->deleteLater();
    }
    m_rows.clear();
    for (qsizetype i = 0; i < presets.size(); ++i) {
        auto* row = new QVSettingsPresetRowView(m_document);
        row->cell()->setBatchPreset(presets[i]);
        row->cell()->setTitle(presets[i]->name());
        row->cell()->setDelegate(delegate);
        // An index outside the list, such as -1, leaves every row unmarked.
        row->setSelected(i == selectedRow);
        // The width of 200 is provisional; the loop at the end sets the real one.
        row->setGeometry(0, int(i) * QVSettingsPresetRowView::kRowHeight, 200, QVSettingsPresetRowView::kRowHeight);
        connect(row, &QVSettingsPresetRowView::clicked, this, [this, row] {
            // Looked up at the time of the click: a replaced row still awaiting deletion gives -1
            // and is ignored.
            const int r = int(m_rows.indexOf(row));
            if (r >= 0)
                emit rowClicked(m_tag, r);
        });
        row->show();
        m_rows << row;
    }
    // The scroll area resizes the document to its viewport, and this minimum is what makes it
    // scroll: ten rows need 220.
    m_document->setMinimumHeight(int(m_rows.size()) * QVSettingsPresetRowView::kRowHeight);
    // "|-20-[title]-0-|", "V:|-0-[title(20)]-4-[scroll]-0-|"
    m_caption->setGeometry(20, 0, width() - 20, 20);
    m_scroll->setGeometry(0, 24, width(), height() - 24);
    // Sizes are taken from the list as it is now, so it needs its geometry before reload is
    // called.
    const int docWidth = width();
    for (auto* row : m_rows)
        row->setGeometry(0, row->y(), docWidth, QVSettingsPresetRowView::kRowHeight);
}

QVSettingsPresetCellView* QVSettingsPresetViews::cellAtRow(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row]->cell() : nullptr;
}

// Gives -1 for a cell that is not in the current rows, including one from before the last reload.
int QVSettingsPresetViews::rowOfCell(const QVSettingsPresetCellView* cell) const
{
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        if (m_rows[i]->cell() == cell)
            return int(i);
    return -1;
}
