#pragma once

#include "foundation/QVError.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QVBatchPreset;

// One photo an export asks the engine for.
struct QVExportImageRequest {
    QString path;
    // The preset-driven road: resizing and colour space come from it, and
    // the blend always runs (also at amount 1.0) in colorDepth.
    std::shared_ptr<const QVBatchPreset> preset;
    unsigned colorDepth = 8;
};

// What the export managers need of the processing engine: a photo processed
// again at full size with its own boost amount blended in. Every request's
// blend is its own; none is merged with or cancelled by another's.
class QVExportEngine {
public:
    // image null with an error when the photo could not be processed.
    // Runs once per request on any thread, in any order across requests,
    // unless cancelAll dropped it.
    using Completion = std::function<void(const QImage& image, std::optional<QVError> error)>;

    virtual ~QVExportEngine() = default;
    virtual void requestImage(const QVExportImageRequest& request, Completion completion) = 0;
    // Drops every queued request; completions of dropped ones may still run
    // and callers ignore them (their export token is stale).
    virtual void cancelAll() = 0;

    // The facade's image services at full size (type 2, priority 4).
    static std::shared_ptr<QVExportEngine> application();
};

// Drops a full-size image an export has written and hands the freed memory
// back to the system: the many threads of an export otherwise leave it in
// their allocator arenas, and the peak grows with the number of photos.
void releaseFullSizeImage(QImage& image);
