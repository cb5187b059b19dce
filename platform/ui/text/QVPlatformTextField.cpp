/*
 * Wraps a native line edit in a proxy item so that it can live inside the view tree. Text, font
 * and editability are kept by the line edit itself, while the view keeps the colours and the
 * attributed placeholder and writes them into the edit's palette whenever one changes.
 */
#include "ui/text/QVPlatformTextField.h"

#include <QGraphicsProxyWidget>
#include <QLineEdit>

QVPlatformTextField::QVPlatformTextField(QVLayerView* superview) : QVLayerView(superview)
{
    // Created without a parent because a proxy can only embed a top-level widget; setWidget then
    // hands its ownership to the proxy.
    m_edit = new QLineEdit;
    m_edit->setFrame(false);
    m_edit->setAttribute(Qt::WA_TranslucentBackground);
    m_proxy = new QGraphicsProxyWidget(this);
    m_proxy->setWidget(m_edit);
    applyPalette();
    // textChanged also fires for text set by code, so setStringValue reaches this callback when
    // the text differs.
    QObject::connect(m_edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (onTextChanged)
            onTextChanged(text);
    });
    QObject::connect(m_edit, &QLineEdit::editingFinished, this, [this] {
        if (onEditingFinished)
            onEditingFinished();
    });
}

QString QVPlatformTextField::stringValue() const { return m_edit->text(); }
void QVPlatformTextField::setStringValue(const QString& value) { m_edit->setText(value); }
QString QVPlatformTextField::placeholderString() const { return m_edit->placeholderText(); }

void QVPlatformTextField::setPlaceholderString(const QString& text)
{
    m_placeholder.reset();
    m_edit->setPlaceholderText(text);
    applyPalette();
}

void QVPlatformTextField::setPlaceholderAttributedString(const QVAttributedPlaceholder& placeholder)
{
    m_placeholder = placeholder;
    m_edit->setPlaceholderText(placeholder.text);
    applyPalette();
}

QFont QVPlatformTextField::font() const { return m_edit->font(); }

void QVPlatformTextField::setFont(const QFont& font)
{
    m_edit->setFont(font);
    // A subclass may derive the editor's rectangle from the font, so the rectangle is asked for
    // again.
    setNeedsLayout(true);
}

void QVPlatformTextField::setTextColor(const QColor& color)
{
    m_textColor = color;
    applyPalette();
}

bool QVPlatformTextField::isEditable() const { return !m_edit->isReadOnly(); }
void QVPlatformTextField::setEditable(bool editable) { m_edit->setReadOnly(!editable); }

bool QVPlatformTextField::becomeFirstResponder()
{
    // Focus belongs to a scene, so a field not yet in one answers false.
    if (!m_proxy->scene())
        return false;
    // The proxy takes the scene's focus first, then the edit takes it within the proxy.
    m_proxy->setFocus(Qt::OtherFocusReason);
    m_edit->setFocus(Qt::OtherFocusReason);
    return true;
}

void QVPlatformTextField::layout()
{
    QVLayerView::layout();
    m_proxy->setGeometry(textRectForBounds(bounds()));
}

void QVPlatformTextField::applyPalette()
{
    // Starting from the edit's present palette keeps the roles not set here. The transparent base
    // and window colours let the layer's own background show through.
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Text, m_textColor);
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Window, Qt::transparent);
    if (m_placeholder && m_placeholder->foregroundColor.isValid())
        palette.setColor(QPalette::PlaceholderText, m_placeholder->foregroundColor);
    m_edit->setPalette(palette);
}
