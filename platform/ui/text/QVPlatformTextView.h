#pragma once

#include "ui/view/QVLayerView.h"

class QGraphicsProxyWidget;
class QTextEdit;

// The platform's multi-line text view: a native QTextEdit inside the view
// through a QGraphicsProxyWidget, covering the bounds.
class QVPlatformTextView : public QVLayerView {
    Q_OBJECT
public:
    explicit QVPlatformTextView(QVLayerView* superview = nullptr);
    QString string() const;
    void setString(const QString& text);
    QTextEdit* textEdit() const { return m_edit; }
    bool mouseDownCanMoveWindow() const override { return false; }
    void layout() override;

private:
    QGraphicsProxyWidget* m_proxy = nullptr;
    QTextEdit* m_edit = nullptr;
};
