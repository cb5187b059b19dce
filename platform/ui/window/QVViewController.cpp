/*
 * Makes the view on the first call of view() and forwards its layouts to viewDidLayout(); m_view
 * empties itself when the view is destroyed elsewhere, and view() then loads anew.
 */
#include "ui/window/QVViewController.h"

#include "foundation/QVInterfaceRegistry.h"
#include "foundation/QVLog.h"

QVViewController::QVViewController(const QString& nibName, QObject* parent) : QObject(parent), m_nibName(nibName) {}

QVViewController::~QVViewController()
{
    // A view still in a tree belongs to that tree; a detached one is ours.
    if (m_view && !m_view->superview() && !m_view->scene())
        delete m_view.data();
}

QVLayerView* QVViewController::view()
{
    if (!m_view) {
        loadView();
        if (!m_view)
            setView(new QVLayerView);
        // Runs after the view is set, so an override can call view() without starting a second
        // load.
        viewDidLoad();
    }
    return m_view;
}

void QVViewController::setView(QVLayerView* view)
{
    m_view = view;
    if (view)
        view->setLayoutObserver([this] { viewDidLayout(); });
}

void QVViewController::loadView()
{
    if (m_nibName.isEmpty() || !QVInterfaceRegistry::shared().containsInterface(m_nibName))
        return;
    QObject* built = QVInterfaceRegistry::shared().build(m_nibName);
    if (auto* v = qobject_cast<QVLayerView*>(built)) {
        setView(v);
        return;
    }
    // A null result ends here too; view() then falls back to a plain view.
    QVLogWarning("interface \"%s\" did not build a view", qPrintable(m_nibName));
    delete built;
}
