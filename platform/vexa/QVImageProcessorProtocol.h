#pragma once

#include "foundation/QVError.h"
#include "vexa/QVCancelFlagWrapper.h"
#include "vexa/QVIPProcessParams.h"
#include "vexa/QVLayerProtocol.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// An image processor: holds one decoded photo and a stack of layers, and
// renders rectangles of it.
//
// Threads: every completion is called exactly once, on the processor's own
// background thread, never on the caller's; a cancelled or failed request
// completes with a null image. Layers are edited from one thread at a time;
// a render snapshots them when it is requested. The clean and clear calls may
// come from any thread, also while a render runs.
class QVImageProcessorProtocol {
public:
    using ImageCompletion = std::function<void(const QImage& image)>;

    virtual ~QVImageProcessorProtocol() = default;

    // Kept for callers; the processor posts no notifications.
    virtual void setNotify(bool notify) = 0;
    // Local cache: what renders derive from the photo's statistics.
    virtual void setLocalCacheDisabled(bool disabled) = 0;
    // Processor cache: the last results, returned again for an identical request.
    virtual void setProcessorCacheEnabled(bool enabled) = 0;

    // A new empty group appended to the top-level layers.
    virtual QVLayerRef createLayer() = 0;
    // The source layer; its sublayers (lens correction) render before every group.
    virtual QVLayerRef initialLayer() const = 0;
    // The top-level layers in creation order. Rendering orders them by identifier:
    // "PresetsLayersAdjustmentLayer", then "StyleLayersAdjustmentLayer", then the rest.
    virtual QVLayerList layers() const = 0;
    virtual void removeLayer(const QVLayerRef& layer) = 0;
    // Adds the layers to onLayer's sublayers, replacing sublayers of the same
    // identifier; layers without a preset uuid get presetUUID. Returns onLayer.
    virtual QVLayerRef applyPresetWithLayers(const QVLayerList& layers, const QString& presetUUID,
                                             const QVLayerRef& onLayer) = 0;
    virtual std::shared_ptr<QVHistoryManagerProtocol> historyManager() const = 0;

    // Decodes the photo at a size fitting into fitSize (zero: full size) and
    // hands over the original, colour-managed to sRGB (16 bits for 16-bit sources).
    virtual void loadImageAtURL(const QString& path, const QSizeF& fitSize, ImageCompletion completion) = 0;
    virtual void loadImageAtURL(const QString& path, const QSizeF& fitSize,
                                const std::shared_ptr<QVCancelFlagWrapper>& cancelFlag, ImageCompletion completion) = 0;
    // Full-resolution oriented size of the loaded photo; zero before a load.
    virtual QSizeF canvasSize() const = 0;
    // Face detection arrives with the face operations; until then always false.
    virtual bool hasFaces() const = 0;
    // Export mode: results are not kept in the processor cache (they are large).
    virtual void setExportMode(bool exportMode) = 0;

    // Renders the canvas rectangle at fitSize (zero: the rectangle's own size)
    // in sRGB, 8 bits (16 for 16-bit sources).
    virtual void processImageRect(const QRectF& rect, const QSizeF& fitSize, ImageCompletion completionHandler) = 0;
    // The same with the colour space, depth and cache choice of the parameters.
    virtual void processImageWithParams(const QVIPProcessParams& params, ImageCompletion completion) = 0;

    // Cancels every queued and running request; they complete with null images.
    virtual void cancelProcessingQueue() = 0;
    virtual void cancelImageProcessingOperations() = 0;
    // Drop derived state only; the decoded photo stays.
    virtual void cleanMemory() = 0;
    virtual void clearMemory() = 0;
    virtual void clearVexaCache() = 0;

    // Why the last load or render gave no image; empty after a success.
    virtual std::optional<QVError> lastError() const = 0;
};

// The processor the application makes for its photos.
class QVVantorelImageProcessorProtocol : public QVImageProcessorProtocol {
};
