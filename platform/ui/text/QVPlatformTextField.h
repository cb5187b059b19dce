#pragma once

#include "ui/view/QVLayerView.h"

#include <QFont>
#include <QPointer>

#include <functional>
#include <optional>

class QGraphicsProxyWidget;
class QLineEdit;

// A placeholder with its attributes, uniform over the whole text.
struct QVAttributedPlaceholder {
    QString text;
    QColor foregroundColor; // invalid: the style's placeholder colour
    std::optional<QFont> font;
};

// The platform's single-line text field: a native QLineEdit inside the view
// through a QGraphicsProxyWidget, placed in the rectangle the cell answers.
class QVPlatformTextField : public QVLayerView {
    Q_OBJECT
public:
    explicit QVPlatformTextField(QVLayerView* superview = nullptr);

    QString stringValue() const;
    void setStringValue(const QString& value);
    QString placeholderString() const;
    void setPlaceholderString(const QString& text);
    // The attributed placeholder, when one was set.
    std::optional<QVAttributedPlaceholder> attributedPlaceholder() const { return m_placeholder; }
    virtual void setPlaceholderAttributedString(const QVAttributedPlaceholder& placeholder);

    QFont font() const;
    virtual void setFont(const QFont& font);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    bool isEditable() const;
    void setEditable(bool editable);
    QColor insertionPointColor() const { return m_insertionPointColor; }
    void setInsertionPointColor(const QColor& color) { m_insertionPointColor = color; }
    QVLayerView* nextKeyView() const { return m_nextKeyView; }
    void setNextKeyView(QVLayerView* view) { m_nextKeyView = view; }

    // Gives the field keyboard focus; answers whether it took it.
    virtual bool becomeFirstResponder();
    bool mouseDownCanMoveWindow() const override { return false; }

    // Where the editor sits inside the bounds; cells override it.
    virtual QRectF textRectForBounds(const QRectF& bounds) const { return bounds; }
    QLineEdit* lineEdit() const { return m_edit; }

    std::function<void(const QString&)> onTextChanged;
    std::function<void()> onEditingFinished;

    void layout() override;

private:
    void applyPalette();

    QGraphicsProxyWidget* m_proxy = nullptr;
    QLineEdit* m_edit = nullptr;
    std::optional<QVAttributedPlaceholder> m_placeholder;
    QColor m_textColor = Qt::black;
    QColor m_insertionPointColor;
    QPointer<QVLayerView> m_nextKeyView;
};
