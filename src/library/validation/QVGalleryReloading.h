#pragma once

#include <QStringList>

#include <functional>

// The part of the gallery that validation drives: reload the items of the
// paths and then call the completion with the batch update's finished flag.
// Called on the validation worker thread; the gallery moves to the main
// thread itself and may call the completion on any thread.
class QVGalleryReloading {
public:
    virtual ~QVGalleryReloading() = default;
    virtual void reloadItems(const QStringList& paths, std::function<void(bool finished)> completion) = 0;
};
