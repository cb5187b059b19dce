/*
 * Holds the state and steps that exports share: progress, the final report, cancelling, handing
 * temporary files to a sharing service, and choosing output names. Starting or cancelling an
 * export changes m_token, and a sharing result that carries an old token is not reported. Steps
 * that must not nest go through inTurn, which queues them. Code that may run after the manager is
 * destroyed holds a weak pointer to m_alive and tests it before using members.
 */
#include "export/QVBasicExportManager.h"

#include "core/QVVantorelHelpers.h"
#include "export/QVExportHost.h"
#include "export/share/QVShareTempFolder.h"
#include "export/share/QVSharingService.h"
#include "foundation/QVLog.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

QVBasicExportManager::QVBasicExportManager(QVExportHost* host, QVSharingServiceRegistry* shares)
    : m_host(host ? host : &QVExportHost::application()), m_shares(shares ? shares : &QVSharingServiceRegistry::shared())
{
}

QVBasicExportManager::~QVBasicExportManager() = default;

void QVBasicExportManager::exportWithType(QVExportType type)
{
    (void)type;
    // A new token cuts off late results of the previous export before its lists are emptied.
    ++m_token;
    m_exportedPaths.clear();
    m_failures.clear();
}

void QVBasicExportManager::setParts(unsigned parts)
{
    m_parts = parts;
    // Keeps the current part at or below the total: with part 4 of 5, lowering the total to 3
    // moves the part to 3.
    m_processingPart = std::min(m_processingPart, m_parts);
}

void QVBasicExportManager::setProcessingPart(unsigned part) { m_processingPart = std::min(part, m_parts); }

void QVBasicExportManager::beginUpdateProgress()
{
    m_host->setExporting(true);
    if (m_updater)
        m_updater->onExportStarted(this);
    updateProgress();
}

void QVBasicExportManager::updateProgress()
{
    // Reports first and advances afterwards. With 3 parts starting from 0, successive calls report
    // 0, 1, 2 and 3 of 3, then stay at 3.
    if (m_updater)
        m_updater->updateProgress(m_processingPart, m_parts);
    if (m_processingPart < m_parts)
        ++m_processingPart;
}

void QVBasicExportManager::finishExport()
{
    m_host->setExporting(false);
    m_host->setExported(true);
    // Reads the paths, so it must come before anything that clears them; the updater hears of the
    // end last.
    m_host->trackExport(m_paths, m_type);
    if (m_updater)
        m_updater->onExportFinished(this);
}

void QVBasicExportManager::cancelProcessing()
{
    ++m_token; // whatever the cancelled export still delivers is dropped
    // Waiting steps are dropped. If this is called from within a running step, the loop in inTurn
    // finds the queue empty afterwards and ends.
    m_turns.clear();
    stopRunningWork();
    m_host->setExporting(false);
    m_host->cancelExportProcessing();
    m_paths.clear();
}

void QVBasicExportManager::inTurn(std::function<void()> step)
{
    // If step A calls inTurn with B, B is only queued here and runs once A has returned, so steps
    // do not nest.
    m_turns.push_back(std::move(step));
    if (m_inTurn)
        return; // the running step's caller takes it after that one
    m_inTurn = true;
    const std::weak_ptr<bool> alive = m_alive;
    while (!m_turns.empty()) {
        // Moved out and removed before it runs, because the step may add to the queue or clear it.
        std::function<void()> next = std::move(m_turns.front());
        m_turns.pop_front();
        next();
        // A step can destroy the manager. The local weak pointer tells, and the return skips
        // m_inTurn and m_turns, which are gone by then.
        if (alive.expired())
            return; // the manager went while a step waited
    }
    m_inTurn = false;
}

void QVBasicExportManager::cancelExport()
{
    // Unlike cancelProcessing, this tells the updater and leaves the token and queued steps alone;
    // a failed share ends here.
    m_host->setExporting(false);
    m_paths.clear();
    if (m_updater)
        m_updater->onExportCanceled(this);
}

void QVBasicExportManager::shareSavedTempPaths(const QStringList& paths, QVExportType type, const QString& text)
{
    const QString sharingText = type == QVExportTypeFlickr ? QString() : text;
    const std::shared_ptr<QVSharingService> service = m_shares->serviceNamed(QVSharingServiceNameForExportType(type));
    const quint64 token = m_token;
    std::weak_ptr<bool> alive = m_alive;
    auto outcome = [this, alive, token, paths](std::optional<QVError> error, bool itemsReadLater) {
        // Comes before the checks below so that the files go even when the manager is gone or the
        // export was replaced. It uses captured paths and the shared folder, not members. When the
        // service reads the items later, they are left in place.
        if (!itemsReadLater)
            QVShareTempFolder::shared().remove(paths);
        if (alive.expired() || !isCurrentExport(token))
            return;
        if (error) {
            QVLogWarning("Sharing failed: %s", qUtf8Printable(error->localizedDescription()));
            cancelExport();
        } else {
            finishExport();
        }
    };
    // A missing or unwilling service takes the same way out as a failed share: the files are
    // removed and the export is cancelled before this method returns.
    if (!service || !service->canPerformWithItems(paths)) {
        outcome(QVError(QStringLiteral("QVExportErrorDomain"), 1,
                        {{QStringLiteral("NSLocalizedDescription"), QStringLiteral("This sharing service is not available")}}),
                false);
        return;
    }
    service->performWithItems(paths, sharingText, outcome);
}

QString QVBasicExportManager::duplicatePath(const QString& path) const
{
    const QFileInfo info(path);
    const QString folder = info.path();
    const QString name = info.fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading dot does not start an extension: .hidden becomes .hidden_2, while a.tar.gz becomes
    // a.tar_2.gz.
    const bool hasExtension = dot > 0;
    const QString base = hasExtension ? name.left(dot) : name;
    const QString extension = hasExtension ? name.mid(dot + 1) : QString();
    for (quint64 n = 2;; ++n) {
        QString candidate = QDir(folder).filePath(base + QStringLiteral("_%1").arg(n));
        if (hasExtension)
            candidate += QLatin1Char('.') + extension;
        // A link whose target is missing does not count as existing, hence the separate link test.
        // The last test skips names this export has already claimed. With photo_2.jpg taken,
        // photo.jpg gives photo_3.jpg.
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink() && !isReservedByThisExport(candidate))
            return candidate;
    }
}

QString QVBasicExportManager::tempImagePath(const QString& sourcePath)
{
    const QString folder = QVVantorelHelpers::imageCacheDirectory();
    QDir().mkpath(folder);
    // The fixed seed gives the same source path the same file name on repeated calls.
    return QDir(folder).filePath(QStringLiteral("%1.jpg").arg(qHash(sourcePath, 0)));
}

void QVBasicExportManager::recordWrittenPath(const QString& path) { m_exportedPaths.append(path); }

void QVBasicExportManager::recordFailure(const QString& sourcePath, const QString& reason)
{
    QVLogWarning("Export of %s failed: %s", qUtf8Printable(sourcePath), qUtf8Printable(reason));
    // The failure is only noted; nothing here stops the export, and the list lasts until
    // exportWithType clears it.
    m_failures.append({sourcePath, reason});
}

bool QVBasicExportManager::wasWrittenByThisExport(const QString& path) const
{
    // Both sides are made absolute and cleaned, so /p/./a.jpg matches /p/a.jpg. The comparison is
    // of text: links are not resolved and case counts.
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (const QString& written : m_exportedPaths)
        if (QDir::cleanPath(QFileInfo(written).absoluteFilePath()) == clean)
            return true;
    return false;
}
