/*
 * Loads one photo and renders it through the layers to an image or a file, with decoding and
 * rendering run as jobs on one worker. A render call gathers the layers into a Request on the
 * calling thread and posts it. The job then settles the output size, prepares the plan from
 * statistics of the photo, applies whole-image effects and renders the pixels. m_mutex guards the
 * photo, its facts, the plan and result caches and the last error, while m_layersMutex guards the
 * layer list. Raising m_generation makes the requests posted before it stale.
 */
#include "vexa/QVImageProcessor.h"

#include "vexa/engine/QVDecoder.h"
#include "vexa/engine/QVRenderer.h"
#include "vexa/engine/QVSerialWorker.h"
#include "vexa/engine/QVStreamRenderer.h"
#include "foundation/QVLog.h"
#include "vexa/QVAdjustmentLayer.h"
#include "vexa/QVVexaProcessorConfigManager.h"
#include "vexa/QVVexaService.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <string_view>
#include <cmath>

namespace {

// A full cache is emptied as a whole before the next entry goes in, so a ninth distinct plan
// leaves one plan cached.
constexpr int kMaxCachedPlans = 8;
constexpr int kMaxCachedResults = 4;

// Files that effects read (textures, camera profiles) must be regular,
// readable files; anything else is not handed to them.
class HistoryManager final : public QVHistoryManagerProtocol {
public:
    QString updateCacheTextureWithPath(const QString& path) override
    {
        const QFileInfo info(path);
        if (path.isEmpty() || !info.isFile() || !info.isReadable())
            return {};
        // The canonical path has symbolic links resolved, so one file reached through two links
        // gives the same path.
        return info.canonicalFilePath();
    }
};

// Sort key for renderOrder(): preset layers come first, then style layers, then the rest.
int layerRank(const QString& identifier)
{
    if (identifier == QLatin1String("PresetsLayersAdjustmentLayer"))
        return 0;
    if (identifier == QLatin1String("StyleLayersAdjustmentLayer"))
        return 1;
    return 2;
}

QSize toPixels(const QSizeF& size)
{
    // Sides below half a pixel would round to 0, so they give an empty size, which callers treat
    // as no size given. Otherwise halves round up: 799.5 becomes 800.
    if (!size.isValid() || size.width() < 0.5 || size.height() < 0.5)
        return {};
    return QSize(static_cast<int>(std::lround(size.width())), static_cast<int>(std::lround(size.height())));
}

// Calls the wrapped completion at most once, whatever path a request takes.
template <typename Argument>
class OnceCalled {
public:
    using Completion = std::function<void(Argument)>;
    // Copies of this object share one State, so the job and its fallback, which each hold a copy,
    // also share the called flag.
    explicit OnceCalled(Completion completion) : m_state(std::make_shared<State>(std::move(completion))) {}
    void operator()(Argument argument) const
    {
        // exchange() sets the flag and returns its old value in one step, so of two threads
        // arriving together just one goes on.
        if (m_state->called.exchange(true))
            return;
        // A caller may pass an empty completion; calling an empty std::function would throw.
        if (m_state->completion)
            m_state->completion(argument);
    }

private:
    struct State {
        explicit State(Completion c) : completion(std::move(c)) {}
        Completion completion;
        std::atomic<bool> called{false};
    };
    std::shared_ptr<State> m_state;
};
using Once = OnceCalled<const QImage&>;

} // namespace

// What a render needs from its caller, fixed before the job is posted. An empty rect means the
// whole canvas, and an empty fitSize means the size of the rect.
struct QVImageProcessor::Request {
    QRectF rect;
    QSize fitSize;
    int colorspace = 1;
    int depth = 0; // 0: follow the source
    bool useCache = true;
    QVRenderPlan plan;
    std::vector<qvspatial::Step> spatial; // whole-image effects, run before the plan
};

