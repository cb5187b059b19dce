/*
 * Recording fakes stand in for the services, photo list and delegate of a real gallery in a real
 * window. Requests are stored with their completions and left unanswered until a test calls them,
 * so it can look at the state in between. Deletions make a full circle: FakeServices records the
 * paths, its onDelete hook passes them to FakeDatasource, and that updates its library and then
 * its store. Fixture ties these together and fixes the order: fakes first, then the gallery, the
 * window, the frame and the first reload.
 */
#pragma once

// A gallery on recording fakes: the image services, the window's path lists
// and the main window controller's answers.
#include "../FakeWindowLibrary.h"
#include "TestSupport.h"
#include "ui/window/QVWindow.h"
#include "window/gallery/QVGalleryServices.h"
#include "window/gallery/QVGalleryViewController.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <map>
#include <memory>

namespace gallerytest {

// One recorded call with the completions needed to answer it. For entries in processings the uuid
// and loaded are empty, so only processed may be called there.
struct Request {
    QString path;
    qint64 type = 0;
    qint64 priority = 0;
    QString uuid;
    QVGalleryServices::LoadingCompletion loaded;
    QVGalleryServices::ProcessingCompletion processed;
};

struct Cancel {
    QString what; // "load" or "process"
    QString path;
    qint64 type = 0;
    QString uuid;
    // Compares all four fields, so a test can match a whole expected record, uuid included.
    bool operator==(const Cancel&) const = default;
};

// A photo-like image: a gradient with a colour per path, so cells differ.
inline QImage photo(const QString& path, QSize size = QSize(198, 148), bool processed = false)
{
    QImage image(size, QImage::Format_RGB32);
    const uint hash = qHash(path);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    // The remainder keeps the hue within 0 to 359: a hash of 725 gives hue 5. Processed images
    // keep the hue of their path but are more saturated and brighter, so both versions of one
    // photo are easy to tell apart.
    const QColor base = QColor::fromHsv(int(hash % 360), processed ? 200 : 90, processed ? 235 : 150);
    gradient.setColorAt(0, base.lighter(130));
    gradient.setColorAt(1, base.darker(180));
    painter.fillRect(image.rect(), gradient);
    painter.setBrush(QColor(255, 255, 255, processed ? 120 : 60));
    painter.setPen(Qt::NoPen);
    // Both radii come from the height, which keeps the spot round at any aspect ratio. At 198 by
    // 148 it is centred near (129, 59) with a radius of about 33.
    painter.drawEllipse(QPointF(size.width() * 0.65, size.height() * 0.4), size.height() * 0.22, size.height() * 0.22);
    return image;
}

class FakeServices : public QVGalleryServices {
public:
    std::vector<Request> requests;      // loadAndProcess, in order
    std::vector<Request> processings;   // processImageAtPath, in order
    std::vector<Cancel> cancels;
    // Cancellations by path alone; those that also name a type and uuid go to cancels.
    QStringList cancelledAt;
    std::vector<std::pair<QString, QList<int>>> cleaned;
    QStringList deleted;                // source list deletions, in order
    QStringList selected;
    // Counts every publication, even of an unchanged selection, while selected holds just the
    // latest one.
    int selectionPublications = 0;
    QStringList appliedToAll;
    std::map<QString, double> amounts;
    std::map<QString, QSizeF> sizes;    // what the size cache knows
    std::map<QString, QSizeF> fileSizes; // what reading the file gives
    QStringList sizeReads;
    // Reads wait here until a test calls them. Nothing removes an entry once it has run, and each
    // one captures this, so none may be called after the fake is gone.
    std::vector<std::function<void(const QSizeF&)>> pendingSizeReads;
    bool pluginMode = false;
    bool importExportEnabled = true;
    bool panelShown = false;
    int notFoundAlerts = 0;
    // Runs after the paths are recorded. Left unset, a deletion is recorded and the photo list
    // stays as it was.
    std::function<void(const QStringList&)> onDelete;

