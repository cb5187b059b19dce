/*
 * Joins the single-image screen to the export panel: the panel's view serves as the slider
 * container and is kept among the views to show in transitions. In the other direction, panel
 * callbacks turn the start, end and cancelling of an export into screen states. Controls are
 * unlocked at the end of a screen transition or of a panel change, unless m_exportAnimating or the
 * curtain animator shows that the other is still under way. A context menu for the image settings
 * is opened by a filter on the window's scene and validated before it shows.
 */
#include "window/single/QVExportSingleImageViewController.h"

#include "core/QVApp.h"
#include "core/menus/QVMenu.h"
#include "core/menus/QVMenuController.h"
#include "core/menus/QVMenuItem.h"
#include "export/panel/QVExportSpringMenu.h"
#include "foundation/QVNotificationCenter.h"
#include "library/interfaces/QVAppManagers.h"
#include "library/validation/PathRAW.h"
#include "services/QVSLocalization.h"
#include "toolkit/animators/QVFadeAnimation.h"
#include "toolkit/springmenu/QVSpringMenu.h"
#include "ui/window/QVWindow.h"

#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsSceneContextMenuEvent>

namespace {
const QString kAppMenuSettingsDidChange = QStringLiteral("QVAppMenuSettingsDidChange");
}

// Each entry reads or writes the application setting at the time it is called; no value is cached
// here.
QVSingleImageMenuSettings QVSingleImageMenuSettings::application()
{
    QVSingleImageMenuSettings s;
    s.lensCorrection = [] { return QVApp::autoLensCorrectionEnabled(); };
    s.faceEnhancement = [] { return QVApp::faceEnhancerEnabled(); };
    s.eyesEnlargement = [] { return QVApp::eyesEnlargeEnabled(); };
    s.setLensCorrection = [](bool on) { QVApp::setAutoLensCorrectionEnabled(on); };
    s.setFaceEnhancement = [](bool on) { QVApp::setFaceEnhancerEnabled(on); };
    s.setEyesEnlargement = [](bool on) { QVApp::setEyesEnlargeEnabled(on); };
    s.importExportMenusEnabled = [] { return QVMenuController::isImportExportMenuEnabled(); };
    s.sourcePathsCount = [] {
        QVSourceManaging* sources = QVApp::sourceManager();
        // With no source manager the count is 0, which hides the entry that applies the settings
        // to all images.
        return sources ? sources->imagesPaths().size() : qsizetype(0);
    };
    // The :: is needed: inside this class the plain name finds the member isRAW, not the global
    // function.
    s.isRAW = [](const QString& path) { return ::isRAW(path); };
    s.applyToAll = [](const QString& path) { QVApp::applayToAllSettingsAtImagePath(path); };
    return s;
}

QVExportSingleImageViewController::QVExportSingleImageViewController(const QImage& originalImage,
                                                                     QVSingleImageServices* services,
                                                                     QVSingleImageMenuSettings settings,
                                                                     QVExportPanelServices panelServices)
    : QVBasicExportSingleImageViewController(originalImage, services),
      m_settings(std::move(settings)),
      m_panelServices(std::move(panelServices))
{
}

// Stops notices first, then detaches the panel, so that nothing it does while being torn down
// calls back into this object.
QVExportSingleImageViewController::~QVExportSingleImageViewController()
{
    m_springToken = QVObserverToken();
    if (m_exportViewController) {
        m_exportViewController->setDelegate(nullptr);
        m_exportViewController->setDataSource(nullptr);
    }
}

void QVExportSingleImageViewController::viewDidLoad()
{
    QVBasicExportSingleImageViewController::viewDidLoad();
    buildContextMenu();
    view()->setLayerBackgroundColor(Qt::black);
    QPointer<QVExportSingleImageViewController> self(this);
    m_springToken = QVNotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(QVSpringViewWillChangeState), QVariant(), this, [self](const QVNotification& n) {
            if (self)
                self->onSpringMenuWillChangeState(n.object.value<QObject*>());
        });
}

QVExportViewController* QVExportSingleImageViewController::createExportViewController()
{
    return new QVExportViewController(m_panelServices);
}

