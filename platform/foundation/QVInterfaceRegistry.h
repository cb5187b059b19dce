#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <unordered_map>

class QObject;

// Interfaces are built in code and registered by name; "the bundle has an
// interface file named X" is a lookup here. Builders are registered once at
// start-up (usually from static registration objects); safe on any thread.
class QVInterfaceRegistry {
public:
    using Builder = std::function<QObject*()>;

    static QVInterfaceRegistry& shared();

    // Replaces a builder registered earlier under the same name.
    void registerInterface(const QString& name, Builder builder);
    bool containsInterface(const QString& name) const;
    // A new object from the builder, or nullptr when none is registered.
    QObject* build(const QString& name) const;
    QStringList names() const;

private:
    mutable std::mutex m_mutex;
    std::unordered_map<QString, Builder> m_builders;
};
