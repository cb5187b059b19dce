/*
 * Mirrors four switches of the user defaults in atomics, so reads touch neither the store nor a
 * lock, while a changed value is written through and synced at once. Export qualities skip the
 * mirror and go to the defaults on each call. The session ID and the processors sit behind one
 * mutex. The processor map and its order list must hold the same paths, so the methods that change
 * one change the other under the same lock.
 */
#include "core/QVAppSettings.h"

#include "foundation/QVLog.h"
#include "foundation/QVUserDefaults.h"
#include "services/QVSPluginModeManager.h"
#include "services/QVServiceAdditions.h"
#include "vexa/QVImageProcessorProtocol.h"

#include <algorithm>
#include <cmath>

QVAppSettings::QVAppSettings(QVUserDefaults* defaults, PluginModeProbe pluginMode)
    : m_defaults(defaults ? *defaults : QVUserDefaults::standard())
    , m_pluginMode(std::move(pluginMode))
{
    // The ID is kept without hyphens and in lower case: "A1B2-C3" becomes "a1b2c3". It is not
    // stored, so it lasts only as long as this object unless setSessionID replaces it.
    m_sessionID = QVUUIDString().remove(QLatin1Char('-')).toLower();
    // The fields are filled directly, not through setToggle, so construction reads the defaults
    // without writing to them.
    m_colorTemperature = boolForKey(kAutoColorTemperatureKey);
    m_lensCorrection = boolForKey(kLensCorrectionKey);
    m_faceEnhancer = boolForKey(kFaceEnhancerKey);
    m_eyesEnlarge = boolForKey(kEyesEnlargeKey);
}

QVAppSettings::~QVAppSettings() = default;

void QVAppSettings::setToggle(std::atomic<bool>& field, bool value, const QString& key)
{
    // An unchanged value is neither saved nor synced, so a key that was absent stays absent and
    // saveDefaultBoolIfAbsent can still fill it. The check and the store are separate steps, which
    // relies on a single writing thread.
    if (field.load() == value)
        return;
    field = value;
    saveBool(value, key);
}

void QVAppSettings::setAutoLensCorrectionEnabled(bool enabled) { setToggle(m_lensCorrection, enabled, kLensCorrectionKey); }
void QVAppSettings::setAutoColorTemperatureEnabled(bool enabled) { setToggle(m_colorTemperature, enabled, kAutoColorTemperatureKey); }
void QVAppSettings::setFaceEnhancerEnabled(bool enabled) { setToggle(m_faceEnhancer, enabled, kFaceEnhancerKey); }
void QVAppSettings::setEyesEnlargeEnabled(bool enabled) { setToggle(m_eyesEnlarge, enabled, kEyesEnlargeKey); }

void QVAppSettings::saveDefaultLensCorrectionEnabledIfNeeded(bool enabled)
{
    // The field follows only when the default was really written; otherwise a choice already
    // stored would be overridden for this run.
    if (saveDefaultBoolIfAbsent(enabled, kLensCorrectionKey))
        m_lensCorrection = enabled;
}

void QVAppSettings::saveDefaultColorTemperatureEnabledIfNeeded(bool enabled)
{
    if (saveDefaultBoolIfAbsent(enabled, kAutoColorTemperatureKey))
        m_colorTemperature = enabled;
}

QString QVAppSettings::sessionID() const
{
    std::lock_guard lock(m_mutex);
    return m_sessionID;
}

void QVAppSettings::setSessionID(const QString& sessionID)
{
    std::lock_guard lock(m_mutex);
    m_sessionID = sessionID;
}

bool QVAppSettings::isPluginMode() const
{
    // The answer is asked for on each call, not cached. An empty probe falls through to the shared
    // manager.
    return m_pluginMode ? m_pluginMode() : QVSPluginModeManager::sharedManager().isPluginMode();
}

std::optional<double> QVAppSettings::exportCompressionQualityForImageType(const QString& typeIdentifier) const
{
    // The type identifier itself is the defaults key, with no prefix, so it must not collide with
    // another setting's key.
    const QVariant value = m_defaults.objectForKey(typeIdentifier);
    bool ok = false;
    const double quality = value.toDouble(&ok);
    // NaN needs its own test because its comparisons are false and clamp would hand it back
    // unchanged. A stored 0.05 is returned as 0.2, and 1.7 as 1.0.
    if (!value.isValid() || !ok || std::isnan(quality))
        return std::nullopt;
    return std::clamp(quality, kMinExportQuality, kMaxExportQuality);
}