// Made on first use, with data source and delegate attached before a caller receives it. Code that
// must not create it, such as exportState() and the destructor, tests m_exportViewController
// instead.
QVExportViewController* QVExportSingleImageViewController::exportViewController()
{
    if (!m_exportViewController) {
        m_exportViewController.reset(createExportViewController());
        m_exportViewController->setDataSource(this);
        m_exportViewController->setDelegate(this);
    }
    return m_exportViewController.get();
}

QVLayerView* QVExportSingleImageViewController::sliderContainer()
{
    return exportViewController()->view();
}

QList<QVLayerView*> QVExportSingleImageViewController::viewsPool()
{
    return QVBasicExportSingleImageViewController::viewsPool() << exportViewController()->view();
}

// Takes the panel off the hide list and puts it on the show list once, before the base class gets
// both lists, so the base is not asked to hide it.
void QVExportSingleImageViewController::prepareToTransitionWithViewsToShow(QList<QVLayerView*>& viewsToShow,
                                                                           QList<QVLayerView*>& viewsToHide,
                                                                           qint64 state)
{
    QVLayerView* panel = exportViewController()->view();
    viewsToHide.removeAll(panel);
    if (!viewsToShow.contains(panel))
        viewsToShow.append(panel);
    QVBasicExportSingleImageViewController::prepareToTransitionWithViewsToShow(viewsToShow, viewsToHide, state);
}

// While the panel is changing its own state, the unlock is left to
// exportControllerDidChangeExportState().
void QVExportSingleImageViewController::onEndTransitionToState(qint64 state)
{
    if (!m_exportAnimating)
        updateUILock(false, state);
}

void QVExportSingleImageViewController::updateUILock(bool lock, qint64 state)
{
    exportViewController()->setExportControlsEnabled(!lock, state == Processing);
}

void QVExportSingleImageViewController::updateSliderOffset(double amount)
{
    exportViewController()->setSliderBoostAmount(amount);
}

void QVExportSingleImageViewController::cancelStateTransition()
{
    // The panel's own visibility change is cancelled along with the screen's transition, and
    // before it.
    exportViewController()->cancelVisibilityChange();
    QVBasicExportSingleImageViewController::cancelStateTransition();
}

void QVExportSingleImageViewController::showBlurredPreview(bool show)
{
    // In Processing the base class does the whole job; the branches below serve the other states.
    if (currentState() == Processing) {
        QVBasicExportSingleImageViewController::showBlurredPreview(show);
        return;
    }
    if (show) {
        QVChangeVisibility(this, {}, {blurredPreview()}, true, {});
    } else {
        blurredPreview()->removeFromSuperview();
        QVChangeVisibility(this, {}, {}, true, {});
    }
}

// Splits the growth evenly between both sides: a frame of 800 × 600 at (100, 100) that becomes
// 1000 × 700 moves to (0, 50).
QPointF QVExportSingleImageViewController::centredOrigin(const QRectF& oldFrame, const QSizeF& newSize)
{
    return QPointF(oldFrame.x() - (newSize.width() - oldFrame.width()) * 0.5,
                   oldFrame.y() - (newSize.height() - oldFrame.height()) * 0.5);
}

void QVExportSingleImageViewController::transitToNewSingleViewWithPath(const QString& path)
{
    QVWindow* window = view()->window();
    // Read before the base class call, which may resize the window.
    const QRectF before = window ? window->frame() : QRectF();
    QVBasicExportSingleImageViewController::transitToNewSingleViewWithPath(path);
    // When the window refitted itself to the new photo, it keeps its centre.
    if (window && window->frame().size() != before.size())
        window->setFrame(QRectF(centredOrigin(before, window->frame().size()), window->frame().size()));
}

void QVExportSingleImageViewController::updateOriginalImageWithPath(const QString& path)
{
    if (QVWindow* window = view()->window())
        window->setWindowTitle(QFileInfo(path).fileName());
    showProcessedImageWithPath(path);
}

void QVExportSingleImageViewController::prepareWindowClose()
{
    exportViewController()->setExportControlsEnabled(false, false);
}

