#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>

class QVNotificationCenter;

// The boost amount of one photo, 0..1 (1: the processed image alone).
class QVImageSetting {
public:
    double amount() const { return m_amount.load(); }
    void setAmount(double amount) { m_amount.store(amount); }

private:
    std::atomic<double> m_amount{1.0};
};

// Boost amounts per photo for this run, keyed by the MD5 of the lower-cased
// path (two spellings differing only in case share one amount), and the two
// usage counters. Nothing is kept on disk.
//
// Thread-safe: the map is behind one lock (the main thread and the blending
// queue both use it); the notification is posted on the writer's thread with
// no lock held.
class QVImageSettingsManager {
public:
    static inline const QString kBoostValueDidChangeNotification = QStringLiteral("QVBoostValueDidChang");

    // center: where the change is announced (null: the default centre).
    explicit QVImageSettingsManager(QVNotificationCenter* center = nullptr);

    static QString settingKeyForImagePath(const QString& path);

    // A path never seen gets a setting of 1.0, stored; nothing is posted.
    double amountAtImagePath(const QString& path);
    // Posts "QVBoostValueDidChang" with the amount, also when unchanged.
    void updateAmount(double amount, const QString& path);
    // Copies the path's amount to each path of the list, one post per path.
    void applaySettingsAtImagePath(const QString& path, const QStringList& toImages);
    // Every amount reads 1.0 again; the counters stay.
    void clean();

    std::shared_ptr<QVImageSetting> objectForKeyedSubscript(const QString& key) const;
    // A null setting removes the key.
    void setObjectForKeyedSubscript(std::shared_ptr<QVImageSetting> setting, const QString& key);

    quint64 imageLoadsCount() const { return m_imageLoadsCount.load(); }
    void setImageLoadsCount(quint64 count) { m_imageLoadsCount.store(count); }
    quint64 imageExportsCount() const { return m_imageExportsCount.load(); }
    void setImageExportsCount(quint64 count) { m_imageExportsCount.store(count); }

private:
    std::shared_ptr<QVImageSetting> settingForPath(const QString& path);

    QVNotificationCenter& m_center;
    mutable std::mutex m_mutex;
    QHash<QString, std::shared_ptr<QVImageSetting>> m_settingsDic;
    std::atomic<quint64> m_imageLoadsCount{0};
    std::atomic<quint64> m_imageExportsCount{0};
};
