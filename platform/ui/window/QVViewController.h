#pragma once

#include "ui/view/QVLayerView.h"

#include <QObject>
#include <QPointer>

// The platform view controller: owns its view, made on first use by loadView()
// (or by the interface builder registered under nibName()).
class QVViewController : public QObject {
    Q_OBJECT
public:
    explicit QVViewController(const QString& nibName = QString(), QObject* parent = nullptr);
    ~QVViewController() override;

    QString nibName() const { return m_nibName; }
    QVLayerView* view();
    bool isViewLoaded() const { return m_view != nullptr; }
    void setView(QVLayerView* view);

    // Makes the view; the base builds the registered interface of nibName()
    // when there is one, else a plain view.
    virtual void loadView();
    virtual void viewDidLoad() {}
    // After each layout of the view.
    virtual void viewDidLayout() {}

private:
    QString m_nibName;
    QPointer<QVLayerView> m_view;
    bool m_ownsView = true;
};
