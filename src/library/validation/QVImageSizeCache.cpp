/*
 * Keeps one size per path under a mutex; adding a path again overwrites its size.
 */
#include "library/validation/QVImageSizeCache.h"

void QVImageSizeCache::addSize(const QSizeF& size, const QString& imagePath)
{
    std::lock_guard lock(m_mutex);
    m_cache.insert(imagePath, size);
}

std::optional<QSizeF> QVImageSizeCache::imageSizeForImagePath(const QString& imagePath) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_cache.constFind(imagePath);
    if (it == m_cache.constEnd())
        return std::nullopt;
    // Copied while the lock is still held.
    return *it;
}