std::shared_ptr<QVImageProcessor> QVImageProcessor::create()
{
    QVVexaService::ensureInitialised();
    // The processor has to be owned by a shared_ptr, since loading and rendering call
    // shared_from_this().
    return std::shared_ptr<QVImageProcessor>(new QVImageProcessor());
}

QVImageProcessor::QVImageProcessor()
    : m_worker(std::make_unique<QVSerialWorker>()), m_history(std::make_shared<HistoryManager>())
{
    // Kept apart from m_layers: it is missing from layers(), and renderOrder() puts it in front.
    m_initialLayer = std::make_shared<QVAdjustmentLayer>(QStringLiteral("SourceLayer"),
                                                         QList<std::shared_ptr<QVImageEffect>>(), m_history);
}

// Defined here, where QVSerialWorker is a complete type, as the unique_ptr needs to delete it.
QVImageProcessor::~QVImageProcessor() = default;

QVLayerRef QVImageProcessor::createLayer()
{
    // The identifier starts empty, which ranks the layer with the rest until the caller sets one.
    // Ranks are worked out for each request, so a later setIdentifier() still counts.
    auto layer = std::make_shared<QVAdjustmentLayer>(QString(), QList<std::shared_ptr<QVImageEffect>>(), m_history);
    std::lock_guard lock(m_layersMutex);
    m_layers.append(layer);
    return layer;
}

QVLayerRef QVImageProcessor::initialLayer() const { return m_initialLayer; }

QVLayerList QVImageProcessor::layers() const
{
    std::lock_guard lock(m_layersMutex);
    return m_layers;
}

void QVImageProcessor::removeLayer(const QVLayerRef& layer)
{
    std::lock_guard lock(m_layersMutex);
    // When nothing was removed from the top-level list, the layer is looked for among the initial
    // layer's sublayers.
    if (!m_layers.removeAll(layer))
        m_initialLayer->removeLayer(layer);
}

QVLayerRef QVImageProcessor::applyPresetWithLayers(const QVLayerList& layers, const QString& presetUUID,
                                                   const QVLayerRef& onLayer)
{
    const QVLayerRef target = onLayer ? onLayer : m_initialLayer;
    // Held for the whole loop, so two presets applied at once cannot interleave their removals and
    // additions.
    std::lock_guard lock(m_layersMutex);
    for (const QVLayerRef& layer : layers) {
        if (!layer)
            continue;
        // Loops over the copy that subLayers() returns, so removing from the target does not
        // disturb the loop. A layer with the same identifier is replaced, not stacked: applying a
        // style twice leaves one style layer, and of two incoming layers with equal identifiers
        // the later one stays.
        for (const QVLayerRef& existing : target->subLayers()) {
            if (existing->identifier() == layer->identifier())
                target->removeLayer(existing);
        }
        // A layer that already names its preset keeps that name.
        if (layer->presetUUID().isEmpty())
            layer->setPresetUUID(presetUUID);
        target->addLayers({layer});
    }
    return target;
}

QVLayerList QVImageProcessor::renderOrder() const
{
    QVLayerList ordered;
    {
        std::lock_guard lock(m_layersMutex);
        // The list is copied under the lock and sorted outside it, which leaves m_layers in
        // creation order.
        ordered = m_layers;
    }
    // A stable sort keeps creation order within a rank: other layer A, style, other layer B,
    // presets come out as presets, style, A, B.
    std::stable_sort(ordered.begin(), ordered.end(), [](const QVLayerRef& a, const QVLayerRef& b) {
        return layerRank(a->identifier()) < layerRank(b->identifier());
    });
    // Added after sorting, so the initial layer leads whatever its identifier is.
    ordered.prepend(m_initialLayer);
    return ordered;
}

void QVImageProcessor::loadImageAtURL(const QString& path, const QSizeF& fitSize, ImageCompletion completion)
{
    loadImageAtURL(path, fitSize, nullptr, std::move(completion));
}

