/*
 * Exports photos to disk, to a sharing service or to the SmugMug upload through one pipeline.
 * start() makes a Run, pump() requests a limited number of photos from the engine, onImage() picks
 * the output path and queues the write on the thread pool, onWritten() records the outcome, and
 * photoHandled() either pumps again or ends the export. Processing and file writing may leave the
 * main thread; the Run and the manager's state are touched only on it. A late result must match
 * m_run and the export token, otherwise it is dropped.
 */
#include "export/QVExportManager.h"

#include "export/QVExportEngine.h"
#include "export/QVExportManagerFactory.h"
#include "export/saving/QVExportManagerHelper.h"
#include "export/saving/QVImageProperties.h"
#include "export/saving/QVImagePropertyKeys.h"
#include "export/saving/QVImageWriter.h"
#include "export/share/QVShareTempFolder.h"
#include "foundation/QVDispatchOnMainThread.h"
#include "foundation/QVLog.h"
#include "foundation/QVThreadPool.h"
#include "vexa/QVImageUtils.h"

#include <QColorSpace>
#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace P = QVImageProperty;

// The state of one export. m_run owns it, while engine and pool callbacks hold weak pointers, so
// resetting m_run is enough to make their results void.
struct QVExportManager::Run {
    quint64 token = 0;
    Kind kind = Kind::Disk;
    QVExportType type = QVExportTypeDisk;
    QStringList paths;
    QString outputPath;
    QVImageExportOptions options;
    std::function<void(const QString&)> completion;
    // Index of the next photo to request. A photo counts in inFlight from its request until it is
    // written or has failed, then in handled; the export ends when handled equals the number of
    // paths.
    int next = 0;
    int inFlight = 0;
    int handled = 0;
    // The last collision answer; createNew is reused for later collisions only while applyToAll is
    // true.
    bool applyToAll = false;
    bool createNew = false;
    // Paths decided for photos still being written, so no two photos of one
    // export ever get the same file.
    QSet<QString> claimed;
    QStringList written; // share and upload files, in the order written
};

namespace {
// Gives one spelling per path for comparisons: "/out/x/../a.jpg" and "/out/a.jpg" both become
// "/out/a.jpg". It works on the text alone, so the file need not exist, and symbolic links are not
// resolved.
QString cleanAbsolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }
} // namespace

QVExportManager::QVExportManager() : QVExportManager(Collaborators{}) {}

// The base is initialised first, so host and shares are read before the collaborators are moved
// from.
QVExportManager::QVExportManager(Collaborators collaborators)
    : QVBasicExportManager(collaborators.host, collaborators.shares), m_collaborators(std::move(collaborators))
{
    if (!m_collaborators.engine)
        m_collaborators.engine = QVExportEngine::application();
    if (!m_collaborators.collisionAlert)
        m_collaborators.collisionAlert = &QVVantorelAlerts::showAlertRenameExportImage;
    if (!m_collaborators.exportDialog)
        m_collaborators.exportDialog = &QVVantorelHelpers::showExportDialogWithPaths;
    if (!m_collaborators.smugMug)
        m_collaborators.smugMug = [](const QString& file, const QString& source) {
            QVExportManagerHelper::exportToSmugMugForObject(file, source);
        };
    // With zero, pump() would request nothing and the export would never end.
    m_collaborators.photosInFlight = std::max(1, m_collaborators.photosInFlight);
}

QVExportManager::~QVExportManager() = default;

bool QVExportManager::prepareExportPaths(const QStringList& paths)
{
    setPaths(paths);
    return !paths.isEmpty();
}

void QVExportManager::exportWithType(QVExportType type)
{
    // Must come first: it starts the token that start() copies into the Run. With no paths the
    // export stops right after it, and the updater hears nothing.
    QVBasicExportManager::exportWithType(type);
    if (paths().isEmpty())
        return;
    setProcessingPart(0);
    setParts(unsigned(paths().size()));
    setType(type);
    switch (type) {
    case QVExportTypeDisk:
        showSharePanelForImagePaths(paths());
        break;
    case QVExportTypeFlickr:
    case QVExportTypeEmail:
    case QVExportTypeFacebook:
    case QVExportTypeTwitter:
        sharePaths(paths(), type);
        break;
    case QVExportTypeSmugMug: {
        // parts stays the number of all photos; only the first is uploaded.
        const QString source = paths().first();
        // The path is empty when the photo could not be processed or written; then nothing is
        // uploaded.
        exportImageToDiskToTempDirectory(source, [this, source](const QString& temporary) {
            if (!temporary.isEmpty())
                m_collaborators.smugMug(temporary, source);
        });
        break;
    }
    default:
        break;
    }
}

