/*
 * Supplies in-memory replacements for what an image processing operation works with: processor,
 * original cache, processor store, path validation and batch preset. The processor and the cache
 * write their calls into one CallLog, which tests compare as a whole, so both the calls and their
 * order matter. Loads and renders complete directly on the calling thread, unless holdRenders
 * parks a render until releaseRender is called. The log is held by reference and has to outlive
 * the objects that write to it.
 */
#pragma once

#include "library/processing/QVImageCaching.h"
#include "library/processing/QVPreviewProcessorStore.h"
#include "library/processing/QVProcessingBatchPreset.h"
#include "library/tasks/QVImageValidating.h"

#include "vexa/QVAdjustmentLayer.h"
#include "vexa/QVImageProcessorProtocol.h"

#include <QHash>
#include <QStringList>

#include <chrono>
#include <ostream>
#include <condition_variable>
#include <mutex>

// Readable failure messages for lists of calls.
inline void PrintTo(const QString& string, std::ostream* os) { *os << '"' << string.toStdString() << '"'; }

namespace vantorel::test {

// One log of calls shared by everything a test fakes, so their order shows.
class CallLog {
public:
    void add(const QString& call)
    {
        std::lock_guard lock(m_mutex);
        m_calls.append(call);
        // Wakes the waiting threads so that they search the list again; they can do so once the
        // lock is released at the end of this method.
        m_condition.notify_all();
    }
    // Bounded wait for a call that starts with the prefix.
    bool waitFor(const QString& prefix)
    {
        std::unique_lock lock(m_mutex);
        // The condition is checked once before waiting, so a call logged earlier returns at once.
        // It searches the whole list, which means old entries count too unless clear() was called.
        // After ten seconds without a match the result is false.
        return m_condition.wait_for(lock, std::chrono::seconds(10), [&] {
            for (const QString& call : m_calls)
                if (call.startsWith(prefix))
                    return true;
            return false;
        });
    }
    QStringList calls() const
    {
        // Copies the list under the lock, so the caller can go through it while other threads keep
        // logging.
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_calls.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_condition;
    QStringList m_calls;
};

// Whole numbers print without decimals, so 396 by 264 becomes "396x264". A QSize can be passed
// too, as it converts to QSizeF.
inline QString sizeText(const QSizeF& size) { return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()); }

// An image processor that records every call. Loads give an image of the
// fit size; renders give an image of the fit size (or of the rectangle).
// With holdRenders, a render waits until the test releases it.
class FakeProcessor : public QVVantorelImageProcessorProtocol {
public:
    FakeProcessor(CallLog& log, QSizeF canvas) : m_log(log), m_canvas(canvas) {}

    // These switches are read without a lock. Set them before the processor is handed to an
    // operation.
    bool faces = false;
    bool failLoad = false;
    bool holdRenders = false;

    void setNotify(bool n) override { m_log.add(QStringLiteral("setNotify %1").arg(n)); }
    void setLocalCacheDisabled(bool d) override { m_log.add(QStringLiteral("setLocalCacheDisabled %1").arg(d)); }
    void setProcessorCacheEnabled(bool e) override { m_log.add(QStringLiteral("setProcessorCacheEnabled %1").arg(e)); }
    QVLayerRef createLayer() override
    {
        // The layer starts with an empty identifier, and groups() leaves it out until it is given
        // one.
        auto layer = std::make_shared<QVAdjustmentLayer>(QString(), QList<std::shared_ptr<QVImageEffect>>{});
        std::lock_guard lock(m_mutex);
        m_layers.append(layer);
        return layer;
    }
    QVLayerRef initialLayer() const override { return m_initial; }
    QVLayerList layers() const override
    {
        std::lock_guard lock(m_mutex);
        return m_layers;
    }
    void removeLayer(const QVLayerRef& layer) override
    {
        std::lock_guard lock(m_mutex);
        m_layers.removeAll(layer);
    }
    QVLayerRef applyPresetWithLayers(const QVLayerList& layers, const QString& uuid, const QVLayerRef& onLayer) override
    {
        m_log.add("applyLens " + uuid);
        // Adds the layers to the given layer and returns that same layer, without creating a new
        // one.
        onLayer->addLayers(layers);
        return onLayer;
    }
    std::shared_ptr<QVHistoryManagerProtocol> historyManager() const override { return nullptr; }

