#pragma once

#include "export/panel/QVExportActionedBasicView.h"
#include "toolkit/text/QVLabel.h"

// An actioned state view with a white title centred 9 pt above its middle.
class QVExportLabeledView : public QVExportActionedBasicView {
    Q_OBJECT
public:
    using QVExportActionedBasicView::QVExportActionedBasicView;

    void addSubviews() override;
    void setupLayoutConstraints() override;

    QVLabel* titleLabel();
    QVLayoutConstraintRef titleLabelCenterYC() const { return m_titleLabelCenterYC; }

private:
    QVLabel* m_titleLabel = nullptr;
    QVLayoutConstraintRef m_titleLabelCenterYC;
};
