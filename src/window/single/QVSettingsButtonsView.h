#pragma once

#include "toolkit/images/QVButton.h"
#include "toolkit/views/QVView.h"
#include "foundation/QVObserverToken.h"

class QVShowStylePopoverView;

// A switch of the enhancement row: its image shows bright on a theme-coloured
// disc while pushed, dimmed while not.
class QVSwitchButton : public QVButton {
    Q_OBJECT
public:
    using QVButton::QVButton;
    bool pushed() const { return m_pushed; }
    void setPushed(bool pushed);

protected:
    void drawContents(QPainter* painter) override;

private:
    bool m_pushed = false;
};

// The row of enhancement switches inside the open boost pill: automatic lens
// correction (RAW photos only), face enhancement, and eye enlargement (only
// while face enhancement is on); none while the batch settings window holds
// the other windows. A click flips the setting and posts
// "QVAppMenuSettingsDidChange"; every row refreshes on that notice.
// Each switch is 42 points wide when it applies, 0 when not.
// Main thread only.
class QVSettingsButtonsView : public QVView {
    Q_OBJECT
public:
    static constexpr double kButtonWidth = 42;
    static inline const QString kSettingsDidChange = QStringLiteral("QVAppMenuSettingsDidChange");

    using QVView::QVView;
    ~QVSettingsButtonsView() override;

    // Builds the row (the interface file's part), then the set-up of awakeFromNib.
    void initialize() override;
    void setupLayoutConstraints() override;

    bool isRaw() const { return m_isRaw; }
    // No refresh of its own: the next validate() uses it.
    void setIsRaw(bool raw) { m_isRaw = raw; }

    bool isLensEnable() const;
    bool isFaceEnable() const;
    bool isEyesEnable() const;
    // 42 × the number of available switches.
    double buttonsWidth() const;

    void onButton(QVAbstractButton* sender);
    void validate();
    void validateButtons();
    void validatePopover();
    void validateSeparators();
    void onAppPresetSettingsChanged() { validate(); }
    static QColor separatorColorForOffButton(bool bothOn);

    void setUserInteractionEnabled(bool enabled) override;
    void setHidden(bool hidden) override;

    QVSwitchButton* lenseButton() const { return m_lense; }
    QVSwitchButton* faceButton() const { return m_face; }
    QVSwitchButton* eyesButton() const { return m_eyes; }
    QVView* lenseSeparator() const { return m_lenseSeparator; }
    QVView* faceSeparator() const { return m_faceSeparator; }
    QVView* eyesSeparator() const { return m_eyesSeparator; }
    QVShowStylePopoverView* lensePopover() const { return m_lensePopover; }
    QVShowStylePopoverView* facePopover() const { return m_facePopover; }
    QVShowStylePopoverView* eyesPopover() const { return m_eyesPopover; }
    QVLayoutConstraintRef fullWidthConstraint() const { return m_fullWidthC; }

private:
    QVSwitchButton* makeButton(const QString& imageName);
    void placeSeparator(QVView* separator, QVLayerView* after);

    QVSwitchButton *m_lense = nullptr, *m_face = nullptr, *m_eyes = nullptr;
    QVView *m_lenseSeparator = nullptr, *m_faceSeparator = nullptr, *m_eyesSeparator = nullptr;
    QVShowStylePopoverView *m_lensePopover = nullptr, *m_facePopover = nullptr, *m_eyesPopover = nullptr;
    QVLayoutConstraintRef m_lensWidthC, m_faceWidthC, m_eyesWidthC, m_fullWidthC;
    // The lens separator sits after the lens switch, or after the face switch when there is no lens switch.
    QVLayoutConstraintRef m_lensSeparatorAtLens, m_lensSeparatorAtFace;
    bool m_isRaw = false;
    bool m_built = false;
    QVObserverToken m_token;
};