qint64 QVExportSingleImageViewController::exportState() const
{
    // Asking for the state does not create the panel; without one the answer is 0.
    return m_exportViewController ? m_exportViewController->currentState() : 0;
}

QVAnimatableViews QVExportSingleImageViewController::animatableViews()
{
    return {{kMainViewKey, view()}};
}

// ---- panel callbacks -------------------------------------------------------------------

QStringList QVExportSingleImageViewController::exportControllerPathsToShare()
{
    // An empty path gives an empty list, not a list holding one empty string.
    return imagePath().isEmpty() ? QStringList() : QStringList{imagePath()};
}

void QVExportSingleImageViewController::exportControllerWillChangeExportState(QVExportViewController*, quint64)
{
    m_exportAnimating = true;
}

// Unlocks the controls, since a screen transition that ended during the panel's change left them
// alone. While a curtain animator exists, they stay as they are.
void QVExportSingleImageViewController::exportControllerDidChangeExportState(QVExportViewController*, quint64)
{
    m_exportAnimating = false;
    if (!curtainAnimator())
        updateUILock(false, currentState());
}

void QVExportSingleImageViewController::exportControllerDidStart(QVExportViewController*)
{
    updateWithExportState(Exporting);
}

void QVExportSingleImageViewController::exportControllerDidFinish(QVExportViewController*)
{
    updateWithExportState(Processed);
}

// Ends the observation before the state changes, so the cancelled work is no longer followed; the
// screen then goes to the same state as after a finished export.
void QVExportSingleImageViewController::exportControllerDidCancel(QVExportViewController*)
{
    stopImageProcessingObservation();
    updateWithExportState(Processed);
}

// Acts only for an export menu inside this panel. The notice comes before the change, so
// isExpanded() still gives the old state: not expanded means the list is about to open, and the
// overlay goes on.
void QVExportSingleImageViewController::onSpringMenuWillChangeState(QObject* object)
{
    auto* menu = qobject_cast<QVExportSpringMenu*>(object);
    if (!menu || !m_exportViewController || !menu->isDescendantOf(m_exportViewController->view()))
        return;
    // The screen dims under the panel while the destination list is open.
    showOverlay(!menu->isExpanded(), sliderContainer());
}

// ---- context menu ----------------------------------------------------------------------

void QVExportSingleImageViewController::viewDidLayout()
{
    QVBasicExportSingleImageViewController::viewDidLayout();
    QVWindow* window = view()->window();
    QObject* scene = window ? window->scene() : nullptr;
    // The view can come to another scene or lose its window, so the filter is moved at layout: off
    // the old scene first, then onto the new one if there is one.
    if (scene != m_menuScene) {
        if (m_menuScene)
            m_menuScene->removeEventFilter(this);
        m_menuScene = scene;
        if (scene)
            scene->installEventFilter(this);
    }
}

bool QVExportSingleImageViewController::eventFilter(QObject* watched, QEvent* event)
{
    // Consumes only context menu events that fall inside this view; the scene's other events go on
    // to the base class.
    if (watched == m_menuScene && event->type() == QEvent::GraphicsSceneContextMenu && m_menu) {
        auto* e = static_cast<QGraphicsSceneContextMenuEvent*>(event);
        if (view()->scene() && view()->bounds().contains(view()->mapFromScene(e->scenePos()))) {
            m_menu->popup(e->screenPos());
            return true;
        }
    }
    return QVBasicExportSingleImageViewController::eventFilter(watched, event);
}

