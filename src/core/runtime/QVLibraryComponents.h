#pragma once

#include "library/interfaces/QVAppManagers.h"
#include "library/presets/QVImageSettingsManager.h"
#include "library/tasks/QVProcessingManager.h"

#include <utility>

// The library's managers as the facade holds them. The library classes do not
// know the facade's component interfaces; these holders give them a name and,
// where the core calls them, forward the calls.

// Owns one library object the core only hands out.
template <class T>
class QVComponentHolder : public QVAppComponent {
public:
    template <class... Args>
    explicit QVComponentHolder(QString name, Args&&... args)
        : m_name(std::move(name)), m_object(std::forward<Args>(args)...)
    {
    }
    QString componentName() const override { return m_name; }
    T& object() { return m_object; }

private:
    QString m_name;
    T m_object;
};

// The library object behind one of the facade's accessors (QVApp::imageValidation()
// and the like), or null when the facade holds a stand-in there.
template <class T>
T* QVHeldObject(QVAppComponent* component)
{
    auto* holder = dynamic_cast<QVComponentHolder<T>*>(component);
    return holder ? &holder->object() : nullptr;
}

class QVProcessingManagerComponent : public QVProcessingManaging {
public:
    template <class... Args>
    explicit QVProcessingManagerComponent(Args&&... args) : m_manager(std::forward<Args>(args)...)
    {
    }
    QString componentName() const override { return QStringLiteral("QVProcessingManager"); }
    bool isRunning() const override { return m_manager.isRunning(); }
    void cancelTaskAtPath(const QString& path) override { m_manager.cancelTaskAtPath(path); }
    QVProcessingManager& manager() { return m_manager; }

private:
    QVProcessingManager m_manager;
};

class QVImageSettingsManagerComponent : public QVPerPhotoSettingsManaging {
public:
    QString componentName() const override { return QStringLiteral("QVImageSettingsManager"); }
    void applaySettingsAtImagePath(const QString& path, const QStringList& toImages) override
    {
        m_manager.applaySettingsAtImagePath(path, toImages);
    }
    QVImageSettingsManager& manager() { return m_manager; }

private:
    QVImageSettingsManager m_manager;
};
