/*
 * Draws one photo's preview in an aspect-fitted image view that is built on first use. Each
 * request records its path and hands the loader a callback; the result moves to the main thread
 * and is shown only while the screen lives and still wants that path.
 */
#include "window/quickpreview/QVQuickPreviewStandInScreen.h"

#include "foundation/QVDispatchOnMainThread.h"
#include "toolkit/images/QVImageView.h"

namespace {
// Fills its parent; the image keeps its aspect.
class FillingView : public QVView {
public:
    using QVView::QVView;
    void layout() override
    {
        QVView::layout();
        for (QVLayerView* child : subviews())
            child->setFrame(bounds());
    }
    // Children are fitted here as well as in layout(), so the image follows a new frame without
    // waiting for a layout pass.
    void setFrame(const QRectF& frame) override
    {
        QVView::setFrame(frame);
        for (QVLayerView* child : subviews())
            child->setFrame(bounds());
    }
};
} // namespace

QVQuickPreviewStandInScreen::QVQuickPreviewStandInScreen(PreviewLoader loader) : m_loader(std::move(loader)) {}

QVQuickPreviewStandInScreen::~QVQuickPreviewStandInScreen()
{
    // The view belongs to whoever embedded it, unless nobody did.
    if (m_view && !m_view->superview())
        delete m_view.data();
}

QVLayerView* QVQuickPreviewStandInScreen::view()
{
    if (!m_view) {
        m_view = QVMakeView<FillingView>();
        m_view->setBackgroundColor(QColor(20, 22, 25));
        m_imageView = QVMakeView<QVImageView>();
        m_imageView->setContentMode(QVImageView::ContentModeAspectFit);
        m_view->addSubview(m_imageView);
    }
    return m_view;
}

void QVQuickPreviewStandInScreen::showProcessedImageWithPath(const QString& path)
{
    view();
    m_path = path;
    if (!m_loader)
        return;
    // The callback holds a raw this, so this token is tested before m_path is read; it expires
    // with the screen.
    const std::weak_ptr<int> alive = m_alive;
    QPointer<QVImageView> imageView = m_imageView;
    m_loader(path, [alive, imageView, path, this](const QImage& image) {
        QVDispatchOnMainThread([alive, imageView, path, image, this] {
            if (alive.expired() || !imageView || m_path != path)
                return;
            imageView->setImage(image);
        });
    });
}

QImage QVQuickPreviewStandInScreen::shownImage() const
{
    // Null until view() has built the image view.
    return m_imageView ? m_imageView->image() : QImage();
}
