#pragma once

#include "vexa/QVImageProcessorProtocol.h"
#include "vexa/engine/QVSpatialPass.h"

#include <QByteArray>
#include <QHash>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class QVAdjustmentLayer;
class QVSerialWorker;
class QVRenderPlan;
struct QVFloatImage;
struct QVSourceImage;
struct QVRenderOutput;

// The engine's image processor. Three kinds of state are kept apart: the
// layers (what presets store), the decoded source (kept until the next load),
// and what renders derive from it (statistics image, prepared plans, results),
// which the clean and clear calls drop.
class QVImageProcessor final : public QVVantorelImageProcessorProtocol,
                               public std::enable_shared_from_this<QVImageProcessor> {
public:
    static std::shared_ptr<QVImageProcessor> create();
    ~QVImageProcessor() override;

    void setNotify(bool notify) override { m_notify = notify; }
    bool notify() const { return m_notify; }
    void setLocalCacheDisabled(bool disabled) override { m_localCacheDisabled = disabled; }
    void setProcessorCacheEnabled(bool enabled) override { m_processorCacheEnabled = enabled; }

    QVLayerRef createLayer() override;
    QVLayerRef initialLayer() const override;
    QVLayerList layers() const override;
    void removeLayer(const QVLayerRef& layer) override;
    QVLayerRef applyPresetWithLayers(const QVLayerList& layers, const QString& presetUUID,
                                     const QVLayerRef& onLayer) override;
    std::shared_ptr<QVHistoryManagerProtocol> historyManager() const override { return m_history; }

    void loadImageAtURL(const QString& path, const QSizeF& fitSize, ImageCompletion completion) override;
    void loadImageAtURL(const QString& path, const QSizeF& fitSize, const std::shared_ptr<QVCancelFlagWrapper>& cancelFlag,
                        ImageCompletion completion) override;
    QSizeF canvasSize() const override;
    // Faces are looked for on a reduced copy of the photo, the first time
    // this or a render with the face effect asks.
    bool hasFaces() const override;
    void setExportMode(bool exportMode) override { m_exportMode = exportMode; }

    void processImageRect(const QRectF& rect, const QSizeF& fitSize, ImageCompletion completionHandler) override;
    void processImageWithParams(const QVIPProcessParams& params, ImageCompletion completion) override;

    void cancelProcessingQueue() override;
    void cancelImageProcessingOperations() override;
    void cleanMemory() override;
    void clearMemory() override;
    void clearVexaCache() override;

    std::optional<QVError> lastError() const override;

    using FileCompletion = std::function<void(std::optional<QVError> error)>;
    // Renders the params' rectangle (empty: the whole canvas) at their fit
    // size (empty: full resolution) in their colour space and depth straight
    // into a file of the given type ("public.jpeg", "public.png",
    // "public.tiff"; quality 0..1 for JPEG, which is always 8 bits). After a
    // full-size load the pixels are those processImageWithParams gives, and
    // the loaded pixels stream to the encoder. After a smaller load (enough
    // for the statistics the corrections derive from) the photo's file is
    // decoded again as the render streams, which overlaps decoding, the
    // kernels and encoding. Plans with operations that do not work row by row
    // take the reference render of a full-size decode instead. The file
    // appears only complete (written aside, then renamed). The completion
    // runs exactly once on a background thread: no error, or why nothing was
    // written (also after cancelProcessingQueue).
    void renderFullSizeToFile(const QVIPProcessParams& params, const QString& path, const QString& type, double quality,
                              FileCompletion completion);

    // The top-level layers in the order they render, the source layer first.
    QVLayerList renderOrder() const;

private:
    QVImageProcessor();

    struct Request;
    void enqueueRender(const QRectF& rect, const QSizeF& fitSize, int colorspace, int depth, bool useCache,
                       ImageCompletion completion);
    QImage runRender(const Request& request, quint64 generation);
    std::optional<QVError> runFileRender(const Request& request, const QString& path, const QString& type,
                                         double quality, quint64 generation);
    std::shared_ptr<Request> makeRequest(const QRectF& rect, const QSizeF& fitSize, int colorspace, int depth,
                                         bool useCache) const;
    // The rectangle and size a request renders; an error when the size is refused.
    std::optional<QVError> resolveGeometry(const Request& request, const QVSourceImage& source, QRectF& rect,
                                           QSize& outSize) const;
    std::shared_ptr<const QVFloatImage> statistics(const std::shared_ptr<const QVSourceImage>& source);
    std::shared_ptr<const QVRenderPlan> preparedPlan(const QVRenderPlan& plan, const std::shared_ptr<const QVSourceImage>& source);
    void setError(std::optional<QVError> error);
    bool isStale(quint64 generation) const { return generation != m_generation.load(); }

    std::unique_ptr<QVSerialWorker> m_worker;
    std::shared_ptr<QVHistoryManagerProtocol> m_history;
    std::atomic<quint64> m_generation{0};
    std::atomic<bool> m_notify{false};
    std::atomic<bool> m_localCacheDisabled{false};
    std::atomic<bool> m_processorCacheEnabled{false};
    std::atomic<bool> m_exportMode{false};

    mutable std::mutex m_layersMutex;
    std::shared_ptr<QVAdjustmentLayer> m_initialLayer;
    QVLayerList m_layers;

    // Guarded by m_mutex; never held while caller code runs.
    mutable std::mutex m_mutex;
    std::shared_ptr<const QVSourceImage> m_source;
    QString m_sourcePath; // the file m_source was decoded from
    qvspatial::PhotoFacts m_facts; // faces and lens of m_source
    qvspatial::Cache m_spatial; // m_source with the whole-image effects applied
    std::shared_ptr<const QVFloatImage> m_statistics;
    QHash<QByteArray, std::shared_ptr<const QVRenderPlan>> m_plans;
    QHash<QByteArray, QImage> m_results;
    std::optional<QVError> m_lastError;
};