void QVAppSettings::saveExportImageCompressionQuality(double quality, const QString& typeIdentifier)
{
    if (typeIdentifier.isEmpty() || std::isnan(quality)) {
        QVLogWarning("export quality refused for type \"%s\"", qPrintable(typeIdentifier));
        return;
    }
    m_defaults.setDouble(std::clamp(quality, kMinExportQuality, kMaxExportQuality), typeIdentifier);
    m_defaults.sync();
}

QVAppSettings::ProcessorRef QVAppSettings::imageProcessorForPath(const QString& path) const
{
    if (path.isEmpty())
        return nullptr;
    std::lock_guard lock(m_mutex);
    return m_processors.value(path);
}

void QVAppSettings::setImageProcessor(const ProcessorRef& processor, const QString& path)
{
    if (!processor || path.isEmpty())
        return;
    ProcessorRef evicted; // released after the lock
    {
        std::lock_guard lock(m_mutex);
        // Removing before appending makes a path that is set again the newest and keeps it in the
        // list once. With a to h kept, setting a again leaves b as the oldest, so a new i evicts
        // b.
        m_processorOrder.removeOne(path);
        m_processorOrder.append(path);
        m_processors.insert(path, processor);
        // One call adds at most one path, so dropping one entry is enough to return to the limit.
        if (m_processorOrder.size() > kMaxKeptProcessors)
            evicted = m_processors.take(m_processorOrder.takeFirst());
    }
}

void QVAppSettings::removeImageProcessorForPath(const QString& path)
{
    // Declared outside the locked block so that, if this is the last reference, the processor is
    // destroyed after the mutex is free. An unknown path leaves it null and changes nothing.
    ProcessorRef removed;
    {
        std::lock_guard lock(m_mutex);
        m_processorOrder.removeOne(path);
        removed = m_processors.take(path);
    }
}

void QVAppSettings::cleanImageProcessors()
{
    QHash<QString, ProcessorRef> kept;
    {
        std::lock_guard lock(m_mutex);
        // The map is emptied under the lock and the processors are called after it. The mutex is
        // not recursive, so a processor that called back into these settings would otherwise
        // deadlock.
        kept.swap(m_processors);
        m_processorOrder.clear();
    }
    for (const ProcessorRef& processor : std::as_const(kept)) {
        // No null check is needed here, since both ways into the map reject null processors.
        processor->cancelImageProcessingOperations();
        processor->cleanMemory();
        processor->clearMemory();
        processor->clearVexaCache();
    }
}

QHash<QString, QVAppSettings::ProcessorRef> QVAppSettings::processors() const
{
    std::lock_guard lock(m_mutex);
    // The caller gets a copy of the map that later changes do not touch, but its pointers share
    // the same processors.
    return m_processors;
}

void QVAppSettings::setProcessors(const QHash<QString, ProcessorRef>& processors)
{
    // Declared before the lock, so it is destroyed after it: the old processors are released once
    // the mutex is free.
    QHash<QString, ProcessorRef> old;
    std::lock_guard lock(m_mutex);
    old.swap(m_processors);
    m_processorOrder.clear();
    for (auto it = processors.begin(); it != processors.end(); ++it) {
        if (!it.value() || it.key().isEmpty())
            continue;
        m_processors.insert(it.key(), it.value());
        m_processorOrder.append(it.key());
    }
    // QHash has no defined order, so with more than eight entries it is arbitrary which ones are
    // dropped. The caller's map still holds them, so nothing is destroyed under the lock.
    while (m_processorOrder.size() > kMaxKeptProcessors)
        m_processors.remove(m_processorOrder.takeFirst());
}

void QVAppSettings::saveBool(bool value, const QString& key)
{
    m_defaults.setBool(value, key);
    m_defaults.sync();
}

bool QVAppSettings::boolForKey(const QString& key) const { return m_defaults.boolForKey(key); }

bool QVAppSettings::saveDefaultBoolIfAbsent(bool value, const QString& key)
{
    if (m_defaults.hasKey(key))
        return false;
    saveBool(value, key);
    return true;
}
