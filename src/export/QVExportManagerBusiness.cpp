/*
 * Exports a list of photos to disk by a batch preset. exportWithType copies the preset into a Run
 * and pump asks the engine for images; onImage then picks the output name and hands the write to
 * the thread pool, and photoHandled counts the result and pumps again. All bookkeeping stays on
 * the main thread, while only encoding and writing run elsewhere. Callbacks hold the Run weakly
 * and compare it with m_run and the export token, so dropping m_run is enough to make late answers
 * harmless to a newer export.
 */
#include "export/QVExportManagerBusiness.h"

#include "export/QVExportEngine.h"
#include "export/batch/QVBatchNamingUIDatasource.h"
#include "export/batch/QVBatchPreset.h"
#include "export/saving/QVExportManagerHelper.h"
#include "export/saving/QVImageSaver.h"
#include "foundation/QVDispatchOnMainThread.h"
#include "foundation/QVLog.h"
#include "foundation/QVThreadPool.h"
#include "library/intake/QVSafeFileName.h"
#include "vexa/engine/QVColour.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

// State of one export, owned by m_run. Between steps next equals inFlight + handled: with 5
// photos, 2 in flight and 1 handled, next is 3.
struct QVExportManagerBusiness::Run {
    quint64 token = 0;
    std::shared_ptr<QVBatchPreset> preset; // this export's own copy
    QString folder;
    QStringList paths;
    int next = 0;
    int inFlight = 0;
    int handled = 0;
    // Output paths decided on but not yet written. The disk cannot show these names as taken, so a
    // second photo in flight must find them here.
    QSet<QString> claimed;
};

namespace {
// One spelling per path, so that set lookups match: "/out/a/../x.jpg" becomes "/out/x.jpg". The
// work is on the text alone and symbolic links are not resolved.
QString cleanAbsolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }
} // namespace

QVExportManagerBusiness::QVExportManagerBusiness() : QVExportManagerBusiness(Collaborators{}) {}

// The base is initialised before m_collaborators, so host is read before the struct is moved from.
QVExportManagerBusiness::QVExportManagerBusiness(Collaborators collaborators)
    : QVBasicExportManager(collaborators.host, nullptr), m_collaborators(std::move(collaborators))
{
    if (!m_collaborators.engine)
        m_collaborators.engine = QVExportEngine::application();
    if (!m_collaborators.collisionAlert)
        m_collaborators.collisionAlert = &QVVantorelAlerts::showAlertRenameExportImage;
    if (!m_collaborators.naming)
        m_collaborators.naming = &QVBatchNamingUIDatasource::shared();
    // With a limit of 0 pump would never ask for a photo and the export would never finish.
    m_collaborators.photosInFlight = std::max(1, m_collaborators.photosInFlight);
}

QVExportManagerBusiness::~QVExportManagerBusiness() = default;

bool QVExportManagerBusiness::prepareExportPaths(const QStringList& paths)
{
    setPaths(paths);
    setParts(unsigned(paths.size()));
    setProcessingPart(0);
    m_applyToAll = false;
    return !paths.isEmpty();
}