// Opens the save panel and exports once it is confirmed. The token is taken when the panel opens,
// so an answer that arrives after a cancel or a newer export is ignored.
void QVExportManager::showSharePanelForImagePaths(const QStringList& paths)
{
    const quint64 token = exportToken();
    std::weak_ptr<bool> alive = m_alive;
    const int count = int(paths.size());
    auto completion = [this, alive, token, paths, count](int result, const QUrl& url, const QUrl& directoryURL,
                                                         const QString& type, int depth, const QVariantMap& properties) {
        // Checked before any member is touched, since the panel may answer after the manager is
        // gone.
        if (alive.expired())
            return;
        // Released once this call returns: the panel has read it.
        const std::shared_ptr<QVExportOptionsAccessory> accessory = std::move(m_accessory);
        if (!isCurrentExport(token))
            return;
        if (result != 1) {
            if (progressUpdater())
                progressUpdater()->exportOnDiskDialogDidCancel();
            return;
        }
        // One photo is saved under the file name chosen in the panel; several go into the chosen
        // folder.
        const QString output = count == 1 ? url.toLocalFile() : directoryURL.toLocalFile();
        exportToDisk(paths, output, QVImageExportOptions::imageExportOptionsWithDepth(depth, type, properties));
    };
    m_accessory = m_collaborators.exportDialog(paths, completion);
    // An accessory that is null or does not take a delegate is simply left without one.
    if (auto* delegating = dynamic_cast<QVExportOptionsDelegating*>(m_accessory.get()))
        delegating->setDelegate(exportOptionDelegate());
}

// The completion runs after finishExport, also when some photos failed, but not for an export that
// was cancelled or superseded.
void QVExportManager::exportToDisk(const QStringList& paths, const QString& outputPath,
                                   const QVImageExportOptions& options, std::function<void()> completion)
{
    start(Kind::Disk, paths, outputPath, options, [completion](const QString&) {
        if (completion)
            completion();
    });
}

void QVExportManager::sharePaths(const QStringList& paths, QVExportType type)
{
    // Set before start(), which copies type() into the Run for the later choice of service.
    setType(type);
    start(Kind::Share, paths, QString(), QVImageExportOptions::defaultOptions(), {});
}

void QVExportManager::exportImageToDiskToTempDirectory(const QString& sourcePath,
                                                       std::function<void(const QString&)> completion)
{
    start(Kind::SmugMug, {sourcePath}, QString(), QVImageExportOptions::defaultOptions(), std::move(completion));
}

// Replaces any earlier Run. Results of that one are dropped even if both carry the same token,
// because they no longer match m_run.
void QVExportManager::start(Kind kind, const QStringList& paths, const QString& outputPath,
                            const QVImageExportOptions& options, std::function<void(const QString&)> completion)
{
    auto run = std::make_shared<Run>();
    run->token = exportToken();
    run->kind = kind;
    run->type = type();
    run->paths = paths;
    run->outputPath = outputPath;
    run->options = options;
    run->completion = std::move(completion);
    m_run = run;
    // For SmugMug the counter keeps the values exportWithType set for all photos.
    if (kind != Kind::SmugMug) {
        setProcessingPart(0);
        setParts(unsigned(paths.size()));
    }
    beginUpdateProgress();
    // Without photos no result would ever arrive to end the export, so it is finished here.
    if (paths.isEmpty()) {
        finishExport();
        if (run->completion)
            run->completion(QString());
        return;
    }
    pump(run);
}

