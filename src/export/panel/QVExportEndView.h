#pragma once

#include "export/panel/QVExportLabeledView.h"

class QVExportEndView;

class QVExportEndViewDelegate : public QVExportActionedBasicViewDelegate {
public:
    virtual void exportEndViewDidClickReveal(QVExportEndView*) {}
    virtual bool shouldShowRevealInFinderForExportEndView(QVExportEndView*) { return false; }
};

// The end state: EXPORT COMPLETE, DONE and, after a disk export, the reveal
// button. The reveal answer is asked again at every embedding.
class QVExportEndView : public QVExportLabeledView {
    Q_OBJECT
public:
    using QVExportLabeledView::QVExportLabeledView;

    void initialize() override;
    void addSubviews() override;
    void setupLayoutConstraints() override;

    QVRoundedSpringButton* revealButton();
    // The line above the title that says which photos were not saved; hidden when empty.
    QVLabel* failureLabel();
    void setFailureSummary(const QString& summary);
    QVExportEndViewDelegate* endDelegate() const { return dynamic_cast<QVExportEndViewDelegate*>(delegate()); }
    bool isIsShowRevealInFinderButton();

public slots:
    void revealButtonDidClick();

private:
    void updateRevealVisibility() { revealButton()->setHidden(!isIsShowRevealInFinderButton()); }

    QVRoundedSpringButton* m_revealButton = nullptr;
    QVLabel* m_failureLabel = nullptr;
};
