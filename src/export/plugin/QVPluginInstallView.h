#pragma once

#include "toolkit/buttons/QVSpringButton.h"
#include "toolkit/images/QVImageView.h"
#include "toolkit/loading/QVLoadingSpinnerView.h"
#include "toolkit/text/QVLabel.h"
#include "toolkit/views/QVView.h"

#include <QPointer>

// The installer window's content, made by the interface registered under
// "QVPluginInstallViewController": a title, one row per host (name, what it
// installs or why that failed, spinner, check icon, status text, button) and
// the "Done" button. Laid out for 560 x 215. Main thread only.
class QVPluginInstallView : public QVView {
    Q_OBJECT
public:
    static constexpr double kRowTop = 44;
    static constexpr double kRowHeight = 48;
    static constexpr double kRowGap = 8;
    static constexpr double kMargin = 30;
    static constexpr double kButtonWidth = 120;
    static constexpr double kButtonHeight = 32;
    static constexpr double kDetailWidth = 236;

    using QVView::QVView;

    static QVPluginInstallView* makeFromInterface();

    QVLabel* titleLabel() const { return m_title; }
    QVLabel* photoshopNameLabel() const { return m_psName; }
    QVLabel* lightroomNameLabel() const { return m_lrName; }
    QVLabel* photoshopDetailLabel() const { return m_psDetail; }
    QVLabel* lightroomDetailLabel() const { return m_lrDetail; }
    QVRoundedSpringButton* installPSButton() const { return m_installPS; }
    QVRoundedSpringButton* installLRButton() const { return m_installLR; }
    QVLoadingSpinnerView* progressPS() const { return m_progressPS; }
    QVLoadingSpinnerView* progressLR() const { return m_progressLR; }
    QVImageView* photoshopInstalledIcon() const { return m_psIcon; }
    QVImageView* lightroomInstalledIcon() const { return m_lrIcon; }
    QVLabel* photoshopPluginInstallStatus() const { return m_psStatus; }
    QVLabel* lightroomPluginInstallStatus() const { return m_lrStatus; }
    QVRoundedSpringButton* cancelButton() const { return m_cancel; }
    QVView* separator() const { return m_separator; }

    // The rows' static texts: host names and what each installs.
    static QString photoshopDetailText();
    static QString lightroomDetailText();

    void layout() override;

private:
    void layoutRow(double top, QVLabel* name, QVLabel* detail, QVLoadingSpinnerView* spinner, QVImageView* icon,
                   QVLabel* status, QVRoundedSpringButton* button);

    QPointer<QVLabel> m_title, m_psName, m_lrName, m_psDetail, m_lrDetail, m_psStatus, m_lrStatus;
    QPointer<QVRoundedSpringButton> m_installPS, m_installLR, m_cancel;
    QPointer<QVLoadingSpinnerView> m_progressPS, m_progressLR;
    QPointer<QVImageView> m_psIcon, m_lrIcon;
    QPointer<QVView> m_separator;
};