// Fills the window of running photos. With photosInFlight 2 and five photos, 0 and 1 are requested
// at once, and photo 2 follows when either of them is handled. Since the window also covers the
// write, it bounds how many full-size images this Run holds.
void QVExportManager::pump(const std::shared_ptr<Run>& run)
{
    while (run->inFlight < m_collaborators.photosInFlight && run->next < run->paths.size()) {
        // Both counters move before the request, because its completion may run on any thread,
        // even before requestImage returns.
        const int index = run->next++;
        ++run->inFlight;
        std::weak_ptr<bool> alive = m_alive;
        std::weak_ptr<Run> weakRun = run;
        QVExportImageRequest request;
        request.path = run->paths[index];
        m_collaborators.engine->requestImage(request, [this, alive, weakRun, index](const QImage& image,
                                                                                    std::optional<QVError> error) {
            QVDispatchOnMainThread([this, alive, weakRun, index, image, error] {
                if (alive.expired())
                    return;
                // onImage may open the modal collision alert, so results take turns. A step may
                // have waited long, which is why the Run is checked inside the step and not before
                // it.
                inTurn([this, weakRun, index, image, error] {
                    const std::shared_ptr<Run> run = weakRun.lock();
                    if (!run || run != m_run || !isCurrentExport(run->token))
                        return; // a cancelled or superseded export
                    onImage(run, index, image, error);
                });
            });
        });
    }
}

// Each way through must lead to photoHandled exactly once, directly on failure or through
// onWritten after the write; otherwise inFlight would stay too high and the export would not end.
void QVExportManager::onImage(const std::shared_ptr<Run>& run, int index, const QImage& image,
                              std::optional<QVError> error)
{
    const QString source = run->paths[index];
    if (error || image.isNull()) {
        recordFailure(source, error ? error->localizedDescription() : QStringLiteral("The photo could not be processed"));
        photoHandled(run);
        return;
    }
    QString output;
    bool replace = true;
    if (run->kind == Kind::Disk) {
        // May block in the collision alert while other main-thread work goes on.
        output = diskOutputPath(*run, source);
    } else {
        const QString base = QFileInfo(source).completeBaseName();
        output = run->kind == Kind::Share ? QVShareTempFolder::shared().createFile(base + QStringLiteral("_sharing"),
                                                                                   QStringLiteral("jpeg"))
                                          : QVShareTempFolder::shared().createFile(base, QStringLiteral("jpg"));
    }
    if (output.isEmpty()) {
        recordFailure(source, QStringLiteral("No file could be made for the photo"));
        photoHandled(run);
        return;
    }
    // Reserves the name until onWritten, so a photo decided meanwhile cannot pick the same file.
    run->claimed.insert(cleanAbsolute(output));
    const QVImageExportOptions options = run->options;
    std::weak_ptr<bool> alive = m_alive;
    std::weak_ptr<Run> weakRun = run;
    // The explicit copy gives the task a non-const image, which releaseFullSizeImage needs in
    // order to empty it.
    QVThreadPool::shared().start([this, alive, weakRun, index, image = QImage(image), source, output, options, replace]() mutable {
        std::optional<QVError> writeError = saveImage(image, source, output, options, replace);
        // Emptied before the result is reported, so this task's copy is gone by the time the next
        // photo is requested.
        releaseFullSizeImage(image);
        QVDispatchOnMainThread([this, alive, weakRun, index, output, writeError] {
            const std::shared_ptr<Run> run = weakRun.lock();
            if (alive.expired() || !run || run != m_run || !isCurrentExport(run->token))
                return;
            onWritten(run, index, output, writeError);
        });
    });
}

// Does not go through inTurn, so it can run while a collision alert is open. That cannot end the
// export early: the photo waiting for the answer is not yet handled, so handled stays below the
// total.
void QVExportManager::onWritten(const std::shared_ptr<Run>& run, int index, const QString& path,
                                std::optional<QVError> error)
{
    // On success recordWrittenPath takes over guarding a disk path in the same step; on failure
    // the name becomes free again.
    run->claimed.remove(cleanAbsolute(path));
    if (error) {
        recordFailure(run->paths[index], error->localizedDescription());
        // Only temporary files are removed after a failed write; a disk path may be a file the
        // user already had.
        if (run->kind != Kind::Disk)
            QVShareTempFolder::shared().remove({path});
    } else if (run->kind == Kind::Disk) {
        recordWrittenPath(path);
    } else {
        run->written.append(path);
    }
    photoHandled(run);
}

