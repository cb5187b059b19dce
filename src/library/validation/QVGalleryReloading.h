#pragma once

#include <QStringList>

#include <functional>

// The part of the gallery that validation drives: reload the items of the
// paths (on the main thread) and then call the completion with the batch
// update's finished flag.
class QVGalleryReloading {
public:
    virtual ~QVGalleryReloading() = default;
    virtual void reloadItems(const QStringList& paths, std::function<void(bool finished)> completion) = 0;
};