    void loadAndProcessImageAtPath(const QString& path, qint64 type, qint64 priority, const QString& uuid,
                                   const LoadingCompletion& loaded, const ProcessingCompletion& processed) override
    {
        // No completion runs here: the gallery sees this photo as still loading until finishAll or
        // the test calls them.
        requests.push_back({path, type, priority, uuid, loaded, processed});
    }
    void cancelLoadingImageAtPath(const QString& path, qint64 type, const QString& uuid) override
    {
        cancels.push_back({"load", path, type, uuid});
    }
    void cancelProcessingImageAtPath(const QString& path, qint64 type, const QString& uuid) override
    {
        cancels.push_back({"process", path, type, uuid});
    }
    void processImageAtPath(const QString& path, qint64 type, qint64 priority, const ProcessingCompletion& done) override
    {
        // Goes to its own list, which finishAll does not touch; a test answers these by calling
        // processed itself.
        processings.push_back({path, type, priority, QString(), {}, done});
    }
    void cancelProcessingAt(const QString& path) override { cancelledAt << path; }
    void cleanProcessedImageAt(const QString& path, const QList<int>& types) override { cleaned.push_back({path, types}); }
    void applyToAllSettingsAtImagePath(const QString& path) override { appliedToAll << path; }
    double amountAtImagePath(const QString& path) override
    {
        const auto it = amounts.find(path);
        // A photo without a set amount counts as fully processed, 1.0.
        return it == amounts.end() ? 1.0 : it->second;
    }
    void deleteImagesWithPaths(const QStringList& paths) override
    {
        deleted << paths;
        if (onDelete)
            onDelete(paths);
    }
    // Takes the list route, so single deletions are recorded and reach onDelete too.
    void deleteImageWithPath(const QString& path) override { deleteImagesWithPaths({path}); }
    void setSelectedImagesPaths(const QStringList& paths) override
    {
        selected = paths;
        ++selectionPublications;
    }
    std::optional<QSizeF> knownImageSize(const QString& path) override
    {
        const auto it = sizes.find(path);
        // Answers from sizes alone; a size present only in fileSizes still counts as unknown here.
        return it == sizes.end() ? std::nullopt : std::optional<QSizeF>(it->second);
    }
    void readImageSize(const QString& path, std::function<void(const QSizeF&)> completion) override
    {
        sizeReads << path;
        // The argument is ignored: the size is looked up in fileSizes when the read is run, so a
        // test may set it after the request was made.
        pendingSizeReads.push_back([this, path, completion](const QSizeF&) {
            const auto it = fileSizes.find(path);
            const QSizeF size = it == fileSizes.end() ? QSizeF() : it->second;
            // A missing file gives an empty size. It is passed on to the completion but not
            // stored, so the path stays unknown rather than known as empty.
            if (!size.isEmpty())
                sizes[path] = size;
            completion(size);
        });
    }
    // Answers at once, from the cache first and then the file. It neither logs to sizeReads nor
    // fills sizes.
    QSizeF imageSizeAtPath(const QString& path) override
    {
        if (const auto known = knownImageSize(path))
            return *known;
        const auto it = fileSizes.find(path);
        return it == fileSizes.end() ? QSizeF() : it->second;
    }
    bool isPluginMode() override { return pluginMode; }
    bool isImportExportMenuEnabled() override { return importExportEnabled; }
    bool isOpenOrSavePanelShown() override { return panelShown; }
    void showAlertImageWasNotFound() override { ++notFoundAlerts; }

    // Searches from the newest request back. The pointer goes into requests, so the next recorded
    // request may leave it dangling.
    const Request* lastRequestFor(const QString& path) const
    {
        for (auto it = requests.rbegin(); it != requests.rend(); ++it)
            if (it->path == path)
                return &*it;
        return nullptr;
    }
    // Finishes every request made so far with photo-like images.
    void finishAll()
    {
        // Works on a copy, because a completion may make the gallery request more and growing the
        // vector would break the loop. Those new requests wait for another call. The list is not
        // cleared, so a second call answers the old ones again.
        const auto pending = requests;
        for (const Request& r : pending) {
            const QImage original = photo(r.path);
            // The original is delivered before the processed image, and both have the same size.
            r.loaded(r.path, original);
            r.processed(r.path, original, photo(r.path, original.size(), true));
        }
    }
};

// The window's photo list on a fake library; the source list's deletions
// reach the list at once, as the deletion notice does in the application.
class FakeDatasource : public QVGalleryControllerDatasource {
public:
    FakeWindowLibrary library;
    std::unique_ptr<QVExportImageDatasource> store = std::make_unique<QVExportImageDatasource>(QStringList(), library);

