#pragma once

#include "toolkit/images/QVImageView.h"
#include "toolkit/text/QVLabel.h"
#include "toolkit/views/QVViewVariants.h"

#include <QPointer>

// A push button that is a view: a title label centred in it, an optional icon
// right against the title's leading side, and a target/action pair that
// subclasses send. Main thread only.
class QVTitledButton : public QVFrameChangingView {
    Q_OBJECT
public:
    using QVFrameChangingView::QVFrameChangingView;

    // "SF UI Display Heavy" 15 from the font factory.
    static QFont defaultFont();

    void addSubviews() override;
    void setupLayoutConstraints() override;

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QString fontName() const { return m_fontName; }
    // The named font at the label's current size.
    void setFontName(const QString& name);
    double fontSize() const { return m_fontSize; }
    // The label's current font at the new size.
    void setFontSize(double size);
    QColor fontColor() const { return m_fontColor; }
    void setFontColor(const QColor& color);
    double kerning() const { return m_kerning; }
    void setKerning(double kerning);
    // The icon at that size; its leading edge then stays 10 points inside the button.
    void setIconImage(const QImage& image, const QSizeF& size);

    QObject* target() const { return m_target; }
    void setTarget(QObject* target) { m_target = target; }
    // A slot or invokable method of the target, taking the button or nothing.
    QByteArray action() const { return m_action; }
    void setAction(const QByteArray& action) { m_action = action; }

    QVLabel* titleLabel();
    QVImageView* iconView();
    QVImageView* icon() { return iconView(); }
    QVLayoutConstraintRef iconWidth() const { return m_iconWidth; }
    QVLayoutConstraintRef iconHeight() const { return m_iconHeight; }
    QVLayoutConstraintRef leftPin() const { return m_leftPin; }

    QString description() const override;

private:
    QString m_title;
    QString m_fontName;
    double m_fontSize = 0;
    QColor m_fontColor;
    double m_kerning = 0;
    QPointer<QObject> m_target;
    QByteArray m_action;
    QVLabel* m_titleLabel = nullptr;
    QVImageView* m_iconView = nullptr;
    QVLayoutConstraintRef m_iconWidth, m_iconHeight, m_leftPin;
};
