#pragma once

#include <QObject>
#include <QPointer>

#include "window/gallery/QVPreviewCollectionViewCell.h"

class QVGallerySlide;

class QVGallaryItemDelegate {
public:
    virtual ~QVGallaryItemDelegate() = default;
    virtual void doubleClickGallaryItem(QVGallerySlide* item) = 0;
};

// One item of the gallery grid. The grid owns it and its cell view and
// reuses both for other photos; holders keep it weakly (QPointer).
class QVGallerySlide : public QObject {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("QVGallerySlide");

    explicit QVGallerySlide(QVPreviewCollectionViewCell* view, QObject* parent = nullptr);
    ~QVGallerySlide() override;

    QVPreviewCollectionViewCell* cell() const { return m_cell; }
    QVGallaryItemDelegate* delegate() const { return m_delegate; }
    void setDelegate(QVGallaryItemDelegate* delegate) { m_delegate = delegate; }

    // The item the slide shows now; -1 while it waits for reuse.
    qint64 representedItem() const { return m_item; }
    void setRepresentedItem(qint64 item) { m_item = item; }

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    qint64 highlightState() const { return m_highlightState; }
    void setHighlightState(qint64 state);

    // After the grid's own handling of the press (selection).
    void mouseDown(int clickCount);

private:
    QPointer<QVPreviewCollectionViewCell> m_cell;
    QVGallaryItemDelegate* m_delegate = nullptr;
    qint64 m_item = -1;
    bool m_selected = false;
    qint64 m_highlightState = 0;
};