// Closes the account of one photo, written or failed. The run passed in must be the caller's own
// pointer and not m_run, which is reset below while run is still needed.
void QVExportManager::photoHandled(const std::shared_ptr<Run>& run)
{
    --run->inFlight;
    ++run->handled;
    const bool last = run->handled == run->paths.size();
    // With three photos beginUpdateProgress reports 0 of 3, and the three calls here report 1, 2
    // and 3.
    if (run->kind != Kind::SmugMug)
        updateProgress(); // steps once per handled photo, so the bar fills
    if (!last) {
        pump(run);
        return;
    }
    // Cleared before anyone is told, so an export started from a callback below does not lose its
    // own Run.
    m_run.reset();
    switch (run->kind) {
    case Kind::Disk:
        finishExport();
        if (run->completion)
            run->completion(QString());
        break;
    case Kind::Share:
        // A partly failed share still hands over the files that were written; only one with no
        // file at all is cancelled.
        if (run->written.isEmpty())
            cancelExport();
        else
            shareSavedTempPaths(run->written, run->type, kSharingText);
        break;
    case Kind::SmugMug:
        // Done for the panel once the photo is in the upload sheet.
        finishExport();
        // value(0) gives an empty string when the photo failed, which tells the completion that
        // there is no file.
        if (run->completion)
            run->completion(run->written.value(0));
        break;
    }
}

bool QVExportManager::isTaken(const Run& run, const QString& path) const
{
    return run.claimed.contains(cleanAbsolute(path)) || wasWrittenByThisExport(path);
}

// The Run is not needed here: duplicatePath skips the names reported by isReservedByThisExport,
// which reads the claims through m_run.
QString QVExportManager::freePath(const Run&, const QString& path) const { return duplicatePath(path); }

bool QVExportManager::isReservedByThisExport(const QString& path) const
{
    return (m_run && m_run->claimed.contains(cleanAbsolute(path))) || wasWrittenByThisExport(path);
}

// Decides where a photo goes on disk, or returns empty when no name can be built. Two sources
// named IMG_1 from different folders give the same candidate; the second becomes IMG_1_2 without
// an alert, because the first is already claimed or written. Only a file from outside this export
// leads to the alert.
QString QVExportManager::diskOutputPath(Run& run, const QString& sourcePath)
{
    const QFileInfo output(run.outputPath);
    QString candidate;
    // The output is taken as a file name when it is not a folder and there is one photo or a
    // suffix. Two photos sent to "/out/a.jpg" as JPEG become a.jpg and a_2.jpg.
    if (!output.isDir() && (run.paths.size() == 1 || !output.suffix().isEmpty())) {
        // The single-photo save panel has asked about replacing its file.
        candidate = pathWithTypeExtension(run.outputPath, run.options.type());
        // If an extension was added, the panel asked about a different name, so the checks below
        // still apply.
        if (candidate == run.outputPath && !isTaken(run, candidate))
            return candidate;
    } else {
        candidate = exportPathForResourceInDirectory(run.outputPath, QFileInfo(sourcePath).completeBaseName(),
                                                     run.options);
    }
    if (candidate.isEmpty())
        return candidate;
    // A file this export has just written is never replaced.
    if (isTaken(run, candidate))
        return freePath(run, candidate);
    // exists() follows links and is false for a dangling one, so the link itself is tested too.
    if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
        return candidate;
    if (!run.applyToAll) {
        bool applyToAll = false;
        const QVAlertResult answer = m_collaborators.collisionAlert(QFileInfo(candidate).fileName(), &applyToAll);
        run.applyToAll = applyToAll;
        // Any answer other than Create New means the existing file is replaced.
        run.createNew = answer == QVAlertResultCreateNew;
    }
    return changeOutputFilePath(candidate, run.createNew);
}

QString QVExportManager::changeOutputFilePath(const QString& path, bool shouldSeekForNewPath) const
{
    if (!shouldSeekForNewPath)
        return path;
    return m_run ? freePath(*m_run, path) : duplicatePath(path);
}

