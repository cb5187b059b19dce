/*
 * Builds a secondary window lazily and hosts one content view controller in it. init picks the
 * interface names and makes the content controller, but no window exists until window() is first
 * called, usually from the deferred turn that show() schedules. window() then runs windowDidLoad,
 * which sizes and styles the window before embedding the content view. The window is held weakly,
 * the content controller is owned, and the modal flag decides how show, hide and closing end.
 */
#include "toolkit/windows/QVWindowController.h"

#include "foundation/QVBundle.h"
#include "foundation/QVInterfaceRegistry.h"
#include "foundation/QVLog.h"
#include "toolkit/theme/QVUIStyle.h"
#include "toolkit/views/QVViewVariants.h"
#include "toolkit/windows/QVWindowTitleBar.h"
#include "ui/layout/QVLayoutHelpers.h"

#include <QTimer>

void QVViewControllerWithoutNib::loadView()
{
    QVView* view = QVMakeView<QVView>();
    // Constraints alone place this view, so no autoresizing rules may be turned into competing
    // ones.
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_mainView = view;
    setView(view);
}

void QVViewControllerWithoutNib::viewDidLayout()
{
    QVViewController::viewDidLayout();
    if (QVLayerView* v = view())
        v->setMasksToBounds(false);
}

QVWindowController::QVWindowController(QObject* parent) : QObject(parent) {}

QVWindowController::~QVWindowController()
{
    // m_currentVC is destroyed only after this body, so its view is taken out of the tree before
    // the window is deleted. The isViewLoaded test avoids loading a view just to remove it.
    if (m_currentVC && m_currentVC->isViewLoaded())
        m_currentVC->view()->removeFromSuperview();
    delete m_window.data();
}

// Order is priority, and empty names are skipped: for {"", "A", "B"} with only B in the bundle the
// answer is "B". An empty answer means that no interface exists.
QString QVWindowController::findFirstExistingNibNameFromNames(const QStringList& names) const
{
    for (const QString& name : names)
        if (!name.isEmpty() && QVBundle::mainBundle().containsNibWithName(name))
            return name;
    return {};
}

QStringList QVWindowController::possibleWCNibNames() const
{
    // className gives the most derived class that has Q_OBJECT, and its base's name in a subclass
    // without the macro.
    return {QString::fromLatin1(metaObject()->className()), windowControllerNibName()};
}

QStringList QVWindowController::possibleVCNibNames() const
{
    const auto cls = viewControllerClass();
    return {cls ? cls->name : QString(), viewControllerNibName()};
}

// Must run after construction: the class name and the virtual answers would still be the base's
// inside the constructor.
void QVWindowController::init()
{
    m_windowNibName = findFirstExistingNibNameFromNames(possibleWCNibNames());
    if (auto cls = viewControllerClass())
        createCurrentVCWithClass(*cls, findFirstExistingNibNameFromNames(possibleVCNibNames()));
}

void QVWindowController::initWithModal(bool modal)
{
    init();
    m_isModal = modal;
}

void QVWindowController::createCurrentVCWithClass(const QVViewControllerClass& cls, const QString& nibName)
{
    // Without an interface the controller is made plainly and builds its view itself.
    if (cls.make)
        m_currentVC.reset(cls.make(nibName));
}

// Once the weak pointer is null, because the window was destroyed, the next call builds and
// configures a new one.
QVWindow* QVWindowController::window()
{
    if (m_window)
        return m_window;
    QVWindow* window = nullptr;
    if (!m_windowNibName.isEmpty())
        window = qobject_cast<QVWindow*>(QVInterfaceRegistry::shared().build(m_windowNibName));
    if (!window) {
        // No interface: a plain window with a rounded content view.
        if (!m_windowNibName.isEmpty())
            QVLogWarning("window interface \"%s\" did not build a window", qPrintable(m_windowNibName));
        window = new QVWindow;
        // The content view must be set before the buttons, which are not installed in a window
        // without one.
        window->setContentView(QVMakeView<QVRoundedView>());
        QVInstallStandardWindowButtons(window);
    }
    // Stored before windowDidLoad, because the configure methods read m_window and a nested
    // window() call must find this window.
    m_window = window;
    QObject::connect(window, &QVWindow::willClose, this, [this] { windowWillClose(); });
    windowDidLoad();
    return window;
}

void QVWindowController::windowDidLoad()
{
    configureWindow();
    configureViewController();
}

void QVWindowController::configureWindow()
{
    QVWindow* w = m_window;
    const QSizeF size = fixedSize();
    // A size with either side zero or negative counts as empty, as the default does, and leaves
    // the window resizable as built. Otherwise equal minimum and maximum pin it.
    if (!size.isEmpty()) {
        w->setFrame(QRectF(w->frame().topLeft(), size));
        w->setMinSize(size);
        w->setMaxSize(size);
    }
    w->setCollectionBehavior(1); // can join all spaces
    QVUpdateWindowCornersWithRadii(w, QVSMakeCornerRadii(6, 6, 6, 6));
    w->setBackgroundColor(QVUIStyle::themeBGColor());
}

void QVWindowController::configureViewController()
{
    if (m_currentVC && m_window && m_window->contentView())
        QVEmbedInContainer(m_currentVC->view(), m_window->contentView());
}

void QVWindowController::show()
{
    // The controller may be deleted while runModal blocks, so the guard is tested again before the
    // window is touched.
    QPointer<QVWindowController> guard(this);
    QTimer::singleShot(0, this, [guard] {
        if (!guard)
            return;
        guard->m_isShown = true;
        QVWindow* w = guard->window();
        // Centred before it appears, so that it is centred while it shows.
        w->center();
        if (guard->m_isModal) {
            w->runModal();
            if (guard && guard->m_window)
                guard->m_window->orderOut();
        } else {
            w->show();
        }
    });
}

void QVWindowController::hide()
{
    if (!m_window)
        return;
    // Ending the modal run lets show() continue after runModal and order the window out.
    if (m_isModal)
        m_window->stopModal();
    else
        m_window->close();
}

void QVWindowController::windowWillClose()
{
    // Closing the window directly must also end the modal run, or runModal in show() would keep
    // waiting.
    if (m_isModal && m_window)
        m_window->stopModal();
    m_isShown = false;
}

void QVUpdateWindowCornersWithRadii(QVWindow* window, const QVSCornerRadii& radii)
{
    if (!window)
        return;
    if (auto* rounded = qobject_cast<QVRoundedView*>(window->contentView()))
        rounded->setRoundParams({15, radii});
}
