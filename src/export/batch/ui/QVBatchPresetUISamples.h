#pragma once

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The pop-up of the export options window: a pill showing the selected
// item's title centred, with a small pair of arrows ("ears") at its right.
class QVSPopUpButton : public QComboBox {
    Q_OBJECT
public:
    explicit QVSPopUpButton(QWidget* parent = nullptr);
    void setItems(const QStringList& titles, const QList<qint64>& tags = {});
    // The position of the item tagged so; -1 when none is.
    int indexOfTag(qint64 tag) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A check box that can ignore clicks while looking exactly as it does when
// it takes them.
class QVDisabledButton : public QCheckBox {
    Q_OBJECT
public:
    explicit QVDisabledButton(const QString& title, QWidget* parent = nullptr);
    bool interactionEnabled() const { return m_interactionEnabled; }
    void setInteractionEnabled(bool enabled) { m_interactionEnabled = enabled; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The whole box and title take the click, as drawn.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    bool m_interactionEnabled = false;
};

// The controls of the export options window in its common look: control
// background RGB 59,59,59, white 12-point text, grey captions.
class QVBatchPresetUISamples {
public:
    static QColor controlBGColor();
    static QColor controlTextColor();
    static QColor labelColor();
    static QFont controlFont(double size = 12);

    static QVSPopUpButton* createPopupButton(QWidget* parent);
    static QVDisabledButton* createCheckboxWithTitle(const QString& title, bool interactionEnabled, QWidget* parent);
    static QLineEdit* createEditableField(QWidget* parent);
    static QLabel* createNonEditableField(QWidget* parent);
    static QLabel* createTitleLabelWithTitle(const QString& title, const QColor& textColor, QWidget* parent);
    // A pill button: the window's "Continue", "SAVE SETTINGS...", "BROWSE...", "DELETE".
    static QPushButton* roundedButtonWithTitle(const QString& title, const QColor& textColor, const QColor& bgColor,
                                               QWidget* parent, double fontSize = 12, int cornerRadius = 14);
    static QString localizedUpper(const QString& english);
};
