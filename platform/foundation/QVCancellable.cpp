/*
 * Allocates the shared flag in make() alone, so cancel() and isCancelled() test the pointer before
 * they touch it.
 */
#include "foundation/QVCancellable.h"

QVCancellable QVCancellable::make()
{
    QVCancellable handle;
    handle.m_cancelled = std::make_shared<std::atomic<bool>>(false);
    return handle;
}

void QVCancellable::cancel() const
{
    if (m_cancelled)
        m_cancelled->store(true);
}

bool QVCancellable::isCancelled() const { return m_cancelled && m_cancelled->load(); }