    void loadImageAtURL(const QString& path, const QSizeF& fit, ImageCompletion completion) override
    {
        // Passes a null flag, so the log entry lacks " with flag" and shows which overload was
        // called.
        loadImageAtURL(path, fit, nullptr, std::move(completion));
    }
    void loadImageAtURL(const QString&, const QSizeF& fit, const std::shared_ptr<QVCancelFlagWrapper>& flag,
                        ImageCompletion completion) override
    {
        m_log.add(QStringLiteral("load %1%2").arg(sizeText(fit), flag ? " with flag" : ""));
        // Set before the completion runs, because code inside the completion may already ask for
        // canvasSize(). A failed load resets it, and the canvas is then empty again.
        m_loaded = !failLoad;
        completion(failLoad ? QImage() : image(fit, Qt::gray));
    }
    QSizeF canvasSize() const override { return m_loaded ? m_canvas : QSizeF(); }
    bool hasFaces() const override { return faces; }
    void setExportMode(bool e) override { m_log.add(QStringLiteral("setExportMode %1").arg(e)); }

    void processImageRect(const QRectF& rect, const QSizeF& fit, ImageCompletion completion) override
    {
        // An empty fit size falls back to the size of the rectangle. The groups are read at this
        // moment, so the entry shows what was installed when the render began. They are also read
        // before render() takes the mutex, which cannot be locked twice by one thread.
        render(fit.isEmpty() ? rect.size() : fit, std::move(completion),
               QStringLiteral("processRect %1 %2 groups %3").arg(sizeText(rect.size()), sizeText(fit), groups()));
    }
    void processImageWithParams(const QVIPProcessParams& p, ImageCompletion completion) override
    {
        render(p.fitSize(), std::move(completion),
               QStringLiteral("processParams %1 %2 colour %3 depth %4 nocache %5")
                   .arg(sizeText(p.rect().size()), sizeText(p.fitSize()))
                   .arg(p.colorspace())
                   .arg(p.depth())
                   .arg(p.disableCache()));
    }
    void cancelProcessingQueue() override { m_log.add("cancelProcessingQueue"); }
    void cancelImageProcessingOperations() override { m_log.add("cancelImageProcessingOperations"); }
    void cleanMemory() override { m_log.add("cleanMemory"); }
    void clearMemory() override { m_log.add("clearMemory"); }
    void clearVexaCache() override { m_log.add("clearVexaCache"); }
    std::optional<QVError> lastError() const override { return std::nullopt; }

    // Finishes a held render.
    void releaseRender()
    {
        ImageCompletion completion;
        QSizeF size;
        {
            std::lock_guard lock(m_mutex);
            // Taken out under the lock but called after it is released. The completion may call
            // back into this processor, for example layers(), and would otherwise block on the
            // same mutex.
            completion = std::move(m_held);
            size = m_heldSize;
        }
        if (completion)
            completion(image(size, Qt::red));
    }
    bool hasHeldRender() const
    {
        std::lock_guard lock(m_mutex);
        return bool(m_held);
    }

    // "Identifier=name" of the top-level groups.
    QString groups() const
    {
        QStringList names;
        for (const auto& layer : layers())
            if (!layer->identifier().isEmpty())
                names.append(layer->identifier().left(6) + "=" + layer->name());
        return names.join(',');
    }