// Tags tie the setting entries to validateMenuItem() and menuSettingSwitched(), so a new setting
// needs a case in both.
void QVExportSingleImageViewController::buildContextMenu()
{
    m_menu = std::make_unique<QVMenu>();
    struct Entry { const char* title; int tag; const char* key; } entries[] = {
        {"Automatic Lens Correction", kLensTag, "l"},
        {"Face Enhancement", kFaceTag, ""},
        {"Eyes Enlargement", kEyesTag, ""},
    };
    for (const Entry& e : entries) {
        auto* item = new QVMenuItem(e.title, "menuSettingSwitched", e.key, m_menu.get());
        item->setTag(e.tag);
        item->setTarget(this);
        // Validated here, not by the main menu's rules, which share these tags.
        item->setAutoenables(false);
        item->setCheckable(true);
        m_menu->addItem(item);
        QObject::connect(item, &QAction::triggered, this, [this, item] { menuSettingSwitched(item); });
    }
    m_menu->addItem(QVMenuItem::separatorItem(m_menu.get()));
    auto* all = new QVMenuItem("Apply These Settings to All Images", "selectMenuApplayAll", "", m_menu.get());
    all->setTarget(this);
    all->setAutoenables(false);
    m_menu->addItem(all);
    QObject::connect(all, &QAction::triggered, this, [this] { selectMenuApplayAll(); });
    // Gets no tag here; validateMenuItem() recognises it by this pointer.
    m_applyToAll = all;
    // Settings, path and export state may change between openings, so each opening validates
    // afresh.
    QObject::connect(m_menu.get(), &QMenu::aboutToShow, this, [this] { validateMenu(); });
}

// The menu has to exist already; viewDidLoad() builds it. Gives null for an unknown tag.
QAction* QVExportSingleImageViewController::menuItemWithTag(int tag) const
{
    for (QAction* a : m_menu->actions())
        if (auto* item = qobject_cast<QVMenuItem*>(a); item && item->tag() == tag)
            return item;
    return nullptr;
}

void QVExportSingleImageViewController::validateMenu()
{
    for (QAction* a : m_menu->actions())
        if (!a->isSeparator())
            a->setEnabled(validateMenuItem(a));
}

// Sets visibility and check mark and returns whether the item is enabled. A setting that does not
// apply is hidden; one that applies while an export is under way stays visible but disabled.
bool QVExportSingleImageViewController::validateMenuItem(QAction* action)
{
    auto* item = qobject_cast<QVMenuItem*>(action);
    if (!item)
        return true;
    // While an export runs, a settings change would cancel its full-size work.
    const bool idle = exportState() == QVExportStateBegin;
    const bool menus = m_settings.importExportMenusEnabled();
    bool enabled = true;
    // With one image the entry is hidden; with two or more it shows, and is enabled only when
    // idle.
    if (action == m_applyToAll) {
        const qsizetype count = m_settings.sourcePathsCount();
        item->setVisible(count >= 2);
        return count > 1 && idle;
    }
    switch (item->tag()) {
    // Depends on face enhancement: switching that off hides this entry at the next opening, while
    // its own stored value stays.
    case kEyesTag:
        enabled = menus && m_settings.faceEnhancement();
        item->setVisible(enabled);
        item->setState(m_settings.eyesEnlargement());
        return enabled && idle;
    case kFaceTag:
        enabled = menus;
        item->setVisible(enabled);
        item->setState(m_settings.faceEnhancement());
        return enabled && idle;
    case kLensTag:
        // Shown only when the current path counts as RAW.
        enabled = menus && m_settings.isRAW(imagePath());
        item->setVisible(enabled);
        item->setState(m_settings.lensCorrection());
        return enabled && idle;
    default:
        return true;
    }
}

// Flips the stored setting and then posts, so observers read the new value. An unknown tag returns
// without a notice.
void QVExportSingleImageViewController::menuSettingSwitched(QAction* action)
{
    auto* item = qobject_cast<QVMenuItem*>(action);
    if (!item)
        return;
    // The setting itself decides: a check mark may already have flipped.
    switch (item->tag()) {
    case kLensTag:
        m_settings.setLensCorrection(!m_settings.lensCorrection());
        break;
    case kFaceTag:
        m_settings.setFaceEnhancement(!m_settings.faceEnhancement());
        break;
    case kEyesTag:
        m_settings.setEyesEnlargement(!m_settings.eyesEnlargement());
        break;
    // Changes no setting, but still leads to the notice below.
    case kMainMenuApplyToAllTag:
        break;
    default:
        return;
    }
    QVNotificationCenter::defaultCenter().post(kAppMenuSettingsDidChange);
}

void QVExportSingleImageViewController::selectMenuApplayAll()
{
    m_settings.applyToAll(imagePath());
}
