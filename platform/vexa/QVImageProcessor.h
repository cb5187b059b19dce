#pragma once

#include "vexa/QVImageProcessorProtocol.h"

#include <QByteArray>
#include <QHash>

#include <atomic>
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
    bool hasFaces() const override { return false; }
    void setExportMode(bool exportMode) override { m_exportMode = exportMode; }

    void processImageRect(const QRectF& rect, const QSizeF& fitSize, ImageCompletion completionHandler) override;
    void processImageWithParams(const QVIPProcessParams& params, ImageCompletion completion) override;

    void cancelProcessingQueue() override;
    void cancelImageProcessingOperations() override;
    void cleanMemory() override;
    void clearMemory() override;
    void clearVexaCache() override;

    std::optional<QVError> lastError() const override;

    // The top-level layers in the order they render, the source layer first.
    QVLayerList renderOrder() const;

private:
    QVImageProcessor();

    struct Request;
    void enqueueRender(const QRectF& rect, const QSizeF& fitSize, int colorspace, int depth, bool useCache,
                       ImageCompletion completion);
    QImage runRender(const Request& request, quint64 generation);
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
    std::shared_ptr<const QVFloatImage> m_statistics;
    QHash<QByteArray, std::shared_ptr<const QVRenderPlan>> m_plans;
    QHash<QByteArray, QImage> m_results;
    std::optional<QVError> m_lastError;
};