void QVImageProcessor::loadImageAtURL(const QString& path, const QSizeF& fitSize,
                                      const std::shared_ptr<QVCancelFlagWrapper>& cancelFlag, ImageCompletion completion)
{
    // Read when the call is made, not when the job starts, so a cancel that arrives while the load
    // is queued still reaches it.
    const quint64 generation = m_generation.load();
    const Once done(std::move(completion));
    // The job holds this pointer, which keeps the processor alive until the job is done with it.
    std::shared_ptr<QVImageProcessor> self = shared_from_this();
    const QSize fit = toPixels(fitSize);
    // A load stops for either of two reasons: a cancel of the whole queue, or the caller's own
    // flag, which may be null.
    auto isCancelled = [self, generation, cancelFlag] {
        return self->isStale(generation) || (cancelFlag && cancelFlag->isCancelled());
    };
    m_worker->post({[self, path, fit, cancelFlag, done, isCancelled] {
                        if (isCancelled()) {
                            // The error is stored before the completion runs, so the completion
                            // can already read it from lastError().
                            self->setError(qvdecode::makeError(qvdecode::Cancelled, QStringLiteral("Load cancelled")));
                            done(QImage());
                            return;
                        }
                        QVError error;
                        QElapsedTimer timer;
                        timer.start();
                        std::shared_ptr<QVSourceImage> source = qvdecode::decode(path, fit, cancelFlag, &error);
                        QVLogDebug("Decoded %s in %lld ms", qUtf8Printable(QFileInfo(path).fileName()), timer.elapsed());
                        // A null source carries the decoder's own error. A source that did arrive
                        // is still dropped if a cancel came in during decoding, and the previous
                        // photo then stays loaded.
                        if (!source || isCancelled()) {
                            self->setError(source ? qvdecode::makeError(qvdecode::Cancelled, QStringLiteral("Load cancelled")) : error);
                            done(QImage());
                            return;
                        }
                        // Done before m_mutex is taken, so canvasSize() and lastError() do not
                        // have to wait for the analysis.
                        qvspatial::PhotoFacts facts = qvspatial::analyse(source, path);
                        self->m_spatial.clear();
                        {
                            // Photo, facts and caches change under one lock, so no reader sees the
                            // new photo with old facts. The plan cache must be emptied here
                            // because its key does not include the photo.
                            std::lock_guard lock(self->m_mutex);
                            self->m_source = source;
                            self->m_sourcePath = path;
                            self->m_facts = std::move(facts);
                            self->m_statistics.reset();
                            self->m_plans.clear();
                            self->m_results.clear();
                        }
                        // The photo is already in place, so a cancel during this step gives the
                        // caller a null image but leaves the new photo loaded for later renders.
                        const QImage original = qvrender::originalImage(source, isCancelled);
                        self->setError(original.isNull() ? std::optional<QVError>(qvdecode::makeError(
                                                               qvdecode::Cancelled, QStringLiteral("Load cancelled")))
                                                         : std::nullopt);
                        done(original);
                    },
                    [done] { done(QImage()); }});
}

QSizeF QVImageProcessor::canvasSize() const
{
    std::lock_guard lock(m_mutex);
    // Before a photo is loaded this is a default QSizeF, which is not valid.
    return m_source ? QSizeF(m_source->canvasSize) : QSizeF();
}

void QVImageProcessor::processImageRect(const QRectF& rect, const QSizeF& fitSize, ImageCompletion completionHandler)
{
    // Colour space 1 is sRGB, and depth 0 lets the photo decide between 8 and 16 bits.
    enqueueRender(rect, fitSize, 1, 0, true, std::move(completionHandler));
}

void QVImageProcessor::processImageWithParams(const QVIPProcessParams& params, ImageCompletion completion)
{
    // Any depth other than 8 becomes 16 here, so a request made from params does not follow the
    // photo's depth.
    enqueueRender(params.rect(), params.fitSize(), params.colorspace(), params.depth() == 8 ? 8 : 16,
                  !params.disableCache(), std::move(completion));
}

