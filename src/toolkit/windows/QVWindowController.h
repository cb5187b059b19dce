#pragma once

#include "services/QVSCornerRadii.h"
#include "toolkit/views/QVView.h"
#include "ui/window/QVViewController.h"
#include "ui/window/QVWindow.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

// A view controller that builds its view in code: a QVView laid out by constraints.
class QVViewControllerWithoutNib : public QVViewController {
    Q_OBJECT
public:
    using QVViewController::QVViewController;
    void loadView() override;
    // Content and shadows may reach outside the view.
    void viewDidLayout() override;
    QVView* mainView() const { return m_mainView; }

private:
    QPointer<QVView> m_mainView;
};

// How a window controller makes its content view controller.
struct QVViewControllerClass {
    QString name;
    std::function<QVViewController*(const QString& nibName)> make;
};

// The base of the secondary windows: it finds its window's interface and its
// content view controller by class name, gives the window a fixed size,
// rounded corners and the theme's background, and shows it modeless or
// application-modal. Make controllers with QVMakeWindowController so that the
// subclass's answers are used. Main thread only.
class QVWindowController : public QObject {
    Q_OBJECT
public:
    explicit QVWindowController(QObject* parent = nullptr);
    ~QVWindowController() override;

    // What subclasses answer (the platform's class operations).
    virtual QString windowControllerNibName() const { return {}; }
    virtual QString viewControllerNibName() const { return {}; }
    virtual std::optional<QVViewControllerClass> viewControllerClass() const { return std::nullopt; }
    virtual QSizeF fixedSize() const { return QSizeF(); }

    // Finds the interfaces and makes the content controller.
    virtual void init();
    void initWithModal(bool modal);

    // The window, loaded on first use (then windowDidLoad runs).
    QVWindow* window();
    QVViewController* currentVC() const { return m_currentVC.get(); }
    bool isModal() const { return m_isModal; }
    bool isShown() const { return m_isShown; }

    // Asynchronously on the main thread: centre, then show (modal: run modal,
    // ordering the window out when the modal run ends).
    void show();
    void hide();

    virtual void windowDidLoad();
    virtual void windowWillClose();
    virtual void configureViewController();
    virtual void configureWindow();

    QString windowNibName() const { return m_windowNibName; }
    QString findFirstExistingNibNameFromNames(const QStringList& names) const;
    QStringList possibleVCNibNames() const;
    QStringList possibleWCNibNames() const;
    void createCurrentVCWithClass(const QVViewControllerClass& cls, const QString& nibName);

private:
    QString m_windowNibName;
    std::unique_ptr<QVViewController> m_currentVC;
    QPointer<QVWindow> m_window;
    bool m_isModal = false;
    bool m_isShown = false;
};

template <class T, class... Args>
T* QVMakeWindowController(bool modal, Args&&... args)
{
    T* controller = new T(std::forward<Args>(args)...);
    controller->initWithModal(modal);
    return controller;
}

// Rounds the window's corners when its content view is a QVRoundedView; other
// content views keep square corners.
void QVUpdateWindowCornersWithRadii(QVWindow* window, const QVSCornerRadii& radii);

// A view controller made with the interface named after its class.
template <class T>
T* QVInitFromNib()
{
    return new T(QString::fromLatin1(T::staticMetaObject.className()));
}
