/*
 * Runs a main window whose photo list grows from drops, the open panel and direct calls, which all
 * end in addPhotos. m_photos holds the paths and m_list shows them, row i standing for path i, so
 * the two must change together. Adding photos and starting over revalidate the menus first and
 * then call a hook for subclasses. Close and drag events arrive through an event filter on the
 * window, and closing is reported to the delegate.
 */
#include "core/placeholder/QVPlaceholderWindowController.h"

#include "core/QVCustomLanguages.h"
#include "core/QVSoundManager.h"
#include "core/QVStringHelpers.h"
#include "core/QVVantorelAlerts.h"
#include "core/QVVantorelHelpers.h"
#include "core/menus/QVMenu.h"
#include "core/menus/QVMenuController.h"
#include "core/menus/QVMenuItem.h"
#include "foundation/QVLog.h"
#include "foundation/QVNotificationCenter.h"
#include "services/QVServiceAdditions.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

QVPlaceholderWindowController::QVPlaceholderWindowController(QVMenu* mainMenu, QObject* parent)
    : QObject(parent)
    , m_window(std::make_unique<QMainWindow>())
{
    m_window->setWindowTitle(QVAppBundle().bundleName());
    m_window->resize(720, 480);
    m_window->setAcceptDrops(true);
    // Lets eventFilter handle close, drag and drop without a QMainWindow subclass.
    m_window->installEventFilter(this);
    if (mainMenu)
        for (QAction* topLevel : mainMenu->actions())
            m_window->menuBar()->addAction(topLevel);

    // Owned by this controller, because QToolButton::setMenu does not take ownership of the menu.
    m_titleBarMenu.reset(QVMenuController::vantorelTitleBarMenuWithTarget(this));
    auto* toolbar = m_window->addToolBar(QStringLiteral("Title"));
    toolbar->setMovable(false);
    auto* menuButton = new QToolButton(toolbar);
    menuButton->setText(QVLocalized(QStringLiteral("Menu")));
    menuButton->setPopupMode(QToolButton::InstantPopup);
    menuButton->setMenu(m_titleBarMenu.get());
    toolbar->addWidget(menuButton);
    // The title-bar menu's keys work in the window too, unless the menu bar
    // already answers them (a key with two owners would fire neither).
    QList<QKeySequence> taken;
    if (mainMenu)
        for (QAction* topLevel : mainMenu->actions())
            if (QMenu* menu = topLevel->menu())
                for (QAction* item : menu->actions())
                    taken << item->shortcut();
    // If the menu bar already has Ctrl+O, a title-bar item with that key is not added to the
    // window. Separators and keyless items drop out through the empty check.
    for (QAction* item : m_titleBarMenu->actions())
        if (!item->shortcut().isEmpty() && !taken.contains(item->shortcut()))
            m_window->addAction(item);

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(new QLabel(QVLocalized(QStringLiteral("Drop photos here"))));
    // The layout hands the list to the central widget, which the window owns, so this raw pointer
    // is valid as long as m_window lives and must not be deleted here.
    m_list = new QListWidget;
    layout->addWidget(m_list);
    m_window->setCentralWidget(central);
}

QVPlaceholderWindowController::~QVPlaceholderWindowController()
{
    // Members are destroyed after this body, so the filter goes first; events sent while the
    // window is torn down then no longer reach this controller.
    if (m_window)
        m_window->removeEventFilter(this);
}

QWidget* QVPlaceholderWindowController::window() const { return m_window.get(); }

void QVPlaceholderWindowController::showWindow()
{
    m_window->show();
    // The flag is set before the timer is queued, so showing the window again posts no second
    // notification. With this as the timer's context, nothing is posted if the controller dies
    // first.
    if (!m_announced) {
        m_announced = true;
        // The open screen appears after this call returns, as a real one would.
        QTimer::singleShot(0, this, [] { QVNotificationCenter::defaultCenter().post(kQVOpenViewDidAppear); });
    }
}

void QVPlaceholderWindowController::makeKeyAndOrderFront()
{
    if (m_window->isMinimized())
        m_window->showNormal();
    // Going through showWindow means the open screen is announced even when this is the first call
    // to show the window.
    showWindow();
    m_window->raise();
    m_window->activateWindow();
}

void QVPlaceholderWindowController::addPhotos(const QStringList& paths)
{
    QVLogInfo("main window received %lld file(s): %s", qlonglong(paths.size()),
              qPrintable(paths.join(QStringLiteral(", "))));
    QStringList added;
    for (const QString& path : paths) {
        // Exact string comparison, which also catches repeats within one batch: with a.jpg listed,
        // receiving a.jpg, b.jpg, b.jpg appends b.jpg once.
        if (m_photos.contains(path))
            continue;
        m_photos.append(path);
        m_list->addItem(path);
        added.append(path);
    }
    // Tests what was received, not what was new: a hand-over of known photos still plays the sound
    // but does not reach photosDidArrive.
    if (!paths.isEmpty())
        QVSoundManager::playDropSounds();
    // The photo count feeds the menu rules, so this follows the list update and precedes the hook,
    // which may rely on both.
    QVMenuController::revalidateAllMenus();
    if (!added.isEmpty())
        photosDidArrive(added);
}