void QVImageProcessor::enqueueRender(const QRectF& rect, const QSizeF& fitSize, int colorspace, int depth, bool useCache,
                                     ImageCompletion completion)
{
    // Built on the calling thread, so the plan is made from the layers at the time of the call and
    // not from when the worker reaches the job.
    std::shared_ptr<Request> request = makeRequest(rect, fitSize, colorspace, depth, useCache);
    const quint64 generation = m_generation.load();
    const Once done(std::move(completion));
    std::shared_ptr<QVImageProcessor> self = shared_from_this();
    // The second function answers with a null image in place of a render. Both hold the same done,
    // so the completion runs once even if both are called.
    m_worker->post({[self, request, generation, done] { done(self->runRender(*request, generation)); },
                    [done] { done(QImage()); }});
}

std::shared_ptr<QVImageProcessor::Request> QVImageProcessor::makeRequest(const QRectF& rect, const QSizeF& fitSize,
                                                                         int colorspace, int depth, bool useCache) const
{
    auto request = std::make_shared<Request>();
    request->rect = rect;
    request->fitSize = toPixels(fitSize);
    request->colorspace = colorspace;
    request->depth = depth;
    request->useCache = useCache;
    // The plan and the whole-image steps come from the same ordered list, so a layer added
    // meanwhile cannot appear in one and not in the other.
    const QVLayerList ordered = renderOrder();
    request->plan = QVRenderPlan::fromLayers(ordered);
    request->spatial = qvspatial::collect(ordered);
    return request;
}

std::optional<QVError> QVImageProcessor::resolveGeometry(const Request& request, const QVSourceImage& source,
                                                         QRectF& rect, QSize& outSize) const
{
    // With a 6000 x 4000 canvas, an empty rect and no fitSize give 6000 x 4000, while a fitSize of
    // 1500 x 1000 is taken as it stands. The aspect ratio is not adjusted here.
    rect = request.rect.isEmpty() ? QRectF(QPointF(0, 0), QSizeF(source.canvasSize)) : request.rect;
    outSize = request.fitSize.isEmpty() ? toPixels(rect.size()) : request.fitSize;
    const QVVexaProcessorConfig config = QVVexaProcessorConfigManager::shared().config();
    // The width is widened to 64 bits before multiplying, since 50000 x 50000 is 2.5 billion and
    // would overflow an int. An output size that is still empty, as from a rect under half a pixel
    // wide, is refused as well.
    if (outSize.isEmpty() || static_cast<qint64>(outSize.width()) * outSize.height() > config.maxImagePixels ||
        outSize.width() > config.maxImageSide || outSize.height() > config.maxImageSide) {
        return qvdecode::makeError(qvdecode::TooLarge,
                                   QStringLiteral("Cannot render at %1 x %2").arg(outSize.width()).arg(outSize.height()));
    }
    return std::nullopt;
}

bool QVImageProcessor::hasFaces() const
{
    qvspatial::PhotoFacts facts;
    {
        std::lock_guard lock(m_mutex);
        // Copied under the lock and questioned outside it, so other callers are not held up by the
        // answer.
        facts = m_facts;
    }
    return facts.hasFaces();
}

