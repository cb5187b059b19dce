/*
 * Passes a chunk to the gallery and finishes on whichever comes first: a vanished gallery, its
 * callback or the timeout.
 */
#include "library/validation/QVReloadOperation.h"

#include "foundation/QVLog.h"
#include "library/validation/QVGalleryReloading.h"

QVReloadOperation::QVReloadOperation(std::weak_ptr<QVGalleryReloading> gallery, QVClock& clock,
                                     QVClock::Duration timeout)
    : m_gallery(std::move(gallery)), m_clock(clock), m_timeout(timeout)
{
}

QVReloadOperation::~QVReloadOperation()
{
    m_timer.cancel();
}

void QVReloadOperation::main()
{
    const std::shared_ptr<QVGalleryReloading> gallery = m_gallery.lock();
    if (!gallery) {
        completeOnce();
        return;
    }
    // Held weakly so that a pending timer or callback does not keep the operation alive; a late
    // call then does nothing.
    const std::weak_ptr<QVAsyncOperation> weakSelf = weak_from_this();
    auto completeSelf = [weakSelf] {
        if (const auto self = std::static_pointer_cast<QVReloadOperation>(weakSelf.lock()))
            self->completeOnce();
    };
    {
        std::lock_guard lock(m_mutex);
        m_timer = m_clock.schedule(m_timeout, [completeSelf, count = m_paths.size()] {
            QVLogWarning("Gallery did not reload %lld validated items in time; validation goes on", qint64(count));
            completeSelf();
        });
    }
    // Called with the mutex released, since a callback made from inside reloadItems locks it again
    // in completeOnce.
    gallery->reloadItems(m_paths, [completeSelf](bool) { completeSelf(); });
}

void QVReloadOperation::completeOnce()
{
    // The first caller reads false and goes on; a later one reads true and leaves, so complete()
    // runs once.
    if (m_done.exchange(true))
        return;
    {
        std::lock_guard lock(m_mutex);
        m_timer.cancel();
    }
    complete();
}
