/*
 * Runs the export of a plug-in session and tells the host how it ended. exportWithType() requests
 * an image for each path, imageDidProcess() gathers the results on the main dispatcher, and the
 * last one leads through finishRun() and saveImages() to endRun(), which posts the outcome and
 * schedules termination. Nothing is written until all requests have reported. m_token ties
 * completions to their run, and cancelProcessing() changes it to turn late ones away.
 */
#include "export/plugin/QVPluginController.h"

#include "export/plugin/QVPluginInstallWindowController.h"
#include "foundation/QVLog.h"
#include "foundation/QVUserDefaults.h"
#include "library/validation/PathRAW.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {
const QString kAppName = QStringLiteral("Vantorel 3");

QString reasonOf(const QVError& error)
{
    const QString text = error.userInfo.value(QStringLiteral("NSLocalizedDescription")).toString();
    return text.isEmpty() ? QStringLiteral("the file could not be written") : text;
}
} // namespace

QVPluginController::QVPluginController(QVPluginControllerEnvironment environment) : m_env(std::move(environment)) {}

QVPluginController::~QVPluginController() = default;

QVPluginLaunchInfo QVPluginController::launchInfo() const
{
    return {pluginName(), kAppName, QStringLiteral("2EA9ADF2-0E81-4709-809A-46DF01F8632D")};
}

QString QVPluginController::firstLaunchOfferKey() { return QStringLiteral("kQVFirstLaunchInstalPlugin_") + kAppName; }

QStringList QVPluginController::paths() const
{
    // The save map wins over the single image; its keys come out sorted, which fixes the order of
    // the run.
    const QMap<QString, QString> many = m_env.mode->pathsForSave();
    if (!many.isEmpty())
        return many.keys();
    const QString single = m_env.mode->imagePath();
    return single.isEmpty() ? QStringList() : QStringList{single};
}

QString QVPluginController::exportPath() const { return m_env.mode->savePath(); }

QString QVPluginController::savePathForPath(const QString& path) const
{
    return savePathForPath(path, m_env.mode->savePath(), m_env.mode->imagePath(), m_env.mode->pathsForSave());
}

QString QVPluginController::savePathForPath(const QString& path, const QString& savePath, const QString& imagePath,
                                            const QMap<QString, QString>& pathsForSave)
{
    // Equal save and image paths mean writing in place, so this case is settled before the map is
    // consulted.
    if (savePath == imagePath)
        return path;
    if (pathsForSave.contains(path))
        return pathsForSave.value(path);
    if (!savePath.isEmpty()) {
        // Only the extension is taken from savePath; folder and base name stay those of the handed
        // file. "/a/shot.one.jpg" with a savePath of "/b/x.tif" becomes "/a/shot.one.tif", and a
        // savePath without an extension gives "/a/shot.one".
        const QFileInfo handed(path);
        const QString base = handed.completeSuffix().isEmpty()
                                 ? path
                                 : path.left(path.size() - handed.suffix().size() - 1);
        const QString extension = QFileInfo(savePath).suffix();
        return extension.isEmpty() ? base : base + QLatin1Char('.') + extension;
    }
    return path;
}

QString QVPluginController::outputType(const QString& sourceType, const QString& targetPath, bool lightroomExtras)
{
    // An empty source type means imageTypeAtPath() could not name the format, as with RAW files,
    // so TIFF is the output format for those.
    if (sourceType.isEmpty() || lightroomExtras)
        return kTIFFType;
    // A JPEG source written into a file named .TIF would lie about its content.
    const QString extension = QFileInfo(targetPath).suffix().toLower();
    if (extension == QLatin1String("tiff") || extension == QLatin1String("tif"))
        return kTIFFType;
    return sourceType;
}