QImage QVImageProcessor::runRender(const Request& request, quint64 generation)
{
    auto cancelled = [this, generation] { return isStale(generation); };
    // A request that went stale in the queue ends here, before any work is done.
    if (cancelled()) {
        setError(qvdecode::makeError(qvdecode::Cancelled, QStringLiteral("Render cancelled")));
        return {};
    }
    std::shared_ptr<const QVSourceImage> source;
    qvspatial::PhotoFacts facts;
    {
        // Photo and facts are copied under one lock so that they belong together, and the shared
        // pointer keeps the photo alive for the whole render.
        std::lock_guard lock(m_mutex);
        source = m_source;
        facts = m_facts;
    }
    if (!source) {
        setError(qvdecode::makeError(qvdecode::DecodeFailed, QStringLiteral("No photo is loaded")));
        return {};
    }
    QRectF rect;
    QSize outSize;
    if (std::optional<QVError> refused = resolveGeometry(request, *source, rect, outSize)) {
        setError(std::move(refused));
        return {};
    }
    // Depth 0 becomes 16 for a sixteen-bit photo and 8 for others.
    const QVRenderOutput output{request.colorspace, request.depth ? request.depth : (source->sixteenBit() ? 16 : 8)};

    QByteArray resultKey;
    // When this is false the render neither looks in the result cache nor adds to it.
    const bool useResults = m_processorCacheEnabled && request.useCache && !m_exportMode;
    if (useResults) {
        QDataStream stream(&resultKey, QIODevice::WriteOnly);
        // The photo enters the key as its address. A later photo at the same address cannot match
        // an old entry, because loading empties m_results.
        stream << request.plan.fingerprint() << rect << outSize << output.colorspace << output.depth
               << reinterpret_cast<quintptr>(source.get());
        std::lock_guard lock(m_mutex);
        const auto it = m_results.constFind(resultKey);
        if (it != m_results.constEnd()) {
            // Reset directly, since setError() would lock m_mutex, which is already held here.
            m_lastError.reset();
            return it.value();
        }
    }

    QElapsedTimer timer;
    timer.start();
    std::shared_ptr<const QVRenderPlan> plan = preparedPlan(request.plan, source);
    const qint64 prepareMs = timer.restart();
    // Preparing the plan has no cancel check of its own, so a cancel that came in meanwhile is
    // picked up here.
    if (cancelled()) {
        setError(qvdecode::makeError(qvdecode::Cancelled, QStringLiteral("Render cancelled")));
        return {};
    }
    // Statistics come from the photo as loaded; the pixels from the corrected copy.
    const std::shared_ptr<const QVSourceImage> pixels = m_spatial.sourceFor(source, request.spatial, facts, cancelled);
    // No pixels are taken to mean that the render was cancelled, so no other error is reported.
    if (!pixels) {
        setError(qvdecode::makeError(qvdecode::Cancelled, QStringLiteral("Render cancelled")));
        return {};
    }
    QImage image = qvrender::render(*pixels, rect, outSize, *plan, output, cancelled);
    QVLogDebug("Rendered %d x %d: prepared in %lld ms, pixels in %lld ms", outSize.width(), outSize.height(), prepareMs,
               timer.elapsed());
    // The renderer gives a null image both for a cancel and for a failure; the generation tells
    // which error to report.
    if (image.isNull()) {
        setError(qvdecode::makeError(cancelled() ? qvdecode::Cancelled : qvdecode::DecodeFailed,
                                     cancelled() ? QStringLiteral("Render cancelled") : QStringLiteral("Render failed")));
        return {};
    }
    setError(std::nullopt);
    if (useResults) {
        std::lock_guard lock(m_mutex);
        if (m_results.size() >= kMaxCachedResults)
            m_results.clear();
        m_results.insert(resultKey, image);
    }
    return image;
}

void QVImageProcessor::renderFullSizeToFile(const QVIPProcessParams& params, const QString& path, const QString& type,
                                            double quality, FileCompletion completion)
{
    // Passes false for the cache, and runFileRender() does not touch the cached results. Depth is
    // settled to 8 or 16 as for other renders with params.
    std::shared_ptr<Request> request =
        makeRequest(params.rect(), params.fitSize(), params.colorspace(), params.depth() == 8 ? 8 : 16, false);
    const quint64 generation = m_generation.load();
    const OnceCalled<std::optional<QVError>> done(std::move(completion));
    std::shared_ptr<QVImageProcessor> self = shared_from_this();
    m_worker->post({[self, request, path, type, quality, generation, done] {
                        // The completion receives an empty optional on success and the error
                        // otherwise.
                        done(self->runFileRender(*request, path, type, quality, generation));
                    },
                    [done] { done(qvdecode::makeError(qvdecode::Cancelled, QStringLiteral("Render cancelled"))); }});
}

