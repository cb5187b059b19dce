// Exports every photo of a folder to another folder through the ordinary
// export manager and the real engine, as the application does, and prints
// the wall time of the whole export. The peak memory is the caller's to
// read (wait4). Usage: vantorel_export_bench INPUT_DIR OUTPUT_DIR [TYPE]
#include "core/QVApp.h"
#include "core/runtime/QVRuntimeComponentFactory.h"
#include "export/QVExportEngine.h"
#include "export/QVExportHost.h"
#include "export/QVExportManager.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>

#include <atomic>
#include <cstdio>
#include <memory>

namespace {
// No telemetry or application flags: the bench times the export only.
class QuietHost : public QVExportHost {
public:
    void setExporting(bool) override {}
    void setExported(bool) override {}
    void cancelExportProcessing() override {}
    void trackExport(const QStringList&, QVExportType) override {}
};

// Times each photo's processing apart from its writing.
class TimingEngine : public QVExportEngine {
public:
    explicit TimingEngine(std::shared_ptr<QVExportEngine> engine) : m_engine(std::move(engine)) {}
    void requestImage(const QVExportImageRequest& request, Completion completion) override
    {
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        m_engine->requestImage(request, [this, timer, completion](const QImage& image, std::optional<QVError> error) {
            processing += timer->nsecsElapsed() / 1e9;
            completion(image, error);
        });
    }
    void cancelAll() override { m_engine->cancelAll(); }
    std::atomic<double> processing{0};

private:
    std::shared_ptr<QVExportEngine> m_engine;
};

class Finish : public QVExportProgressUpdatable {
public:
    void onExportFinished(QVExportManagable*) override { QCoreApplication::quit(); }
};
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s INPUT_DIR OUTPUT_DIR [TYPE]\n", argv[0]);
        return 2;
    }
    const QDir input(QString::fromLocal8Bit(argv[1]));
    const QString output = QString::fromLocal8Bit(argv[2]);
    const QString type = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("public.jpeg");
    QStringList paths;
    for (const QString& name : input.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
        paths << input.filePath(name);

    QVApp::setSharedFactory(std::make_unique<QVRuntimeComponentFactory>());
    QVApp::start();
    QuietHost host;
    Finish finish;
    QVExportManager::Collaborators collaborators;
    collaborators.host = &host;
    auto timing = std::make_shared<TimingEngine>(QVExportEngine::application());
    collaborators.engine = timing;
    if (const int inFlight = qEnvironmentVariableIntValue("VANTOREL_EXPORT_IN_FLIGHT"))
        collaborators.photosInFlight = inFlight;
    QVExportManager manager(collaborators);
    manager.setProgressUpdater(&finish);
    QElapsedTimer timer;
    timer.start();
    manager.exportToDisk(paths, output, QVImageExportOptions::defaultOptionsWithType(type));
    app.exec();
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::printf("photos %d written %d failed %d seconds %.3f (engine %.3f s per photo, summed over photos in flight)\n",
                int(paths.size()), int(manager.exportedPaths().size()), int(manager.failures().size()), seconds,
                paths.isEmpty() ? 0.0 : timing->processing.load() / paths.size());
    return manager.failures().isEmpty() ? 0 : 1;
}