void QVPlaceholderWindowController::removePhotos(const QStringList& paths)
{
    for (const QString& path : paths) {
        // Looked up afresh for each path, since an earlier removal shifts the later rows.
        const qsizetype index = m_photos.indexOf(path);
        if (index < 0)
            continue;
        m_photos.removeAt(index);
        // takeItem gives up ownership of the row's item, so it has to be deleted here.
        delete m_list->takeItem(int(index));
    }
    QVMenuController::revalidateAllMenus();
}

void QVPlaceholderWindowController::setPhotoImage(const QString& path, const QImage& image)
{
    const qsizetype index = m_photos.indexOf(path);
    // A null image or a path no longer listed leaves the list as it is, so an image that arrives
    // after its photo was removed does no harm.
    if (index >= 0 && !image.isNull())
        m_list->item(int(index))->setIcon(QIcon(QPixmap::fromImage(image)));
}

void QVPlaceholderWindowController::addImagesAtPaths(const QStringList& paths) { addPhotos(paths); }
void QVPlaceholderWindowController::simulateDrop(const QStringList& paths) { addPhotos(paths); }

void QVPlaceholderWindowController::addFilesViaOpenPanel()
{
    // The callback holds a guarded pointer, so a result delivered after this controller is
    // destroyed is dropped. An empty optional adds nothing.
    QPointer<QVPlaceholderWindowController> self(this);
    QVVantorelHelpers::showAndHandleChooseFilesPanel([self](const std::optional<QStringList>& paths) {
        if (self && paths)
            self->addPhotos(*paths);
    });
}

void QVPlaceholderWindowController::installPlugins()
{
    QVLogWarning("the plug-in installer is not part of this build");
}

bool QVPlaceholderWindowController::windowShouldClose()
{
    // Set before the delegate is told: if the delegate closes the window in response, the Close
    // event passes without notifying it a second time.
    m_closeConfirmed = true;
    if (m_delegate)
        m_delegate->vantorelWindowControllerWillCloseWindow(this);
    return true;
}

bool QVPlaceholderWindowController::validateMenuItem(QAction* item)
{
    return QVMenuController::validateMenuItem(item, int(m_photos.size()));
}

bool QVPlaceholderWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window.get())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Close:
        // The window's close button quits like the Quit command.
        if (!m_closeConfirmed && !windowShouldClose()) {
            // Reached when an override of windowShouldClose refuses; this class's own version
            // returns true. Otherwise the event goes on and the window closes.
            event->ignore();
            return true;
        }
        break;
    case QEvent::DragEnter: {
        auto* drag = static_cast<QDragEnterEvent*>(event);
        // A drag without URLs is consumed but not accepted.
        if (drag->mimeData()->hasUrls())
            drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        simulateDrop(QVPathsArray(drop->mimeData()->urls()));
        drop->acceptProposedAction();
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void QVPlaceholderWindowController::onOpenFilesMenuItem(QObject*) { addFilesViaOpenPanel(); }

void QVPlaceholderWindowController::onStartOverMenuItem(QObject*)
{
    m_photos.clear();
    m_list->clear();
    QVMenuController::revalidateAllMenus();
    photosDidStartOver();
}

void QVPlaceholderWindowController::onHelpMenuItem(QObject* sender)
{
    QVMenuController::handleHelpMenuActionForItem(qobject_cast<QAction*>(sender));
}

void QVPlaceholderWindowController::onLanguageMenuItemSelected(QObject* sender)
{
    auto* item = qobject_cast<QVMenuItem*>(sender);
    if (!item)
        return;
    QVCustomLanguages& languages = QVCustomLanguages::shared();
    // QVMenuItem::send has restored the state from before the click, so checked means the user
    // picked the active language again: the custom language is switched off. An unchecked item
    // activates the language in its represented object. Both need the restart alert.
    if (item->isChecked()) {
        languages.deactivateCustomLanguage();
        item->setChecked(false);
    } else {
        languages.setAppleLanguages(item->representedObject().toString());
        item->setChecked(true);
    }
    QVVantorelAlerts::showAlertNeedsRestartForLanguageSwitch();
}

void QVPlaceholderWindowController::applyPlugin(QObject*)
{
    QVLogWarning("applying to the host is not part of this build");
}

void QVPlaceholderWindowController::cancelPlugin(QObject*)
{
    if (m_delegate)
        m_delegate->vantorelWindowControllerWillCloseWindow(this);
}
