#pragma once

#include "toolkit/buttons/QVSpringButton.h"
#include "toolkit/views/QVView.h"
#include "ui/events/QVWeakDelegate.h"

class QVExportActionedBasicView;

class QVExportActionedBasicViewDelegate : public virtual QVWeakReferenceable {
public:
    virtual void exportActionedBasicViewDidClickActionButton(QVExportActionedBasicView*) {}
};

// A panel state view with one action button 11 pt inside its bottom-right
// corner. Main thread only.
class QVExportActionedBasicView : public QVView {
    Q_OBJECT
public:
    using QVView::QVView;

    void addSubviews() override;
    void setupLayoutConstraints() override;

    // "SF UI Display Black", white, no hover spring, pressed at 0.9, shadowed.
    QVRoundedSpringButton* actionButton();
    virtual QSizeF actionButtonSize() const { return QSizeF(132, 44); }

    QVExportActionedBasicViewDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(QVExportActionedBasicViewDelegate* delegate) { m_delegate.reset(delegate); }

    // Base of the state views' reset; nothing to undo here.
    virtual void prepareForReuse() {}

public slots:
    void actionButtonDidClick();

protected:
    static constexpr double kGap = 11;

private:
    QVRoundedSpringButton* m_actionButton = nullptr;
    QVWeakDelegate<QVExportActionedBasicViewDelegate> m_delegate;
};
