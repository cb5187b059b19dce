/*
 * Filters the key presses of each watched window and, for a QVWindow, of its graphics view too,
 * and hands them to the gallery with the window they came from. The gallery's answer is the
 * filter's result, so true ends the key there.
 */
#include "window/gallery/QVGalleryKeyMonitor.h"

#include "ui/window/QVWindow.h"
#include "window/gallery/QVGalleryViewController.h"

#include <QKeyEvent>

QVGalleryKeyMonitor::QVGalleryKeyMonitor(QVGalleryViewController* gallery) : m_gallery(gallery) {}

QVGalleryKeyMonitor::~QVGalleryKeyMonitor()
{
    // Widgets are held weakly, so those deleted before the monitor are skipped.
    for (const QPointer<QWidget>& target : std::as_const(m_targets))
        if (target)
            target->removeEventFilter(this);
}

void QVGalleryKeyMonitor::watch(QWidget* window)
{
    if (!window || m_watched.contains(window))
        return;
    QList<QWidget*> targets{window};
    if (auto* vantorelWindow = qobject_cast<QVWindow*>(window))
        targets.append(vantorelWindow->graphicsView());
    for (QWidget* target : targets) {
        target->installEventFilter(this);
        m_targets.append(target);
    }
    m_watched.append(window);
}

bool QVGalleryKeyMonitor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !m_gallery)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    return m_gallery->filterKeyDownEvent(static_cast<QKeyEvent*>(event), widget ? widget->window() : nullptr);
}
