/*
 * Builds the application's components, of which only the settings object is a working one here.
 * The others are inert: queries answer empty or false, commands return without effect, and each
 * object logs its name when constructed. Callers can therefore use every component without null
 * checks, but must not expect a request to have any result.
 */
#include "core/QVAppComponentFactory.h"

#include "core/QVAppSettings.h"
#include "foundation/QVLog.h"

namespace {

void noteStandIn(const QString& name)
{
    QVLogInfo("%s is not available in this build; an inert stand-in is used", qPrintable(name));
}

// Serves the components whose interface is no more than a name; the name passed in is both logged
// and returned by componentName.
class StandIn : public QVAppComponent {
public:
    // The log call reads m_name, not the parameter, because the parameter has already been moved
    // from.
    explicit StandIn(QString name) : m_name(std::move(name)) { noteStandIn(m_name); }
    QString componentName() const override { return m_name; }

private:
    QString m_name;
};

class StandInSourceManager : public QVSourceManaging {
public:
    // A virtual call in a constructor resolves to this class's own override, so the right name is
    // logged. A class derived from this one would still be logged under this name.
    StandInSourceManager() { noteStandIn(componentName()); }
    QString componentName() const override { return QStringLiteral("QVSourceManager"); }
    // The delegate is not kept, so it gets no calls from here and its lifetime does not matter.
    void setDelegate(QVSourceManagerDelegate*) override {}
    QStringList imagesPaths() const override { return {}; }
    QStringList selectedImagesPaths() const override { return {}; }
    bool hasRAWFiles() const override { return false; }
};

// Never reports a running task, so code that waits for processing to end can go on at once, and
// there is nothing for a cancel to stop.
class StandInProcessingManager : public QVProcessingManaging {
public:
    StandInProcessingManager() { noteStandIn(componentName()); }
    QString componentName() const override { return QStringLiteral("QVProcessingManager"); }
    bool isRunning() const override { return false; }
    void cancelTaskAtPath(const QString&) override {}
};

// Settings applied to a photo are dropped without a log line; only the construction is noted.
class StandInImageSettingsManager : public QVPerPhotoSettingsManaging {
public:
    StandInImageSettingsManager() { noteStandIn(componentName()); }
    QString componentName() const override { return QStringLiteral("QVImageSettingsManager"); }
    void applaySettingsAtImagePath(const QString&, const QStringList&) override {}
};

class StandInStylesManager : public QVStylesManaging {
public:
    StandInStylesManager() { noteStandIn(componentName()); }
    QString componentName() const override { return QStringLiteral("QVStylesManager"); }
    void applaySettingsAtImagePath(const QString&, const QStringList&) override {}
    void addNewStyles(const QStringList& paths) override
    {
        // Unlike the other commands this one leaves a trace, with the number of packages refused.
        // The cast makes the count match %lld whatever type qsizetype is on the platform.
        QVLogWarning("style packages cannot be installed in this build (%lld refused)", qlonglong(paths.size()));
    }
    QString userStylesDirectoryPath() const override { return QString(); }
    void updateStyles() override {}
};

class StandInImageServices : public QVAppImageServices {
public:
    StandInImageServices() { noteStandIn(componentName()); }
    QString componentName() const override { return QStringLiteral("QVApp image services"); }
    void cancelProcessingAt(const QString&) override {}
    void cleanProcessedImageAt(const QString&, const QList<int>&) override {}
    void clean(bool) override {}
    void cleanCaches(bool) override {}
    void cleanCachesAt(const QString&, bool) override {}
    // Returns at once whatever the timeout: no operation is ever started here, so all of them
    // count as done.
    bool cancelImageOperationsAndWaitUntilDone(std::chrono::milliseconds) override { return true; }
};

} // namespace

std::unique_ptr<QVSourceManaging> QVDefaultAppComponentFactory::makeSourceManager()
{
    return std::make_unique<StandInSourceManager>();
}
std::unique_ptr<QVAppComponent> QVDefaultAppComponentFactory::makeNetworkManager()
{
    return std::make_unique<StandIn>(QStringLiteral("QVNetworkManager"));
}
std::unique_ptr<QVAppComponent> QVDefaultAppComponentFactory::makeImageSizeCache()
{
    return std::make_unique<StandIn>(QStringLiteral("QVImageSizeCache"));
}
std::unique_ptr<QVAppComponent> QVDefaultAppComponentFactory::makeImageValidation()
{
    return std::make_unique<StandIn>(QStringLiteral("QVImageValidation"));
}
std::unique_ptr<QVAppComponent> QVDefaultAppComponentFactory::makeImageLoader()
{
    return std::make_unique<StandIn>(QStringLiteral("QVImageLoader"));
}
std::unique_ptr<QVProcessingManaging> QVDefaultAppComponentFactory::makeProcessingManager()
{
    return std::make_unique<StandInProcessingManager>();
}
std::unique_ptr<QVPerPhotoSettingsManaging> QVDefaultAppComponentFactory::makeImageSettingsManager()
{
    return std::make_unique<StandInImageSettingsManager>();
}
std::unique_ptr<QVStylesManaging> QVDefaultAppComponentFactory::makeStylesManager()
{
    return std::make_unique<StandInStylesManager>();
}
std::unique_ptr<QVAppSettings> QVDefaultAppComponentFactory::makeSettings()
{
    // The default arguments select the standard user defaults and the services' plug-in manager.
    // Each call makes a separate object with its own copy of the toggles, so a change made through
    // one is not seen in another that already exists.
    return std::make_unique<QVAppSettings>();
}
std::unique_ptr<QVAppComponent> QVDefaultAppComponentFactory::makeEffectsPresetManager(const QString&, const QString&)
{
    // Both arguments are ignored, so no preset is read or written through this object.
    return std::make_unique<StandIn>(QStringLiteral("QVEffectsPresetManager"));
}
// The argument is ignored and no configuration is loaded; a caller gets no sign of that.
void QVDefaultAppComponentFactory::loadProcessorConfiguration(const QString&) {}
std::unique_ptr<QVAppComponent> QVDefaultAppComponentFactory::makeBatchPresetManager(const QString&, const QString&,
                                                                                     const QString&)
{
    return std::make_unique<StandIn>(QStringLiteral("QVBatchPresetManager"));
}
std::unique_ptr<QVAppImageServices> QVDefaultAppComponentFactory::makeImageServices(QVApp&)
{
    // The application object is not passed on, so the services hold no reference to it and may
    // outlive it.
    return std::make_unique<StandInImageServices>();
}
void QVDefaultAppComponentFactory::setupErrorTracker(QVApp&) {}
void QVDefaultAppComponentFactory::warmUpImageProcessor() {}
