#pragma once

#include <QHash>
#include <QSizeF>
#include <QString>

#include <mutex>
#include <optional>

// Pixel sizes of validated photos, filled by validation and read by the
// gallery layout. Entries are never removed. Thread-safe.
class QVImageSizeCache {
public:
    void addSize(const QSizeF& size, const QString& imagePath);
    std::optional<QSizeF> imageSizeForImagePath(const QString& imagePath) const;

private:
    mutable std::mutex m_mutex;
    QHash<QString, QSizeF> m_cache;
};
