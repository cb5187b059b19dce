#pragma once

#include "ui/view/QVLayerView.h"

#include <utility>

// Views that build themselves in two steps.
class QVInitializable {
public:
    virtual ~QVInitializable() = default;
    virtual void initialize() = 0;
};

class QVLayoutConstrainable {
public:
    virtual ~QVLayoutConstrainable() = default;
    virtual void addSubviews() = 0;
    virtual void setupLayoutConstraints() = 0;
};

// The construction template of every toolkit view: initialize() (whose base
// runs addSubviews()) right after construction, setupLayoutConstraints() once
// the view first has a superview. Overrides call the base first.
// Make views with QVMakeView so that initialize() runs on the finished object.
class QVBasicView : public QVLayerView, public QVInitializable, public QVLayoutConstrainable {
    Q_OBJECT
public:
    explicit QVBasicView(const QRectF& frame = QRectF());

    // For views an interface builder made: initialize and setupLayoutConstraints,
    // both unconditionally.
    virtual void awakeFromNib();
    void initialize() override;
    void addSubviews() override {}
    void setupLayoutConstraints() override {}

    // Clears the set-up mark first, so the next insertion builds constraints again.
    void removeFromSuperview() override;
    void viewDidMoveToSuperview() override;

    qint64 tag() const override { return m_tag; }
    void setTag(qint64 tag) { m_tag = tag; }
    bool wereConstraintsSetUp() const { return m_wereConstraintsSetUp; }

    // The diagnostic description every view answers.
    QString description() const override;

private:
    qint64 m_tag = 0;
    bool m_wereConstraintsSetUp = false;
};

// new T(args...) followed by initialize(): a constructor cannot call the
// subclass's overrides, so the template step runs here.
template <class T, class... Args>
T* QVMakeView(Args&&... args)
{
    T* view = new T(std::forward<Args>(args)...);
    view->initialize();
    return view;
}
