/*
 * Shows a blurred, enlarged picture that follows the pointer. setImageURL checks a path, starts
 * the load and sets the picture on the main thread if that path is still wanted. moveContents
 * turns a pointer position into a shift, and applyTransform puts shift and scale into one matrix.
 */
#include "window/open/QVBlurredMovableImageView.h"

#include "core/QVApp.h"
#include "foundation/QVDispatchOnMainThread.h"
#include "library/validation/QVImageHelpers.h"

#include <QPointer>

#include <cmath>

namespace {
QVBlurredMovableImageView::Validator& defaultValidator()
{
    static QVBlurredMovableImageView::Validator v;
    return v;
}
QVBlurredMovableImageView::BlurLoader& defaultLoader()
{
    static QVBlurredMovableImageView::BlurLoader l;
    return l;
}
} // namespace

// Each view takes its copies in initialize(), so views already initialized keep their sources. An
// empty function selects the application's own.
void QVBlurredMovableImageView::setDefaultSources(Validator validator, BlurLoader loader)
{
    defaultValidator() = std::move(validator);
    defaultLoader() = std::move(loader);
}

void QVBlurredMovableImageView::initialize()
{
    QVImageView::initialize();
    m_imageScale = 1.5;
    m_validator = defaultValidator();
    m_loader = defaultLoader();
    if (!m_validator)
        m_validator = [](const QString& path) { return QVImageHelpers::validateImageAtPath(path); };
    if (!m_loader)
        m_loader = [](const QString& path, std::function<void(const QImage&)> completion) {
            QVApp::loadBlurredImageAtPath(path, [completion](const QString&, const QImage& image) { completion(image); });
        };
    // The image layer scales about its centre.
    imageLayer()->centerAnchorPoint();
    applyTransform();
}

QPointF QVBlurredMovableImageView::shiftForPoint(const QPointF& point, const QSizeF& size, double imageScale)
{
    // At scale 1.5 the factor is 1/3: in a view 450 wide, a pointer at x = 450 is 225 from the
    // centre and gives a shift of 75.
    const double k = (imageScale - 1.0) / 1.5;
    return QPointF(std::round((point.x() - size.width() / 2) * k), std::round((point.y() - size.height() / 2) * k));
}

void QVBlurredMovableImageView::applyTransform()
{
    // QMatrix4x4 applies the later call first, so the shift is scaled too: 75 becomes 112.5, just
    // what a picture enlarged from 450 to 675 overhangs on each side.
    QMatrix4x4 m;
    m.scale(float(m_imageScale), float(m_imageScale), 1.0f);
    m.translate(float(m_shift.x()), float(m_shift.y()), 0.0f);
    setTransform3D(m);
}

bool QVBlurredMovableImageView::setImageURL(const QString& path, std::function<void()> completion)
{
    if (!path.isEmpty() && path == m_imageURL) {
        m_shift = QPointF();
        applyTransform();
        if (completion)
            completion();
        return true;
    }
    if (path.isEmpty() || !m_validator || !m_validator(path)) {
        // Clearing the path also makes a load still under way fail its comparison, so its picture
        // cannot reappear.
        m_imageURL.clear();
        setImage(QImage());
        return false;
    }
    // Set before the load starts, because the completion compares against it.
    m_imageURL = path;
    QPointer<QVBlurredMovableImageView> weak(this);
    m_loader(path, [weak, path, completion](const QImage& image) {
        QVDispatchOnMainThread([weak, path, image, completion] {
            // A drag that moved on to another file must not get this one's picture.
            if (!weak || weak->m_imageURL != path)
                return;
            weak->setImage(image);
            if (completion)
                completion();
        });
    });
    return true;
}

void QVBlurredMovableImageView::moveContents(const QPointF& point)
{
    m_shift = shiftForPoint(point, bounds().size(), m_imageScale);
    applyTransform();
}

// A new picture starts centred; the next moveContents shifts it again.
void QVBlurredMovableImageView::updateContents(const QImage& image)
{
    QVImageView::updateContents(image);
    m_shift = QPointF();
    applyTransform();
}