QString QVPluginController::imageTypeAtPath(const QString& path)
{
    // RAW files are often TIFF inside; they are never written as such.
    if (isRAW(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Twelve bytes cover the longest signature tested below, the JPEG 2000 one, which must match
    // in full. The content decides the type, not the file's extension.
    const QByteArray head = file.read(12);
    if (head.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("public.jpeg");
    // The explicit length for the MM marker keeps its zero byte; as a plain C string it would end
    // after the two letters.
    if (head.startsWith("II*\0") || head.startsWith(QByteArray("MM\0*", 4)))
        return kTIFFType;
    if (head.startsWith("\x89PNG\r\n\x1A\n"))
        return QStringLiteral("public.png");
    if (head == QByteArray("\0\0\0\x0CjP  \r\n\x87\n", 12))
        return QStringLiteral("public.jpeg-2000");
    return {};
}

bool QVPluginController::exportImages()
{
    // An empty list must not start a run: no completion would arrive, so finishRun() would never
    // clear m_running.
    if (m_running || ended() || paths().isEmpty())
        return false;
    exportWithType(QVExportTypeDisk);
    return true;
}

void QVPluginController::exportWithType(QVExportType type)
{
    if (m_running || ended()) {
        QVLogDebug("a plug-in run is going: apply ignored");
        return;
    }
    m_running = true;
    m_env.host->setExporting(true);
    // The list is fixed here, so requesting, saving and tracking all work on the same paths even
    // if the mode's answer changes meanwhile.
    m_runPaths = paths();
    QVLogInfo("plug-in run: %lld photo(s)", qlonglong(m_runPaths.size()));
    m_parts = unsigned(m_runPaths.size());
    m_processingPart = 0;
    m_completed = 0;
    m_type = type;
    m_results.clear();
    m_exportedPaths.clear();
    m_failures.clear();
    // Each request carries this number, which lets imageDidProcess() tell this run's completions
    // from those of a cancelled one.
    const quint64 token = ++m_token;
    beginUpdateProgress();
    std::weak_ptr<bool> alive = m_alive;
    for (const QString& path : m_runPaths) {
        QVExportImageRequest request;
        request.path = path;
        m_env.engine->requestImage(request, [this, alive, token, path](const QImage& image, std::optional<QVError>) {
            m_env.dispatchMain([this, alive, token, path, image] {
                if (alive.lock())
                    imageDidProcess(token, path, image);
            });
        });
    }
}

void QVPluginController::beginUpdateProgress()
{
    if (m_progressUpdater)
        m_progressUpdater->onExportStarted(this);
    updateProgress();
}

void QVPluginController::updateProgress()
{
    if (m_progressUpdater)
        m_progressUpdater->updateProgress(m_processingPart, m_parts);
    // Reports first, then advances, and stops at m_parts: a run of three photos reports 0, 1, 2
    // and 3.
    if (m_processingPart < m_parts)
        ++m_processingPart;
}

void QVPluginController::imageDidProcess(quint64 token, const QString& path, const QImage& image)
{
    if (token != m_token || !m_running || ended())
        return;
    // A null image is not stored but still counts as completed; otherwise one bad photo would keep
    // the run from ending. saveImages() later lists it as a failure.
    if (!image.isNull())
        m_results.insert(path, image);
    ++m_completed;
    if (m_completed == m_parts)
        finishRun();
    updateProgress();
}

void QVPluginController::finishRun()
{
    // Saving reads m_results, so it has to come before the clear, which then frees the full-size
    // images.
    m_failures = saveImages();
    m_results.clear();
    m_running = false;
    finishExport();
    if (!m_failures.isEmpty()) {
        QStringList lines;
        for (const QVExportFailure& f : m_failures)
            lines << QFileInfo(f.sourcePath).fileName() + QStringLiteral(": ") + f.reason;
        QVLogError("plug-in run: %lld file(s) not written: %s", qlonglong(m_failures.size()),
                   qPrintable(lines.join(QStringLiteral("; "))));
        if (m_env.showSaveAlert)
            m_env.showSaveAlert(lines.join(QLatin1Char('\n')));
    }
    // Comes last because it starts the countdown to termination. One failure is enough to end the
    // run as cancelled: with three photos and one refused, the other two files stay written but
    // the host gets the cancel notice.
    endRun(m_failures.isEmpty());
}

// Gives the reason why a photo must not be written, or nothing when it may be. Runs just before
// each save, so it judges the files as they are then and not as they were when the run started.
std::optional<QString> QVPluginController::refusalForPath(const QString& path, const QString& target,
                                                          const QString& type) const
{
    // Only the files handed on the command line, still regular files now.
    if (!m_env.mode->photoCollection().contains(path))
        return QStringLiteral("not a file the host handed");
    const QFileInfo handed(path);
    if (handed.isSymLink() || !handed.isFile())
        return QStringLiteral("the handed file is no longer a regular file");
    const QFileInfo out(target);
    if (out.exists() && (out.isSymLink() || !out.isFile()))
        return QStringLiteral("the target is not a regular file");
    // Guards writing in place. A RAW file has an empty detected type while outputType() answers
    // TIFF, so the two differ and the original is kept from being overwritten with other content.
    if (target == path && type != imageTypeAtPath(path))
        return QStringLiteral("the handed file's format cannot be written back");
    return std::nullopt;
}

QList<QVExportFailure> QVPluginController::saveImages()
{
    QList<QVExportFailure> failures;
    const bool extras = !m_env.mode->lightroomExtrasResPath().isEmpty();
    // A failure skips only its own photo and the loop goes on, so the list holds at most one
    // reason per path, in run order.
    for (const QString& path : std::as_const(m_runPaths)) {
        const QImage image = m_results.value(path);
        if (image.isNull()) {
            failures.append({path, QStringLiteral("the photo could not be processed")});
            continue;
        }
        const QString target = savePathForPath(path);
        const QString type = outputType(imageTypeAtPath(path), target, extras);
        if (const std::optional<QString> refusal = refusalForPath(path, target, type)) {
            failures.append({path, *refusal});
            continue;
        }
        // An empty optional means the file was written; only then does the target join
        // m_exportedPaths.
        if (const std::optional<QVError> error = m_env.saveImage(image, path, target, type)) {
            failures.append({path, reasonOf(*error)});
            continue;
        }
        m_exportedPaths << target;
        if (m_env.imageWasSaved)
            m_env.imageWasSaved();
    }
    return failures;
}

void QVPluginController::endRun(bool allWritten)
{
    *m_env.runEnded = true;
    if (allWritten) {
        m_env.postDistributed(kTerminationOK);
        m_env.mode->applyPluginMode();
        if (m_env.recordChoices)
            m_env.recordChoices();
    } else {
        m_env.postDistributed(kTerminationCancel);
        m_env.mode->cancelPluginMode();
    }
    // The job holds its own copy of terminate, so it does not need this controller to exist a
    // second later.
    m_env.dispatchAfter(1.0, [terminate = m_env.terminate] { terminate(); });
}

void QVPluginController::cancelProcessing()
{
    // Late completions of this run carry a stale token from now on.
    ++m_token;
    // Clearing the flag lets a new run begin after a cancel; the results are dropped unsaved.
    m_running = false;
    m_results.clear();
    m_env.host->setExporting(false);
    m_env.host->cancelExportProcessing();
}

void QVPluginController::finishExport()
{
    m_env.host->setExporting(false);
    // Gets every path of the run, including those that could not be written.
    m_env.host->trackExport(m_runPaths, m_type);
}

void QVPluginController::cancelPlugin()
{
    if (ended())
        return;
    cancelProcessing();
    // The cancel notice is posted only in plug-in mode; the exit below follows in either case.
    if (m_env.mode->isPluginMode()) {
        m_env.postDistributed(kTerminationCancel);
        m_env.mode->cancelPluginMode();
    }
    exitPlugin();
}

void QVPluginController::exitPlugin()
{
    *m_env.runEnded = true;
    if (m_env.cancelProcessingAndClean)
        m_env.cancelProcessingAndClean();
    // Both callbacks are copied into the job, and the will-terminate notice has to go out before
    // terminate() is called.
    m_env.dispatchAfter(0.3, [willTerminate = m_env.postWillTerminate, terminate = m_env.terminate] {
        if (willTerminate)
            willTerminate();
        terminate();
    });
}

void QVPluginController::installPlugins()
{
    if (!m_env.makeInstallWindow)
        return;
    if (m_pluginInstallWC) {
        m_pluginInstallWC->hide();
        // Ownership leaves the unique_ptr before deleteLater(), so the old window is destroyed
        // once, by the event loop, and not in the middle of an event it may still be handling.
        m_pluginInstallWC.release()->deleteLater();
    }
    m_pluginInstallWC = m_env.makeInstallWindow(launchInfo());
    if (m_pluginInstallWC)
        m_pluginInstallWC->show();
}

void QVPluginController::checkFirstLaunchInstallPlugin()
{
    const QString key = firstLaunchOfferKey();
    if (m_env.defaults->boolForKey(key))
        return;
    // Returning without setting the key keeps the offer open: a later launch checks again and can
    // make it once a host is installed.
    if (!m_env.anyHostInstalled || !m_env.anyHostInstalled())
        return;
    installPlugins();
    m_env.defaults->setBool(true, key);
    m_env.defaults->sync();
}
