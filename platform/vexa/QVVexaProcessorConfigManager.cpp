/*
 * Reads the engine's limits from a JSON file and hands them out as copies under one mutex.
 * loadFromFile builds a complete configuration in a local variable and stores it in one step, so
 * readers see either the old set or the new one, not a mixture.
 */
#include "vexa/QVVexaProcessorConfigManager.h"

#include "foundation/QVLog.h"
#include "vexa/QVVexaService.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// A missing key leaves the field alone silently; a value of another type does so with a warning.
// Clamping comes before the cast because converting an out-of-range double to an integer is
// undefined: 1e12 for MaxImageSide becomes 65500. Fractions are cut off, so 512.9 gives 512.
template <typename T>
void readNumber(const QJsonObject& object, const char* key, T& field, double low, double high)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isDouble())
        field = static_cast<T>(std::clamp(value.toDouble(), low, high));
    else if (!value.isUndefined())
        QVLogWarning("Processor configuration: \"%s\" is not a number, keeping %lld", key, static_cast<long long>(field));
}

} // namespace

QVVexaProcessorConfigManager& QVVexaProcessorConfigManager::shared()
{
    // Never deleted, so it stays usable while other static objects are destroyed at exit.
    static auto* manager = new QVVexaProcessorConfigManager();
    return *manager;
}

bool QVVexaProcessorConfigManager::loadFromFile(const QString& path, QVError* error)
{
    auto fail = [&](int code, const QString& text) {
        QVLogWarning("Processor configuration not loaded, using defaults: %s", qUtf8Printable(text));
        if (error)
            *error = QVError(QStringLiteral("QVVexaErrorDomain"), code, {{QStringLiteral("NSLocalizedDescription"), text}});
        // Replaces values from an earlier successful load as well.
        setConfig(QVVexaProcessorConfig());
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(1, QStringLiteral("cannot read %1").arg(path));
    if (file.size() > 1024 * 1024)
        return fail(2, QStringLiteral("%1 is too large").arg(path));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return fail(3, QStringLiteral("%1 is not a JSON object (%2)").arg(path, parseError.errorString()));

    const QJsonObject object = document.object();
    // Starts from the defaults, not the current values: a key dropped from the file returns to its
    // default on the next load.
    QVVexaProcessorConfig config;
    readNumber(object, "MaxImagePixels", config.maxImagePixels, 1e6, 1e9);
    readNumber(object, "MaxImageSide", config.maxImageSide, 1000, 65'500);
    readNumber(object, "StatisticsSize", config.statisticsSize, 128, 4096);
    readNumber(object, "VipsCacheMaxMemoryMB", config.vipsCacheMaxMemoryMB, 0, 4096);
    readNumber(object, "VipsCacheMaxOperations", config.vipsCacheMaxOperations, 0, 10'000);
    readNumber(object, "VipsCacheMaxFiles", config.vipsCacheMaxFiles, 0, 1000);
    readNumber(object, "RenderThreads", config.renderThreads, 0, 64);
    readNumber(object, "RawMaxMemoryMB", config.rawMaxMemoryMB, 64, 8192);
    readNumber(object, "MaxArchiveEntryBytes", config.maxArchiveEntryBytes, 1024, 8e9);
    readNumber(object, "MaxArchiveTotalBytes", config.maxArchiveTotalBytes, 1024, 32e9);
    readNumber(object, "MaxArchiveEntries", config.maxArchiveEntries, 1, 1e6);
    setConfig(config);
    QVVexaService::applyLimits();
    return true;
}

QVVexaProcessorConfig QVVexaProcessorConfigManager::config() const
{
    std::lock_guard lock(m_mutex);
    return m_config;
}

// Stores the values as given; the bounds are applied only in loadFromFile.
void QVVexaProcessorConfigManager::setConfig(const QVVexaProcessorConfig& config)
{
    std::lock_guard lock(m_mutex);
    m_config = config;
}
