// Puts and gets 10,000 thumbnail entities through the typed cache and the
// entity store, reporting operations per second and the store's size.
//   build-*/bench/cache/bench_cache
#include "library/cache/QVCacheManager.h"
#include "library/cache/QVEntitiesCache.h"
#include "library/cache/QVEntitiesStorage.h"
#include "library/cache/QVTypedCache.h"
#include "library/entities/QVEntityClass.h"
#include "library/entities/QVImageEntity.h"
#include "library/queues/QVRecordedOperationQueue.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QRandomGenerator>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

namespace {

// Each benchmark makes one pass over this many distinct paths per iteration, and the same number
// scales the items-per-second figures.
constexpr int entityCount = 10'000;

// A 396 x 264 thumbnail with a photo-like mix of smooth areas and noise, so
// the TIFF encoder does real work.
QImage thumbnail(int seed)
{
    // RGBA8888 fixes the byte order in memory, so offset 0 is red and offset 3 is alpha on any
    // platform.
    QImage image(396, 264, QImage::Format_RGBA8888);
    // Seeding from the argument makes the same seed give the same pixels, so runs encode identical
    // data.
    QRandomGenerator random{quint32(seed)};
    for (int y = 0; y < image.height(); ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            const int noise = int(random.bounded(16));
            // Sums wrap at 256, which leaves hard edges in the gradients: with seed 3, column 252
            // gives 255 and column 253 gives 0. Only green carries the noise, a value from 0 to
            // 15.
            line[4 * x + 0] = uchar((x + seed) % 256);
            line[4 * x + 1] = uchar((y * 2 + noise) % 256);
            line[4 * x + 2] = uchar((x + y + seed * 7) % 256);
            line[4 * x + 3] = 255;
        }
    }
    return image;
}

QString privateFolder()
{
    // mkdtemp replaces the six X characters in place, so the pattern must be a writable buffer of
    // our own, not a literal.
    QByteArray pattern = QDir::tempPath().toUtf8() + "/vantorel-bench-XXXXXX";
    const char* made = mkdtemp(pattern.data());
    return made ? QString::fromUtf8(made) : QString();
}

// Members are built in declaration order and hold on to earlier ones: typed needs memory, storage
// and internalQueue, and manager needs typed. Keep that order. The folder callback captures this,
// so a CacheStack must stay where it was built and not be copied or moved.
struct CacheStack {
    QString folder = privateFolder();
    QVEntitiesCache memory{QVEntitiesCacheBudget::forMachine()};
    QVEntitiesStorage storage{[this] { return folder; }};
    std::shared_ptr<QVRecordedOperationQueue> internalQueue = QVRecordedOperationQueue::serialQueueWithName("bench.internal");
    std::shared_ptr<QVRecordedOperationQueue> cacheQueue = QVRecordedOperationQueue::serialQueueWithName("bench.cache");
    QVTypedCache typed{memory, storage, internalQueue};
    QVCacheManager manager{typed, cacheQueue};

    ~CacheStack() { QDir(folder).removeRecursively(); }

    static QString path(int i) { return QStringLiteral("/bench/photos/IMG_%1.JPG").arg(i); }

    // Blocks until every update has called back. The callbacks use the locals here by reference,
    // so returning earlier would leave them dangling. The list must not be empty, because its size
    // is the divisor that picks an image: with 16 images, entity 17 gets image 1 under its own
    // path.
    void putAll(const QList<QImage>& images)
    {
        std::mutex mutex;
        std::condition_variable done;
        int remaining = entityCount;
        for (int i = 0; i < entityCount; ++i)
            manager.updateCacheImage(images[i % images.size()], path(i), QVEntityTypeThumb, [&] {
                std::lock_guard lock(mutex);
                if (--remaining == 0)
                    done.notify_all();
            });
        std::unique_lock lock(mutex);
        // The predicate covers callbacks that finish before the wait starts; a bare wait could
        // miss their notification and hang.
        done.wait(lock, [&] { return remaining == 0; });
    }
};

QList<QImage> sampleImages()
{
    // Sixteen images of 396 x 264 x 4 bytes take about 6.7 MB; one per entity would take about 4.2
    // GB.
    QList<QImage> images;
    for (int i = 0; i < 16; ++i)
        images << thumbnail(i);
    return images;
}

void BM_TypedCachePut(benchmark::State& state)
{
    const QList<QImage> images = sampleImages();
    for (auto _ : state) {
        state.PauseTiming();
        // A new stack per iteration means the puts start from an empty folder; building it stays
        // outside the timed part.
        CacheStack stack;
        state.ResumeTiming();
        stack.putAll(images);
        state.PauseTiming();
        state.counters["store_MiB"] = double(stack.storage.dataFileSize()) / (1 << 20);
        state.counters["archives"] = double(stack.storage.storageMap().size());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * entityCount);
}

void BM_TypedCacheGetFromMemory(benchmark::State& state)
{
    CacheStack stack;
    stack.putAll(sampleImages());
    qint64 found = 0;
    for (auto _ : state)
        for (int i = 0; i < entityCount; ++i)
            found += stack.manager.cachedOriginalImageAtPath(CacheStack::path(i), 0).isNull() ? 0 : 1;
    // Hits per pass: 10,000 when every get returned an image, less when some came back null.
    state.counters["found"] = double(found) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * entityCount);
}

// Every entity evicted: each get rebuilds the entity from its archive in the
// store and decodes the TIFF data.
void BM_TypedCacheRebuildFromStore(benchmark::State& state)
{
    CacheStack stack;
    stack.putAll(sampleImages());
    state.counters["store_MiB"] = double(stack.storage.dataFileSize()) / (1 << 20);
    for (auto _ : state) {
        state.PauseTiming();
        // Emptied before each pass, untimed, so no pass begins with entities left in memory by the
        // one before.
        stack.memory.cleanCache();
        state.ResumeTiming();
        std::mutex mutex;
        std::condition_variable done;
        int remaining = entityCount;
        // Atomic because it is raised before the lock is taken, while remaining is only touched
        // under the mutex.
        std::atomic<int> decoded = 0;
        for (int i = 0; i < entityCount; ++i)
            stack.typed.entityOfType(QVEntityTypeThumb, CacheStack::path(i), true, [&](std::shared_ptr<QVStorableEntity> entity) {
                // The cast gives null for a missing entity or one without an image. Asking for the
                // image before the countdown keeps that work inside the timed wait.
                if (const auto image = std::dynamic_pointer_cast<QVImageEntityContainable>(entity); image && !image->image().isNull())
                    ++decoded;
                std::lock_guard lock(mutex);
                if (--remaining == 0)
                    done.notify_all();
            });
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return remaining == 0; });
        state.counters["decoded"] = decoded.load();
    }
    state.SetItemsProcessed(state.iterations() * entityCount);
}

// Real time is used because the calling thread mostly sleeps until the callbacks arrive, so its
// CPU time would miss work done on other threads. One iteration is fixed here and for the rebuild;
// the memory benchmark lets the library choose its count.
BENCHMARK(BM_TypedCachePut)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_TypedCacheGetFromMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TypedCacheRebuildFromStore)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
