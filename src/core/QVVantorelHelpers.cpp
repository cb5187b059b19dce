/*
 * Shows the export and open panels, keeps a temporary image folder for this process, and holds
 * small helpers for mail and the choice of export manager. Panels do not block: the show call
 * returns at once, and the completion runs later from the dialog's finished signal. Shared state
 * remembers the latest panels, whether they are up and the last export folder, so other code can
 * ask about them. The shorter ways to choose files all end in the longest showChooseFilesPanel.
 * The image folder is made on first demand and stays the same until it is cleaned or disappears.
 */
#include "core/QVVantorelHelpers.h"

#include "core/QVStringHelpers.h"
#include "core/interfaces/QVExportServices.h"
#include "desktop/QVURLOpener.h"
#include "foundation/QVBundle.h"
#include "foundation/QVLog.h"
#include "foundation/QVPaths.h"
#include "services/QVSPluginModeManager.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrlQuery>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <stdlib.h>
#include <unistd.h>

namespace {

// The panels delete themselves on closing, and QPointer turns null when they do. The flags are
// atomic and can be read from other threads; the mutex covers imageFolder alone, so the remaining
// fields belong to the main thread.
struct HelpersState {
    std::atomic<bool> openPanelShowed{false};
    std::atomic<bool> savePanelShowed{false};
    QPointer<QFileDialog> exportPanel;
    QUrl exportPanelDirectory;
    QPointer<QFileDialog> openPanel;
    QVVantorelHelpers::ExportOptionsFactory optionsFactory;
    std::mutex folderMutex;
    QString imageFolder;
};

HelpersState& state()
{
    static HelpersState* s = new HelpersState;
    return *s;
}

QWidget* sheetParent()
{
    QWidget* window = QApplication::activeWindow();
    return window ? window : nullptr;
}

const QString kImagesCacheName = QStringLiteral("QVImagesCache");

// Folders are named "<pid>-XXXXXX"; one whose process is gone is stale.
bool isStaleInstanceFolder(const QString& name)
{
    bool ok = false;
    // "4711-ab12cd" gives 4711. Names without a positive number in front are left alone; zero and
    // negative values must not reach kill(), which takes them as process groups.
    const pid_t pid = pid_t(name.section(QLatin1Char('-'), 0, 0).toLongLong(&ok));
    if (!ok || pid <= 0)
        return false;
    // Signal 0 delivers nothing and only tests whether the process exists. Failure alone is not
    // enough: EPERM means the process is there but belongs to another user, so just ESRCH marks a
    // folder as stale.
    return pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH;
}

// Makes a fresh folder for this process under the shared cache folder and returns its path, or an
// empty string when a step fails.
QString makeInstanceFolder()
{
    const QString caches = QVPaths::cachesDirectory();
    if (caches.isEmpty())
        return QString();
    const QString base = QDir(caches).filePath(kImagesCacheName);
    if (!QDir().mkpath(base)) {
        QVLogError("cannot make %s", qPrintable(base));
        return QString();
    }
    // Limits the shared folder to its owner, because images are kept below it.
    QFile::setPermissions(base, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Folders left by processes that ended without cleaning up are removed here, before the new
    // one is made; those of running instances stay.
    for (const QString& name : QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (isStaleInstanceFolder(name))
            QDir(QDir(base).filePath(name)).removeRecursively();
    // mkdtemp needs a writable buffer ending in six X characters. It overwrites them with a unique
    // suffix and creates the folder, so the final path is read back from the same array.
    QByteArray pattern = QDir(base).filePath(QString::number(getpid()) + QStringLiteral("-XXXXXX")).toLocal8Bit();
    if (!mkdtemp(pattern.data())) {
        QVLogError("cannot make the temporary image folder in %s", qPrintable(base));
        return QString();
    }
    return QString::fromLocal8Bit(pattern);
}

// {"jpg", "png"} gives the single filter "Images (*.jpg *.png)". No extensions give an empty list
// instead of a filter with empty brackets.
QStringList nameFilters(const QStringList& extensions)
{
    if (extensions.isEmpty())
        return {};
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    return {QVLocalized(QStringLiteral("Images")) + QStringLiteral(" (") + patterns.join(QLatin1Char(' '))
            + QStringLiteral(")")};
}

} // namespace

void QVVantorelHelpers::setExportOptionsFactory(ExportOptionsFactory factory)
{
    state().optionsFactory = std::move(factory);
}

// With no path or one path this is a save dialog with a suggested name; from two paths on it asks
// for a folder to hold them all. The returned accessory is null when no factory is set or the
// factory gives none.
std::shared_ptr<QVExportOptionsAccessory> QVVantorelHelpers::showExportDialogWithPaths(const QStringList& paths,
                                                                                 ExportDialogCompletion completion)
{
    auto* panel = new QFileDialog(sheetParent());
    panel->setOption(QFileDialog::DontUseNativeDialog);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(Qt::WindowModal);
    if (paths.size() < 2) {
        panel->setAcceptMode(QFileDialog::AcceptSave);
        panel->setFileMode(QFileDialog::AnyFile);
        // Only the last extension is dropped: "photo.raw.jpg" suggests "photo.raw".
        const QString name = paths.isEmpty() ? QVLocalized(QStringLiteral("Untitled"))
                                             : QFileInfo(paths.last()).completeBaseName();
        panel->selectFile(name);
    } else {
        panel->setAcceptMode(QFileDialog::AcceptOpen);
        panel->setFileMode(QFileDialog::Directory);
        panel->setOption(QFileDialog::ShowDirsOnly);
        // A folder is picked in open mode, whose button would not say that something is about to
        // be saved.
        panel->setLabelText(QFileDialog::Accept, QVLocalized(QStringLiteral("Save")));
    }
    state().exportPanel = panel;
    std::shared_ptr<QVExportOptionsAccessory> options =
        state().optionsFactory ? state().optionsFactory(nullptr, 1, 0) : nullptr;
    if (options)
        options->addViewToSavePanel(panel);
    state().savePanelShowed = true;
    // The accessory lives as long as the panel: its choices are read when the panel closes.
    QObject::connect(panel, &QFileDialog::finished, panel, [panel, options, completion](int result) {
        // Cleared before the completion runs, because the completion may open another panel, and
        // clearing afterwards would wipe out the flag set by that one.
        state().savePanelShowed = false;
        const QList<QUrl> urls = panel->selectedUrls();
        // A folder panel's answer is the folder chosen, not the one it was browsing.
        const bool chosenFolder = result == QDialog::Accepted && panel->fileMode() == QFileDialog::Directory &&
                                  !urls.isEmpty() && urls.first().isLocalFile();
        // The folder is remembered after a cancel as well, so savePanelDirectoryURL can still
        // answer once the panel is gone.
        state().exportPanelDirectory =
            chosenFolder ? urls.first() : QUrl::fromLocalFile(panel->directory().absolutePath());
        if (!completion)
            return;
        // Also called after a cancel, unlike a plain success callback. The receiver has to test
        // result first, since the URL may still hold the suggested name.
        completion(result, urls.value(0), state().exportPanelDirectory, options ? options->type() : QString(),
                   options ? options->depth() : 0, options ? options->imageProperties() : QVariantMap());
    });
    panel->open();
    return options;
}

QUrl QVVantorelHelpers::savePanelDirectoryURL()
{
    if (QFileDialog* panel = state().exportPanel)
        return QUrl::fromLocalFile(panel->directory().absolutePath());
    return state().exportPanelDirectory;
}

// Folders can be chosen only when files are not asked for; with both flags set the panel picks
// files. multipleFiles has no effect on a folder panel.
void QVVantorelHelpers::showChooseFilesPanel(bool multipleFiles, bool chooseDirectories, bool chooseFiles,
                                             const QStringList& allowedFileTypes, ChooseFilesCompletion completion)
{
    auto* panel = new QFileDialog(sheetParent());
    panel->setOption(QFileDialog::DontUseNativeDialog);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(Qt::WindowModal);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    if (chooseDirectories && !chooseFiles)
        panel->setFileMode(QFileDialog::Directory);
    else
        panel->setFileMode(multipleFiles ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (chooseFiles)
        panel->setNameFilters(nameFilters(allowedFileTypes));
    state().openPanel = panel;
    state().openPanelShowed = true;
    QObject::connect(panel, &QFileDialog::finished, panel, [panel, completion](int result) {
        state().openPanelShowed = false;
        if (!completion)
            return;
        // A cancel is reported as nullopt, which sets it apart from a list of files.
        if (result != QDialog::Accepted) {
            completion(std::nullopt);
            return;
        }
        completion(panel->selectedFiles());
    });
    panel->open();
}

void QVVantorelHelpers::showChooseFilesPanel(bool multipleFiles, bool chooseDirectories, bool chooseFiles,
                                             ChooseFilesCompletion completion)
{
    showChooseFilesPanel(multipleFiles, chooseDirectories, chooseFiles, allowedFileTypes(), std::move(completion));
}

void QVVantorelHelpers::showChooseFilesPanel(bool multipleFiles, ChooseFilesCompletion completion)
{
    showChooseFilesPanel(multipleFiles, false, true, allowedFileTypes(), std::move(completion));
}

void QVVantorelHelpers::showAndHandleChooseFilesPanel(ChooseFilesCompletion completion)
{
    showChooseFilesPanel(true, false, true, allowedFileTypes(), std::move(completion));
}

void QVVantorelHelpers::showAndHandleChooseFilesPanelWithAllowedFileTypes(const QStringList& types, bool multipleFiles,
                                                                          ChooseFilesCompletion completion)
{
    showChooseFilesPanel(multipleFiles, false, true, types, std::move(completion));
}

QFileDialog* QVVantorelHelpers::currentOpenPanel()
{
    // A closed panel can exist for a moment until its deferred deletion, so the pointer alone is
    // not proof; visibility is tested too.
    QFileDialog* panel = state().openPanel;
    return panel && panel->isVisible() ? panel : nullptr;
}

QFileDialog* QVVantorelHelpers::currentSavePanel()
{
    QFileDialog* panel = state().exportPanel;
    return panel && panel->isVisible() ? panel : nullptr;
}

bool QVVantorelHelpers::isOpenPanelShowed() { return state().openPanelShowed; }
bool QVVantorelHelpers::isSavePanelShowed() { return state().savePanelShowed; }

void QVVantorelHelpers::tellFriendAction()
{
    // The mail has no recipient, which leaves that choice to the user. Subject and body are
    // percent-encoded first, as spaces may not stand in a URL, and strict mode then takes the
    // query as it is.
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"),
                       QVLocalized(QStringLiteral("I've found a cool automatic photo enhancement tool, check it out.")));
    query.addQueryItem(QStringLiteral("body"), QVLocalized(QStringLiteral("TellFriendBodyText")));
    QUrl url(QStringLiteral("mailto:"));
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    if (!QVURLOpener::openURL(url))
        QVLogDebug("no mail client took the tell-a-friend mail");
}

// Plugin mode wins over the platform number, which is looked at only outside it.
QString QVVantorelHelpers::exportManagerClassForPlatform(unsigned platform)
{
    if (QVSPluginModeManager::sharedManager().isPluginMode())
        return kQVPluginControllerClass;
    return platform == 3 ? kQVExportManagerBusinessClass : kQVExportManagerClass;
}

QString QVVantorelHelpers::imageCacheDirectory()
{
    HelpersState& s = state();
    // Held while the folder is made, so two threads asking at once get the same one. A folder that
    // was deleted from outside is made anew, and after a failure the path stays empty, so the next
    // call tries again.
    std::lock_guard lock(s.folderMutex);
    if (s.imageFolder.isEmpty() || !QFileInfo(s.imageFolder).isDir())
        s.imageFolder = makeInstanceFolder();
    return s.imageFolder;
}

// Removes the folder with everything in it, so paths handed out earlier stop being valid.
// Forgetting the name makes the next imageCacheDirectory call create a new folder.
void QVVantorelHelpers::cleanTempDirectory()
{
    HelpersState& s = state();
    std::lock_guard lock(s.folderMutex);
    if (!s.imageFolder.isEmpty())
        QDir(s.imageFolder).removeRecursively();
    s.imageFolder.clear();
}

QStringList QVVantorelHelpers::allowedFileTypes() { return QVBundle::mainBundle().acceptedFileExtensions(); }
