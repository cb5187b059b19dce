/*
 * Maps names to builder functions behind one mutex, with a single instance for the process.
 * Lookups hold the lock only to read the map.
 */
#include "foundation/QVInterfaceRegistry.h"

#include <algorithm>

QVInterfaceRegistry& QVInterfaceRegistry::shared()
{
    // Created on first use, so static registration objects can call it in any order, and never
    // deleted, so it outlasts static destructors.
    static auto* registry = new QVInterfaceRegistry();
    return *registry;
}

void QVInterfaceRegistry::registerInterface(const QString& name, Builder builder)
{
    std::lock_guard lock(m_mutex);
    m_builders[name] = std::move(builder);
}

bool QVInterfaceRegistry::containsInterface(const QString& name) const
{
    std::lock_guard lock(m_mutex);
    return m_builders.count(name) != 0;
}

QObject* QVInterfaceRegistry::build(const QString& name) const
{
    Builder builder;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_builders.find(name);
        if (it == m_builders.end() || !it->second)
            return nullptr;
        // A copy, so replacing the entry meanwhile cannot destroy the builder while it runs.
        builder = it->second;
    }
    // Builders run outside the lock: they may look up other interfaces.
    return builder();
}

QStringList QVInterfaceRegistry::names() const
{
    std::lock_guard lock(m_mutex);
    QStringList result;
    for (const auto& entry : m_builders)
        result.append(entry.first);
    std::sort(result.begin(), result.end());
    return result;
}
