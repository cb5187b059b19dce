#pragma once

#include "export/batch/QVBatchPreset.h"
#include "export/batch/ui/QVSettingsPresetCellView.h"

#include <QLabel>
#include <QScrollArea>
#include <QWidget>

#include <functional>

// One row of a preset list: paints the selection blue and passes it to its cell.
class QVSettingsPresetRowView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 22;
    explicit QVSettingsPresetRowView(QWidget* parent = nullptr);
    QVSettingsPresetCellView* cell() const { return m_cell; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QVSettingsPresetCellView* m_cell = nullptr;
    bool m_selected = false;
};

// A captioned one-column list of presets ("DEFAULT PRESETS", "USER PRESETS")
// with a thin scroller; its tag is the preset type it lists.
class QVSettingsPresetViews : public QWidget {
    Q_OBJECT
public:
    QVSettingsPresetViews(qint64 tag, const QString& caption, QWidget* parent = nullptr);

    qint64 tag() const { return m_tag; }
    // Rebuilds the rows for the presets, marking `selectedRow`.
    void reload(const QList<std::shared_ptr<QVBatchPreset>>& presets, int selectedRow,
                QVSettingsPresetCellViewDelegate* delegate);
    QVSettingsPresetCellView* cellAtRow(int row) const;
    int rowOfCell(const QVSettingsPresetCellView* cell) const;
    int rowCount() const { return int(m_rows.size()); }
    QScrollArea* scrollView() const { return m_scroll; }

signals:
    void rowClicked(qint64 tag, int row);

private:
    qint64 m_tag;
    QLabel* m_caption = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_document = nullptr;
    QList<QVSettingsPresetRowView*> m_rows;
};
