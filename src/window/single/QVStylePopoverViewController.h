#pragma once

#include "ui/window/QVViewController.h"

#include <QFont>

class QVLabel;

// The content of a hover title: one line of upper-case text with kerning.
// Its size follows the text (contentSize). Main thread only.
class QVStylePopoverViewController : public QVViewController {
    Q_OBJECT
public:
    static constexpr double kKerning = 1.17;
    static constexpr double kHeight = 35;

    explicit QVStylePopoverViewController(QObject* parent = nullptr);

    QString titleString() const { return m_title; }
    // Stores it; the text is put in place on the next turn of the main loop.
    void setTitleString(const QString& title);
    void updateText();
    // 120 × 35 for no text; else the text's width clamped to 200..500, plus 20, × 35.
    QSizeF contentSize() const;
    static QSizeF contentSizeForTitle(const QString& title, const QFont& font);
    static QFont titleFont();

    void loadView() override;
    QVLabel* textField() const { return m_label; }

private:
    void updateSize();

    QString m_title;
    QVLabel* m_label = nullptr;
};
