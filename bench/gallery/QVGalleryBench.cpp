// The gallery's thumbnail load on the real library, without the grid (which
// asks only for its visible cells): every photo's thumbnail is requested at
// once, in order, as a gallery scrolled through them all would.
//
//   vantorel_gallery_bench make-fixtures DIR COUNT   COUNT distinct 12-megapixel JPEGs
//   vantorel_gallery_bench thumbnails DIR             thumbnails of every JPEG in DIR (sorted by name)
//
// "thumbnails" prints one line: seconds to the first 16 (one screen of the
// grid), seconds to all, photos that gave no image, peak resident MB.
#include "core/QVApp.h"
#include "core/runtime/QVRuntimeComponentFactory.h"
#include "foundation/QVBundle.h"
#include "vexa/QVVexaService.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QUuid>

#include <vips/vips8>

#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <future>
#include <mutex>
#include <vector>

using vips::VImage;

namespace {

constexpr int kScreenOfCells = 16;

// A photo-like card per index: its own colours, ring spacing and noise, so no
// two files decode to the same pixels and nothing is served from a cache.
void makePhoto(const QString& path, int index)
{
    const int w = 4000, h = 3000;
    VImage xy = VImage::xyz(w, h);
    VImage x = xy[0] / double(w);
    VImage y = xy[1] / double(h);
    const double a = 30 + (index * 37) % 150, b = 20 + (index * 53) % 160, c = 40 + (index * 71) % 140;
    const double rings = 800 + (index % 17) * 150;
    VImage red = x * a + 40 + ((x * (20 + index % 11)).sin() * 20);
    VImage green = y * b + 50 + (((x + y) * rings).sin() * 15);
    VImage blue = (1 - y) * c + 60 + (((x - y) * (rings * 0.7)).cos() * 25);
    VImage noise = VImage::gaussnoise(w, h, VImage::option()->set("sigma", 5.0 + index % 4));
    VImage rgb = red.bandjoin(green).bandjoin(blue) + noise;
    rgb.cast(VIPS_FORMAT_UCHAR)
        .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
        .jpegsave(path.toUtf8().constData(), VImage::option()->set("Q", 90));
}

int makeFixtures(const QString& dir, int count)
{
    QDir().mkpath(dir);
    std::atomic<int> next{0};
    std::vector<std::future<void>> workers;
    for (int t = 0; t < 6; ++t)
        workers.push_back(std::async(std::launch::async, [&] {
            for (int i = next++; i < count; i = next++) {
                const QString path = QStringLiteral("%1/photo-%2.jpg").arg(dir).arg(i, 4, 10, QLatin1Char('0'));
                if (!QFileInfo::exists(path))
                    makePhoto(path, i);
            }
        }));
    for (auto& w : workers)
        w.get();
    return 0;
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

int thumbnails(const QString& dir)
{
    QStringList paths;
    for (const QString& name : QDir(dir).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
        paths << QDir(dir).absoluteFilePath(name);
    if (paths.isEmpty()) {
        std::fprintf(stderr, "no photos in %s\n", qUtf8Printable(dir));
        return 2;
    }
    QVApp::setSharedFactory(std::make_unique<QVRuntimeComponentFactory>());
    QVApp::shared();

    std::mutex mutex;
    int done = 0, failures = 0;
    double firstScreen = 0, all = 0;
    QElapsedTimer timer;
    QEventLoop loop;
    timer.start();
    for (const QString& path : paths) {
        const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QVApp::loadAndProcessImageAtPath(
            path, 0, 2, uuid, {}, [&, total = paths.size()](const QString&, const QImage&, const QImage& processed) {
                std::lock_guard lock(mutex);
                ++done;
                if (processed.isNull())
                    ++failures;
                if (done == std::min<qsizetype>(kScreenOfCells, total))
                    firstScreen = timer.elapsed() / 1000.0;
                if (done == total) {
                    all = timer.elapsed() / 1000.0;
                    QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
                }
            });
    }
    QTimer::singleShot(30 * 60 * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    std::lock_guard lock(mutex);
    std::printf("first16 %.3f all %.3f failures %d photos %lld peakMB %.0f\n", firstScreen, all, failures,
                qlonglong(paths.size()), peakMegabytes());
    std::fflush(stdout);
    // The queues' workers are still parked; leave without tearing them down.
    std::_Exit(done == paths.size() && failures == 0 ? 0 : 1);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s make-fixtures DIR COUNT | thumbnails DIR\n", argv[0]);
        return 2;
    }
    QCoreApplication app(argc, argv);
    const QVBundle* vexa = QVBundle::vexaResourcesBundle();
    QVVexaService::vexaInitWithResourcePath(vexa ? vexa->resourcePath() : QString());
    const QString task = QString::fromUtf8(argv[1]);
    const QString dir = QString::fromUtf8(argv[2]);
    if (task == QLatin1String("make-fixtures"))
        return makeFixtures(dir, argc > 3 ? std::atoi(argv[3]) : 500);
    if (task == QLatin1String("thumbnails"))
        return thumbnails(dir);
    std::fprintf(stderr, "unknown task %s\n", argv[1]);
    return 2;
}