std::optional<QVError> QVImageProcessor::runFileRender(const Request& request, const QString& path, const QString& type,
                                                       double quality, quint64 generation)
{
    auto cancelled = [this, generation] { return isStale(generation); };
    const std::optional<qvstream::FileFormat> format = qvstream::formatForType(type);
    std::shared_ptr<const QVSourceImage> source;
    QString sourcePath;
    qvspatial::PhotoFacts facts;
    {
        // The path is taken together with the photo, so the file handed to the stream renderer is
        // the one this photo was decoded from.
        std::lock_guard lock(m_mutex);
        source = m_source;
        sourcePath = m_sourcePath;
        facts = m_facts;
    }
    QRectF rect;
    QSize outSize;
    std::optional<QVError> error;
    // The first reason that applies is reported: cancel, then file type, then missing photo, then
    // size. Past this chain, no error means that format, source and outSize are usable.
    if (cancelled())
        error = qvdecode::makeError(qvdecode::Cancelled, QStringLiteral("Render cancelled"));
    else if (!format)
        error = qvdecode::makeError(qvdecode::UnsupportedFormat, QStringLiteral("Cannot save images of type %1").arg(type));
    else if (!source)
        error = qvdecode::makeError(qvdecode::DecodeFailed, QStringLiteral("No photo is loaded"));
    else
        error = resolveGeometry(request, *source, rect, outSize);
    if (!error) {
        std::shared_ptr<const QVRenderPlan> plan = preparedPlan(request.plan, source);
        QElapsedTimer timer;
        timer.start();
        // Whole-image effects correct the full-size pixels first; the per-row
        // chain still streams from the corrected copy. They need the whole
        // photo decoded in memory, so only when one would change a pixel (the
        // context depends on the canvas and the facts only, not on the size
        // the photo was loaded at).
        QVSpatialContext context;
        context.canvasSize = source->canvasSize;
        // Faces are requested only when a face effect is among the steps. Comparing as string_view
        // compares the text and not the pointers.
        if (std::any_of(request.spatial.begin(), request.spatial.end(), [](const qvspatial::Step& step) {
                return std::string_view(step.op->identifier()) == "VEXAFaceEffect";
            }))
            context.faces = facts.faces();
        context.lens = facts.lens;
        // One step that would change a pixel is enough. Otherwise wholeImage stays empty and the
        // renderer gets no whole-image pass.
        const bool changes = std::any_of(request.spatial.begin(), request.spatial.end(), [&](const qvspatial::Step& step) {
            return step.op->affects(step.values, context);
        });
        qvstream::WholeImagePass wholeImage;
        if (changes) {
            wholeImage = [&](const std::shared_ptr<const QVSourceImage>& full) {
                // When the pass receives the loaded photo itself, it goes through m_spatial, which
                // runRender() uses too. Any other image, such as a separate full-size decode, is
                // corrected directly and leaves m_spatial alone.
                return full == source ? m_spatial.sourceFor(full, request.spatial, facts, cancelled)
                                      : qvspatial::apply(full, request.spatial, facts, cancelled);
            };
        }
        QVError failure;
        // The pass and the cancel check refer to local variables, so renderToFile() has to finish
        // with both before it returns.
        if (!qvstream::renderToFile(source, sourcePath, rect, outSize, plan, {request.colorspace, request.depth},
                                    {path, *format, quality}, wholeImage, cancelled, &failure))
            error = cancelled() ? qvdecode::makeError(qvdecode::Cancelled, QStringLiteral("Render cancelled")) : failure;
        QVLogDebug("Rendered %d x %d into %s in %lld ms", outSize.width(), outSize.height(),
                   qUtf8Printable(QFileInfo(path).fileName()), timer.elapsed());
    }
    setError(error);
    return error;
}

