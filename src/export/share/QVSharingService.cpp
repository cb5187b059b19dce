/*
 * Looks up sharing services by name in one process-wide registry. The desktop registry is built on
 * the first shared() call unless setShared has installed another, and both work on the same
 * mutex-guarded state.
 */
#include "export/share/QVSharingService.h"

#include "export/QVExportType.h"
#include "export/share/QVMailSharingService.h"

#include <QHash>

#include <mutex>

namespace {
class QVDesktopSharingRegistry final : public QVSharingServiceRegistry {
public:
    QVDesktopSharingRegistry()
    {
        m_services.insert(kQVSharingServiceNameComposeEmail, std::make_shared<QVMailSharingService>());
        for (const QString& name : {kQVSharingServiceNamePostImageOnFlickr, kQVSharingServiceNamePostOnFacebook,
                                    kQVSharingServiceNamePostOnTwitter})
            m_services.insert(name, std::make_shared<QVUnavailableSharingService>(name));
    }
    // QHash::value yields a null pointer for a name that was not inserted.
    std::shared_ptr<QVSharingService> serviceNamed(const QString& name) const override { return m_services.value(name); }

private:
    QHash<QString, std::shared_ptr<QVSharingService>> m_services;
};

struct RegistryState {
    std::mutex mutex;
    std::shared_ptr<QVSharingServiceRegistry> registry;
};
RegistryState& state()
{
    static auto* s = new RegistryState;
    return *s;
}
} // namespace

QVSharingServiceRegistry& QVSharingServiceRegistry::shared()
{
    RegistryState& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.registry)
        s.registry = std::make_shared<QVDesktopSharingRegistry>();
    // The reference outlives the lock but not the registry: setShared may destroy the object it
    // refers to.
    return *s.registry;
}

void QVSharingServiceRegistry::setShared(std::shared_ptr<QVSharingServiceRegistry> registry)
{
    RegistryState& s = state();
    std::lock_guard lock(s.mutex);
    // Passing null makes the next shared() build the desktop registry again.
    s.registry = std::move(registry);
}