QString QVExportManager::exportPathForResourceInDirectory(const QString& folder, const QString& filename,
                                                          const QVImageExportOptions& options)
{
    // An empty part would give a misleading path, so the result is empty and onImage records a
    // failure.
    if (folder.isEmpty() || filename.isEmpty() || options.type().isEmpty())
        return QString();
    return QDir(folder).filePath(filename + QLatin1Char('.') +
                                 QVExportManagerHelper::outputExtensionForType(options.type()));
}

// Keeps a suffix that fits the type, whatever its case: "a.TIF" stays as it is for public.tiff.
// Otherwise the extension is appended, not swapped, so "a.jpg" saved as public.png keeps ".jpg" in
// its name. A type outside the table accepts only its own output extension.
QString QVExportManager::pathWithTypeExtension(const QString& path, const QString& type)
{
    static const QHash<QString, QStringList> extensions = {
        {QStringLiteral("public.jpeg"), {QStringLiteral("jpeg"), QStringLiteral("jpg"), QStringLiteral("jpe")}},
        {QStringLiteral("public.jpeg-2000"), {QStringLiteral("jp2"), QStringLiteral("j2k")}},
        {QStringLiteral("public.tiff"), {QStringLiteral("tiff"), QStringLiteral("tif")}},
        {QStringLiteral("public.png"), {QStringLiteral("png")}},
    };
    const QString suffix = QFileInfo(path).suffix().toLower();
    const QStringList accepted = extensions.value(type, {QVExportManagerHelper::outputExtensionForType(type)});
    if (!suffix.isEmpty() && accepted.contains(suffix))
        return path;
    return path + QLatin1Char('.') + QVExportManagerHelper::outputExtensionForType(type);
}

// Merges the source's metadata with the export options, and the options win where both have a key.
// The TIFF group is merged key by key, so source entries the options do not mention survive.
QVariantMap QVExportManager::propertiesForSaving(const QString& sourcePath, const QVImageExportOptions& options)
{
    QVariantMap props = QVImageProperties::imagePropertiesAtPath(sourcePath);
    QVariantMap tiff = props.value(P::TIFF).toMap();
    QVariantMap params = options.paramsDic();
    if (const int depth = QVImageProperties::colorDepthAtPath(sourcePath))
        params.insert(P::Depth, depth);
    const QVariantMap paramsTiff = params.value(P::TIFF).toMap();
    for (auto it = paramsTiff.cbegin(); it != paramsTiff.cend(); ++it)
        tiff.insert(it.key(), it.value());
    // The X resolution serves for both directions: 300 gives a DPI width and height of 300. Zero
    // or a missing value leaves the source's DPI entries alone, and raw files do not use it.
    const int x = tiff.value(P::TIFFXResolution).toInt();
    if (QVImageUtils::isRawImage(sourcePath)) {
        props.insert(P::DPIWidth, 240);
        props.insert(P::DPIHeight, 240);
    } else if (x != 0) {
        props.insert(P::DPIWidth, x);
        props.insert(P::DPIHeight, x);
    }
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        props.insert(it.key(), it.value());
    // Must follow the loop, which has just put the options' own TIFF group over the source's; this
    // restores the merged one.
    props.insert(P::TIFF, tiff);
    return props;
}

// Runs on a pool thread, so it must not read the manager's members. The profile comes from the
// processed image, not from the source file; without a valid colour space it is empty.
std::optional<QVError> QVExportManager::saveImage(const QImage& image, const QString& sourcePath,
                                                  const QString& outPath, const QVImageExportOptions& options,
                                                  bool replaceExisting)
{
    QVImageWriteOptions write = QVImageWriter::optionsFromProperties(options.type(), propertiesForSaving(sourcePath, options));
    write.iccProfile = image.colorSpace().isValid() ? image.colorSpace().iccProfile() : QByteArray();
    write.replaceExisting = replaceExisting;
    return QVImageWriter::writeImage(image, outPath, write);
}

void QVExportManager::stopRunningWork()
{
    // Dropped before the engine is told, so a completion that still runs during or after cancelAll
    // finds no matching Run.
    m_run.reset();
    m_collaborators.engine->cancelAll();
}