std::shared_ptr<const QVFloatImage> QVImageProcessor::statistics(const std::shared_ptr<const QVSourceImage>& source)
{
    {
        // A stored statistics image counts only while its photo is still the loaded one.
        std::lock_guard lock(m_mutex);
        if (m_statistics && m_source == source)
            return m_statistics;
    }
    const int side = QVVexaProcessorConfigManager::shared().config().statisticsSize;
    QElapsedTimer timer;
    timer.start();
    auto stats = std::make_shared<const QVFloatImage>(qvrender::statisticsImage(*source, side));
    QVLogDebug("Statistics image %d x %d in %lld ms", stats->width, stats->height, timer.elapsed());
    std::lock_guard lock(m_mutex);
    // Checked again because the lock was released during the calculation. Statistics of a photo
    // that has been replaced are returned to this caller but not kept.
    if (m_source == source && !m_localCacheDisabled)
        m_statistics = stats;
    return stats;
}

std::shared_ptr<const QVRenderPlan> QVImageProcessor::preparedPlan(const QVRenderPlan& plan,
                                                                   const std::shared_ptr<const QVSourceImage>& source)
{
    // The key describes the plan alone, so reading and storing both check that the loaded photo is
    // the one asked about.
    const QByteArray key = plan.fingerprint();
    if (!m_localCacheDisabled) {
        std::lock_guard lock(m_mutex);
        const auto it = m_plans.constFind(key);
        if (it != m_plans.constEnd() && m_source == source)
            return it.value();
    }
    // Prepared as a copy, since the request's plan is const here; afterwards it is shared as
    // const, so several renders can use one cached plan.
    auto prepared = std::make_shared<QVRenderPlan>(plan);
    // An empty plan has nothing to prepare, which spares it the statistics image.
    if (!plan.isEmpty())
        prepared->prepare(*statistics(source));
    if (!m_localCacheDisabled) {
        std::lock_guard lock(m_mutex);
        if (m_source == source) {
            if (m_plans.size() >= kMaxCachedPlans)
                m_plans.clear();
            m_plans.insert(key, prepared);
        }
    }
    return prepared;
}

// Affects requests made before the call; one posted afterwards reads the new number and runs as
// usual. The loaded photo and the caches are kept.
void QVImageProcessor::cancelProcessingQueue()
{
    // Queued requests see the new generation when they reach the worker and
    // complete there with a null image; the running one stops at its next band.
    m_generation.fetch_add(1);
}

void QVImageProcessor::cancelImageProcessingOperations() { cancelProcessingQueue(); }

void QVImageProcessor::cleanMemory()
{
    // The statistics stay, so the next render can prepare its plan again without measuring the
    // photo. The photo stays too.
    std::lock_guard lock(m_mutex);
    m_plans.clear();
    m_results.clear();
}

void QVImageProcessor::clearMemory()
{
    // Goes further than cleanMemory() by also dropping the whole-image results and the statistics,
    // which the next render has to work out again. The photo itself stays loaded.
    m_spatial.clear();
    std::lock_guard lock(m_mutex);
    m_plans.clear();
    m_results.clear();
    m_statistics.reset();
}

void QVImageProcessor::clearVexaCache()
{
    {
        // Locked in its own scope, so m_mutex is free again before the process-wide trim below
        // waits for its turn.
        std::lock_guard lock(m_mutex);
        m_results.clear();
    }
    // Trim libvips' operation cache to nothing and restore its limit
    // (vips_cache_drop_all would tear the cache down for the whole process).
    // The limit is process-wide: two processors trimming at once must not read
    // each other's zero and leave the cache off for good.
    static std::mutex trimMutex;
    std::lock_guard trim(trimMutex);
    const int limit = vips_cache_get_max();
    vips_cache_set_max(0);
    vips_cache_set_max(limit);
}

std::optional<QVError> QVImageProcessor::lastError() const
{
    // Returns a copy taken under the lock; it is empty after a load or render that succeeded.
    std::lock_guard lock(m_mutex);
    return m_lastError;
}

void QVImageProcessor::setError(std::optional<QVError> error)
{
    // Takes m_mutex itself, so callers must not hold it.
    std::lock_guard lock(m_mutex);
    m_lastError = std::move(error);
}