    // Replaces the whole store, pending paths included, and leaves earlier pointers from
    // exportPathStorage dangling. Call it before setPending and before the gallery gets the
    // datasource.
    void setValidated(const QStringList& paths) { store = std::make_unique<QVExportImageDatasource>(paths, library); }
    void setPending(const QStringList& paths)
    {
        store->clearPathsWithoutValidation();
        store->addPathsWithoutValidation(paths);
    }
    void deleteFromSource(const QStringList& paths)
    {
        // The library is told first, so that it has handled the deletion by the time the store
        // copies its paths and notifies.
        library.deleteImagesWithPaths(paths);
        store->copyPathsAndNotify();
    }
    QStringList imagesPaths() const override { return store->paths(); }
    QStringList imagesPathsWithoutValidation() const override { return store->pathsWithoutValidation(); }
    QVExportImageDatasource* exportPathStorage() override { return store.get(); }
};

class FakeDelegate : public QVGalleryControllerDelegate {
public:
    int startOvers = 0;
    int startOverClicks = 0;
    bool transitAnimating = false;
    QString leftPath;
    // Kept, not run: the test decides when the transition is over by calling it.
    std::function<void()> leftCompletion;

    void removeAllItemsInGalleryController(QVViewController*) override { ++startOvers; }
    void clickStartOverInGalleryController(QVViewController*) override { ++startOverClicks; }
    void galleryViewControllerDidLeaveASingleImageWithPath(QVViewController*, const QString& path,
                                                           std::function<void()> completion) override
    {
        leftPath = path;
        leftCompletion = std::move(completion);
    }
    bool isTransitAnimating() const override { return transitAnimating; }
};

// Makes names only, no files. Numbers are padded to four digits, so a count of 2 gives
// /photos/IMG_0000.jpg and /photos/IMG_0001.jpg.
inline QStringList photoPaths(int count, const QString& prefix = QStringLiteral("/photos/IMG_"))
{
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths << QStringLiteral("%1%2.jpg").arg(prefix).arg(i, 4, 10, QLatin1Char('0'));
    return paths;
}

inline void drainMainQueue()
{
    // Several rounds, because a queued call may itself queue another. Timers that are not yet due
    // are not waited for.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// A gallery in a window of the given size, over the fakes.
struct Fixture {
    // The gallery gets plain pointers to these three, so they are declared before it and outlive
    // it.
    FakeServices services;
    FakeDatasource datasource;
    FakeDelegate delegate;
    std::unique_ptr<QVWindow> window;
    std::unique_ptr<QVGalleryViewController> gallery;

    // Written by the callbacks in the environment. They are declared after the gallery but are
    // still alive while it is torn down, because the destructor resets it in its body.
    std::vector<bool> importShown, importEnabled;

    explicit Fixture(const QStringList& validated, QSizeF size = QSizeF(760, 600), const QStringList& pending = {})
    {
        datasource.setValidated(validated);
        datasource.setPending(pending);
        // Closes the circle from the services back to the photo list. It captures this, which is
        // fine as Fixture can be neither copied nor moved.
        services.onDelete = [this](const QStringList& paths) { datasource.deleteFromSource(paths); };
        // No export panel factory and no notification center are set; tests that need those build
        // a second gallery over the same fakes.
        QVGalleryViewController::Environment env;
        env.services = &services;
        env.setShowImportMoreButton = [this](bool shown) { importShown.push_back(shown); };
        env.setImportMoreButtonEnabled = [this](bool enabled) { importEnabled.push_back(enabled); };
        gallery = std::make_unique<QVGalleryViewController>(env);
        gallery->setDatasource(&datasource);
        gallery->setDelegate(&delegate);
        window = std::make_unique<QVWindow>();
        window->setContentSize(size);
        window->setContentView(gallery->view());
        // The size is set before the reload, so the first cells are laid out for the final width.
        gallery->view()->setFrame(QRectF(QPointF(0, 0), size));
        gallery->reloadData();
    }
    ~Fixture()
    {
        // The window owns the gallery's view; the gallery goes first.
        gallery.reset();
        window.reset();
    }
    QVGalleryCollectionView& grid() { return *gallery->collectionView(); }
    // Null when the grid has no slide for the item, so check it or use it for items known to be on
    // screen.
    QVPreviewCollectionViewCell* cellAt(qint64 item)
    {
        QVGallerySlide* slide = grid().itemAtIndexPath(item);
        return slide ? slide->cell() : nullptr;
    }
};

} // namespace gallerytest