QString QVExportManagerBusiness::defaultExportDirectory() const
{
    if (!m_collaborators.defaultExportDirectory.isEmpty())
        return m_collaborators.defaultExportDirectory;
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

// A TIFF preset with a depth value of 16 gives 16. A preset of another type gives 8 even if it
// still carries TIFF properties, and so does a TIFF preset without a depth.
unsigned QVExportManagerBusiness::colorDepthForPreset(const QVBatchPreset& preset)
{
    const auto& format = preset.format();
    if (format && format->tiffImageProperties() && QVBatchSettingsFormat::isTIFFType(format->exportType()) &&
        format->tiffImageProperties()->depth())
        return unsigned(format->tiffImageProperties()->depth()->value);
    return 8;
}

QString QVExportManagerBusiness::fileNameForPhoto(const QVBatchPreset& preset, const QString& sourcePath,
                                                  quint64 index) const
{
    // Drops only the last suffix: "trip.day1.jpg" gives "trip.day1".
    const QString base = QFileInfo(sourcePath).completeBaseName();
    const QString named = m_collaborators.naming->formatFilename(base, preset.naming().get(), index);
    // Preset text never leads outside the folder.
    QString safe = QVSafeFileName(named);
    if (safe.isEmpty())
        safe = QVSafeFileName(base);
    return safe.isEmpty() ? QStringLiteral("photo") : safe;
}

void QVExportManagerBusiness::exportWithType(QVExportType type)
{
    QVBasicExportManager::exportWithType(type);
    if (type != QVExportTypeDisk)
        return;
    setType(type);
    auto run = std::make_shared<Run>();
    run->token = exportToken();
    run->paths = paths();
    // Later edits to m_preset do not reach the running export, and the defaults filled in below
    // stay out of the caller's preset.
    run->preset = m_preset ? m_preset->deepCopy() : std::make_shared<QVBatchPreset>();
    if (!run->preset->saving())
        run->preset->setSaving(std::make_shared<QVBatchSettingsSaving>());
    if (!run->preset->format())
        run->preset->setFormat(std::make_shared<QVBatchSettingsFormat>());
    if (run->preset->format()->exportType().isEmpty())
        run->preset->format()->setExportType(QStringLiteral("public.jpeg"));
    // The fallback folder serves this export; the preset's file keeps none.
    const auto& folder = run->preset->saving()->path();
    if (folder && !folder->isEmpty()) {
        run->folder = *folder;
    } else {
        // A desktop folder is not a given on every Linux desktop: the export
        // makes it rather than failing every photo.
        run->folder = defaultExportDirectory();
        // A failure is only logged. The run goes on, and each photo then reports its own result.
        if (!QDir().mkpath(run->folder))
            QVLogWarning("the desktop folder %s cannot be made", qUtf8Printable(run->folder));
    }
    m_run = run;
    setParts(unsigned(run->paths.size()));
    setProcessingPart(0);
    beginUpdateProgress();
    // Without photos nothing would ever reach photoHandled, so the export is finished here.
    if (run->paths.isEmpty()) {
        m_run.reset();
        finishExport();
        return;
    }
    pump(run);
}

// Fills the free slots. With 3 photos and a limit of 2, photos 0 and 1 are requested now and photo
// 2 when photoHandled frees a slot.
void QVExportManagerBusiness::pump(const std::shared_ptr<Run>& run)
{
    while (run->inFlight < m_collaborators.photosInFlight && run->next < run->paths.size()) {
        const int index = run->next++;
        // Both counters move before the request, so they already hold if the engine answers at
        // once.
        ++run->inFlight;
        QVExportImageRequest request;
        request.path = run->paths[index];
        request.preset = run->preset;
        request.colorDepth = colorDepthForPreset(*run->preset);
        std::weak_ptr<bool> alive = m_alive;
        std::weak_ptr<Run> weakRun = run;
        m_collaborators.engine->requestImage(request, [this, alive, weakRun, index](const QImage& image,
                                                                                    std::optional<QVError> error) {
            QVDispatchOnMainThread([this, alive, weakRun, index, image, error] {
                // The manager may be gone when the answer arrives, so this must be tested before
                // anything uses the captured this.
                if (alive.expired())
                    return;
                inTurn([this, weakRun, index, image, error] {
                    const std::shared_ptr<Run> run = weakRun.lock();
                    // Tested inside inTurn, at the moment the step really runs: the run may have
                    // ended, been replaced by another, or lost its token by then.
                    if (!run || run != m_run || !isCurrentExport(run->token))
                        return;
                    onImage(run, index, image, error);
                });
            });
        });
    }
}

void QVExportManagerBusiness::onImage(const std::shared_ptr<Run>& run, int index, const QImage& image,
                                      std::optional<QVError> error)
{
    const QString source = run->paths[index];
    updateProgress(); // one report before each photo's write
    // A null image without an error counts as a failure too. The photo is still counted as
    // handled, so one bad file does not hold up the rest.
    if (error || image.isNull()) {
        recordFailure(source, error ? error->localizedDescription() : QStringLiteral("The photo could not be processed"));
        photoHandled(run);
        return;
    }
    const QVBatchSettingsFormat& format = *run->preset->format();
    const QString extension = QVExportManagerHelper::outputExtensionForType(format.exportType());
    QString output = QDir(run->folder).filePath(fileNameForPhoto(*run->preset, source, quint64(index)) +
                                                QLatin1Char('.') + extension);
    // The reservation test below comes before the overwrite choice, so even a preset that
    // overwrites silently gives a second "IMG_1" another name. The symbolic link test catches a
    // link whose target is missing, for which exists() returns false.
    bool replace = run->preset->saving()->shouldOverwriteWithoutWarning();
    if (isReservedByThisExport(output)) {
        // Two photos named alike in one export: the later one gets a free name.
        output = duplicatePath(output);
    } else if (!replace && (QFileInfo::exists(output) || QFileInfo(output).isSymLink())) {
        // Once the user applies an answer to all, m_createNew keeps it and later collisions skip
        // the alert. Any answer other than QVAlertResultCreateNew means replace.
        if (!m_applyToAll) {
            bool applyToAll = false;
            const QVAlertResult answer = m_collaborators.collisionAlert(QFileInfo(output).fileName(), &applyToAll);
            m_applyToAll = applyToAll;
            m_createNew = answer == QVAlertResultCreateNew;
        }
        if (m_createNew)
            output = duplicatePath(output);
        else
            replace = true;
    }
    // Claimed before the write is queued, so the next photo's name check already sees it.
    run->claimed.insert(cleanAbsolute(output));
    const QString type = format.exportType();
    // The worker gets its own copy of the format rather than sharing the preset's object with the
    // main thread.
    const auto formatCopy = run->preset->format()->copy();
    // A colour space of 0 or below falls back to profile 1; 3 stays 3.
    const QByteArray icc = qvcolour::iccProfile(format.colorSpace() > 0 ? int(format.colorSpace()) : 1);
    std::weak_ptr<bool> alive = m_alive;
    std::weak_ptr<Run> weakRun = run;
    // The init capture makes a non-const QImage. A plain copy capture of the const reference would
    // be const even in a mutable lambda, and the worker could not release it.
    QVThreadPool::shared().start([this, alive, weakRun, index, image = QImage(image), source, output, type, formatCopy, icc,
                                          replace]() mutable {
        QString written;
        std::optional<QVError> writeError =
            QVImageSaver::saveImage(image, source, output, type, replace, formatCopy.get(), {}, icc, &written);
        // Done before the hop to the main thread, so the pixels need not wait for that queue.
        releaseFullSizeImage(image);
        QVDispatchOnMainThread([this, alive, weakRun, index, output, written, writeError] {
            const std::shared_ptr<Run> run = weakRun.lock();
            // The result of a stopped export is dropped here; a file already written stays on
            // disk.
            if (alive.expired() || !run || run != m_run || !isCurrentExport(run->token))
                return;
            // On success recordWrittenPath takes over the reservation within the same main thread
            // step. On failure the name becomes free again.
            run->claimed.remove(cleanAbsolute(output));
            if (writeError)
                recordFailure(run->paths[index], writeError->localizedDescription());
            else
                recordWrittenPath(written);
            photoHandled(run);
        });
    });
}

// Must run exactly once for each requested photo, failed or written: a missed call would keep its
// slot occupied and the export open.
void QVExportManagerBusiness::photoHandled(const std::shared_ptr<Run>& run)
{
    --run->inFlight;
    ++run->handled;
    if (run->handled < run->paths.size()) {
        pump(run);
        return;
    }
    // Cleared before finishExport, so an export started from there would not have its own m_run
    // wiped afterwards.
    m_run.reset();
    finishExport();
}

bool QVExportManagerBusiness::isReservedByThisExport(const QString& path) const
{
    // Covers both stages of a file: claimed while its write is pending, then recorded as written.
    return (m_run && m_run->claimed.contains(cleanAbsolute(path))) || wasWrittenByThisExport(path);
}

void QVExportManagerBusiness::stopRunningWork()
{
    // The run goes first, so answers that arrive during or after the cancel no longer match m_run.
    m_run.reset();
    m_collaborators.engine->cancelAll();
}