    static QImage image(const QSizeF& size, Qt::GlobalColor colour)
    {
        // Fractional sizes are rounded to whole pixels. Loads fill the image with gray and renders
        // with red, so the two differ in content.
        QImage result(size.toSize(), QImage::Format_RGBA8888);
        result.fill(colour);
        return result;
    }

private:
    // A held render is parked before its call is logged, so a test that
    // saw the call can always release it.
    void render(const QSizeF& size, ImageCompletion completion, const QString& call)
    {
        if (holdRenders) {
            {
                std::lock_guard lock(m_mutex);
                m_held = std::move(completion);
                m_heldSize = size;
            }
            m_log.add(call);
            return;
        }
        m_log.add(call);
        completion(image(size, Qt::red));
    }

    CallLog& m_log;
    QSizeF m_canvas;
    bool m_loaded = false;
    mutable std::mutex m_mutex;
    QVLayerRef m_initial = std::make_shared<QVAdjustmentLayer>("initial", QList<std::shared_ptr<QVImageEffect>>{});
    QVLayerList m_layers;
    ImageCompletion m_held;
    QSizeF m_heldSize;
};

// Originals by image type over stores by entity kind, as the cache maps them.
class FakeCache : public QVImageCaching {
public:
    explicit FakeCache(CallLog& log) : m_log(log) {}

    // Translates the type used for reading into the kind used for storing. Type 2 becomes 4 while
    // 3 stays 3, so the two are not simply one apart. Unknown types give 0, which none of the
    // listed types maps to.
    static qint64 kindOfType(qint64 type)
    {
        static const QHash<qint64, qint64> kinds{{0, 1}, {1, 2}, {2, 4}, {3, 3}};
        return kinds.value(type, 0);
    }
    QImage cachedOriginalImageAtPath(const QString& path, qint64 type) override
    {
        std::lock_guard lock(m_mutex);
        // An image stored with kind 1 is found again under type 0, since both lead to the key
        // "path#1". A miss gives a null image. Reads are not logged, so a cache hit shows only as
        // a missing load.
        return m_images.value(path + "#" + QString::number(kindOfType(type)));
    }
    void updateCacheImage(const QImage& image, const QString& path, qint64 kind) override
    {
        m_log.add(QStringLiteral("cache kind %1 %2").arg(kind).arg(sizeText(image.size())));
        std::lock_guard lock(m_mutex);
        m_images.insert(path + "#" + QString::number(kind), image);
    }

private:
    CallLog& m_log;
    std::mutex m_mutex;
    QHash<QString, QImage> m_images;
};

// Holds shared ownership, so a stored processor lives on after the operation that made it. An
// unknown path gives null.
class FakeStore : public QVPreviewProcessorStore {
public:
    std::shared_ptr<QVImageProcessorProtocol> imageProcessorForPath(const QString& path) override
    {
        std::lock_guard lock(m_mutex);
        return m_processors.value(path);
    }
    void setImageProcessor(std::shared_ptr<QVImageProcessorProtocol> processor, const QString& path) override
    {
        std::lock_guard lock(m_mutex);
        m_processors.insert(path, std::move(processor));
    }

private:
    std::mutex m_mutex;
    QHash<QString, std::shared_ptr<QVImageProcessorProtocol>> m_processors;
};

class FakeValidation : public QVImageValidating {
public:
    // Read without a lock, so fill it before the operation starts.
    QStringList invalid;
    bool imageIsInvalidAtPath(const QString& path) const override { return invalid.contains(path); }
    std::shared_ptr<QVAsyncOperation> operationForPath(const QString&) const override { return nullptr; }
};

class FakeBatchPreset : public QVProcessingBatchPreset {
public:
    // The fit size is fixed and ignores the size passed to evaluateFitSize. The resizing value is
    // its width as text, "300" for 300 by 200.
    FakeBatchPreset(QSizeF size, int colorSpace) : m_size(size), m_colorSpace(colorSpace) {}
    std::optional<QString> resizingValue() const override { return QStringLiteral("%1").arg(m_size.width()); }
    QSizeF evaluateFitSize(const QSizeF&) const override { return m_size; }
    int colorSpace() const override { return m_colorSpace; }

private:
    QSizeF m_size;
    int m_colorSpace;
};

} // namespace vantorel::test
