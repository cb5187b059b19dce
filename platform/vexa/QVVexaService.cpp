/*
 * Runs libvips start-up through a call_once and copies the configured cache limits into it.
 * Start-up and applyLimits() share applyConfiguredLimits(), so a configuration loaded later
 * replaces the limits set at start. The resource path is separate state, a function-local static
 * reached through storedPath() and guarded by pathMutex().
 */
#include "vexa/QVVexaService.h"

#include "foundation/QVLog.h"
#include "vexa/QVVexaProcessorConfigManager.h"

#include <vips/vips8>

#include <mutex>

namespace {

std::mutex& pathMutex()
{
    static std::mutex mutex;
    return mutex;
}

QString& storedPath()
{
    static QString path;
    return path;
}

void applyConfiguredLimits();

} // namespace

void QVVexaService::ensureInitialised()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // A failed start returns normally, so call_once counts it as done and later calls do not
        // try again.
        if (VIPS_INIT("vantorel")) {
            QVLogError("libvips failed to start: %s", vips_error_buffer());
            vips_error_clear();
            return;
        }
        // Loaders built on large outside libraries (ImageMagick, PDF, Matlab, ...)
        // are not for files from anywhere.
        vips_block_untrusted_set(TRUE);
        applyConfiguredLimits();
    });
}

void QVVexaService::applyLimits()
{
    ensureInitialised();
    applyConfiguredLimits();
}

namespace {

void applyConfiguredLimits()
{
    const QVVexaProcessorConfig config = QVVexaProcessorConfigManager::shared().config();
    vips_cache_set_max_mem(static_cast<size_t>(config.vipsCacheMaxMemoryMB) * 1024 * 1024);
    vips_cache_set_max(config.vipsCacheMaxOperations);
    vips_cache_set_max_files(config.vipsCacheMaxFiles);
}

} // namespace

void QVVexaService::vexaInitWithResourcePath(const QString& resourcePath)
{
    {
        // The block ends the lock before ensureInitialised(), so readers of the path do not wait
        // for libvips to start.
        std::lock_guard lock(pathMutex());
        storedPath() = resourcePath;
    }
    ensureInitialised();
    QVLogDebug("Image engine ready, resources at %s", qUtf8Printable(resourcePath));
}

QString QVVexaService::resourcePath()
{
    std::lock_guard lock(pathMutex());
    return storedPath();
}
