#pragma once

#include "foundation/QVAsyncOperation.h"
#include "foundation/QVCancellable.h"
#include "foundation/QVClock.h"

#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>

class QVGalleryReloading;

// Hands one checked chunk to the gallery and holds the validation queue
// until the gallery has reloaded it, so that the next chunk's checks and the
// chunk's loads wait for it. A gallery that has gone away completes it at
// once; a gallery that never calls back completes it after `timeout`, so a
// lost callback cannot stall validation (and every load waiting on it).
class QVReloadOperation : public QVAsyncOperation {
public:
    QVReloadOperation(std::weak_ptr<QVGalleryReloading> gallery, QVClock& clock, QVClock::Duration timeout);
    ~QVReloadOperation() override;

    // Filled before the operation is queued.
    QStringList& paths() { return m_paths; }
    const QStringList& paths() const { return m_paths; }

protected:
    void main() override;

private:
    void completeOnce();

    QStringList m_paths;
    std::weak_ptr<QVGalleryReloading> m_gallery;
    QVClock& m_clock;
    const QVClock::Duration m_timeout;
    std::atomic<bool> m_done{false};
    std::mutex m_mutex;
    QVCancellable m_timer;
};
