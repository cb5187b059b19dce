/*
 * Keeps one shared setting per photo and tells listeners when its amount changes. Reads and writes
 * by path go through settingForPath, which creates what is missing, while the keyed accessors
 * reach the same map directly, create nothing on a read and post nothing. m_mutex covers the map
 * only; the amount itself is atomic.
 */
#include "library/presets/QVImageSettingsManager.h"

#include "foundation/QVNotificationCenter.h"
#include "foundation/QVStringUtils.h"

QVImageSettingsManager::QVImageSettingsManager(QVNotificationCenter* center)
    : m_center(center ? *center : QVNotificationCenter::defaultCenter())
{
}

QString QVImageSettingsManager::settingKeyForImagePath(const QString& path)
{
    return QVStringMD5(path.toLower());
}

std::shared_ptr<QVImageSetting> QVImageSettingsManager::settingForPath(const QString& path)
{
    const QString key = settingKeyForImagePath(path);
    std::lock_guard lock(m_mutex);
    auto& setting = m_settingsDic[key];
    // For a new key, operator[] has just inserted a null pointer, so it is filled before the lock
    // is released and no other thread can see the gap.
    if (!setting)
        setting = std::make_shared<QVImageSetting>();
    return setting;
}

double QVImageSettingsManager::amountAtImagePath(const QString& path)
{
    return settingForPath(path)->amount();
}

void QVImageSettingsManager::updateAmount(double amount, const QString& path)
{
    // Only a real change is news: every screen that hears it re-blends.
    const auto setting = settingForPath(path);
    if (setting->amount() == amount)
        return;
    setting->setAmount(amount);
    m_center.post(kBoostValueDidChangeNotification, QVariant(amount));
}

void QVImageSettingsManager::applaySettingsAtImagePath(const QString& path, const QStringList& toImages)
{
    const double amount = amountAtImagePath(path);
    for (const QString& other : toImages)
        updateAmount(amount, other);
}

void QVImageSettingsManager::clean()
{
    std::lock_guard lock(m_mutex);
    // Whoever still holds a setting keeps it alive, but changes to it no longer reach the map.
    m_settingsDic.clear();
}

std::shared_ptr<QVImageSetting> QVImageSettingsManager::objectForKeyedSubscript(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    return m_settingsDic.value(key);
}

void QVImageSettingsManager::setObjectForKeyedSubscript(std::shared_ptr<QVImageSetting> setting, const QString& key)
{
    if (key.isEmpty())
        return;
    std::lock_guard lock(m_mutex);
    if (setting)
        m_settingsDic.insert(key, std::move(setting));
    else
        m_settingsDic.remove(key);
}
