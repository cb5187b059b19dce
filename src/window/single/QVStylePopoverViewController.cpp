/*
 * Builds a one-line label inside a root view and sizes that root to the measured title. A new
 * title is stored at once, then a queued updateText() puts it in the label and resizes the root.
 * loadView() ends with the same step, so a title set before loading shows as well.
 */
#include "window/single/QVStylePopoverViewController.h"

#include "foundation/QVDispatchOnMainThread.h"
#include "toolkit/text/QVLabel.h"
#include "ui/layout/QVLayoutHelpers.h"
#include "ui/text/QVFontFactory.h"
#include "ui/text/QVLocalizationFontFactory.h"

#include <QFontMetricsF>
#include <QPointer>

#include <algorithm>
#include <cmath>

QVStylePopoverViewController::QVStylePopoverViewController(QObject* parent) : QVViewController(QString(), parent) {}

QFont QVStylePopoverViewController::titleFont()
{
    QFont font = QVLocalizationFontFactory::localizedFont(QStringLiteral("SF UI Display Bold"), 11)
                     .value_or(QVFontFactory::interRegular(11));
    // Set on the font itself, so the measuring in contentSizeForTitle() counts the spacing too.
    font.setLetterSpacing(QFont::AbsoluteSpacing, kKerning);
    return font;
}

QSizeF QVStylePopoverViewController::contentSizeForTitle(const QString& title, const QFont& font)
{
    if (title.isEmpty())
        return QSizeF(120, kHeight);
    const double width = QFontMetricsF(font).horizontalAdvance(title);
    // Text widths of 50, 230.4 and 620 give 220, 251 and 520.
    return QSizeF(std::clamp(std::ceil(width), 200.0, 500.0) + 20, kHeight);
}

QSizeF QVStylePopoverViewController::contentSize() const { return contentSizeForTitle(m_title, titleFont()); }

void QVStylePopoverViewController::loadView()
{
    auto* root = QVMakeView<QVView>();
    m_label = QVMakeView<QVLabel>();
    m_label->setTitleColor(Qt::black);
    m_label->setFont(titleFont());
    m_label->setBackgroundColor(Qt::transparent);
    QVEmbedInContainer(m_label, root);
    // Must come before updateText(), whose resize is skipped while no view is loaded.
    setView(root);
    updateText();
}

void QVStylePopoverViewController::setTitleString(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    QPointer<QVStylePopoverViewController> self(this);
    // The controller may be gone before the queued call runs, hence the weak pointer. Several
    // titles set in one turn all end with the latest m_title.
    QVDispatchAsyncMain([self] {
        if (self)
            self->updateText();
    });
}

void QVStylePopoverViewController::updateText()
{
    if (m_label)
        m_label->setTitle(m_title);
    updateSize();
}

void QVStylePopoverViewController::updateSize()
{
    if (isViewLoaded())
        view()->setFrameSize(contentSize());
}
