/*
 * Embeds a frameless native text edit in the view through a proxy item that owns it, and stretches
 * it over the bounds on each layout; text is exchanged as plain text.
 */
#include "ui/text/QVPlatformTextView.h"

#include <QGraphicsProxyWidget>
#include <QTextEdit>

QVPlatformTextView::QVPlatformTextView(QVLayerView* superview) : QVLayerView(superview)
{
    m_edit = new QTextEdit;
    m_edit->setFrameShape(QFrame::NoFrame);
    m_edit->setAttribute(Qt::WA_TranslucentBackground);
    m_proxy = new QGraphicsProxyWidget(this);
    m_proxy->setWidget(m_edit);
}

QString QVPlatformTextView::string() const { return m_edit->toPlainText(); }
void QVPlatformTextView::setString(const QString& text) { m_edit->setPlainText(text); }

void QVPlatformTextView::layout()
{
    QVLayerView::layout();
    m_proxy->setGeometry(bounds());
}
