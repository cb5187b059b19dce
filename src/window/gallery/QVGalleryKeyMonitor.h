#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QVGalleryViewController;

// The gallery's key-down monitor: watches the gallery's window and the quick
// preview's (and their scene views, which hold the keyboard focus), never the
// whole application. A key the gallery handles goes no further.
class QVGalleryKeyMonitor : public QObject {
    Q_OBJECT
public:
    explicit QVGalleryKeyMonitor(QVGalleryViewController* gallery);
    ~QVGalleryKeyMonitor() override;

    void watch(QWidget* window);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QVGalleryViewController> m_gallery;
    QList<QPointer<QWidget>> m_watched;
    QList<QPointer<QWidget>> m_targets;
};
