/*
 * Adapts the process's shared plug-in mode manager to the QVPluginModeManaging interface. Each
 * call goes straight through to the manager, so callers of application() always see its current
 * state.
 */
#include "export/plugin/QVPluginModeManaging.h"

namespace {
class ApplicationPluginMode final : public QVPluginModeManaging {
public:
    bool isPluginMode() const override { return m().isPluginMode(); }
    QString imagePath() const override { return m().imagePath(); }
    QString savePath() const override { return m().savePath(); }
    QMap<QString, QString> pathsForSave() const override { return m().pathsForSave(); }
    QString lightroomExtrasResPath() const override { return m().lightroomExtrasResPath(); }
    QStringList photoCollection() const override { return m().photoCollection(); }
    QVPluginOwner pluginOwner() const override { return m().pluginOwner(); }
    QString presetPath() const override { return m().presetPath(); }
    bool shouldProcessAutomatically() const override { return m().shouldProcessAutomatically(); }
    void applyPluginMode() override { m().applyPluginMode(); }
    void cancelPluginMode() override { m().cancelPluginMode(); }

private:
    // Looked up on every call; the adapter keeps no pointer or copy that could go stale.
    static QVSPluginModeManager& m() { return QVSPluginModeManager::sharedManager(); }
};
} // namespace

QVPluginModeManaging& QVPluginModeManaging::application()
{
    // Made on first use and never deleted, so the reference stays valid even while static objects
    // are being destroyed at exit.
    static auto* mode = new ApplicationPluginMode;
    return *mode;
}
