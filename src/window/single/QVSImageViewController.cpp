/*
 * Fills both sides of a split compare with image views that are made on first use, and styles the
 * split line and the two labels. An original given to the constructor waits in m_pendingOriginal
 * until initialize() has run the base set-up and attached the views. After that the main image
 * view holds it.
 */
#include "window/single/QVSImageViewController.h"

#include "services/QVSLocalization.h"
#include "toolkit/images/QVImageView.h"
#include "toolkit/text/QVLabel.h"
#include "window/single/QVSSplitLineView.h"

QVSImageViewController::QVSImageViewController(const QImage& originalImage, QObject* parent)
    : QVSCompareViewController(parent), m_pendingOriginal(originalImage)
{
    setCompareMode(1);
    setDefaultSplitFactor(defaultSplitFactorForDirection(isRightToLeft()));
}

void QVSImageViewController::initialize()
{
    // The base puts the factors back to 0.5; ours is kept across it.
    const double factor = defaultSplitFactor();
    QVSCompareViewController::initialize();
    setDefaultSplitFactor(factor);
    setMainView(mainImageView());
    setCompareView(compareImageView());
    // A null pending image is not passed on, so an original already set through setOriginalImage()
    // is kept.
    if (!m_pendingOriginal.isNull())
        setOriginalImage(m_pendingOriginal);
    m_pendingOriginal = QImage();
}

QVSSplitLineView* QVSImageViewController::createSplitLineView()
{
    QVSSplitLineView* line = QVSCompareViewController::createSplitLineView();
    // An invalid colour makes the line view skip its border fill, and the zero width lets the line
    // colour cover the whole bar.
    line->setBorderColor(QColor());
    line->setBorderWidth(0);
    return line;
}

QVLayerView* QVSImageViewController::createLeftLabelView()
{
    return createLabelWithTitle(QStringLiteral("Before"), QVUIStyle::beforeLabelStyle());
}

QVLayerView* QVSImageViewController::createRightLabelView()
{
    return createLabelWithTitle(QStringLiteral("After"), QVUIStyle::afterLabelStyle());
}

QVLabel* QVSImageViewController::createLabelWithTitle(const QString& title, const QVCurtainLabelStyle& style)
{
    auto* label = QVMakeView<QVLabel>(QRectF());
    // The title is the lookup key, so upper-casing has to come after the lookup.
    label->setTitle(QVSLocalization::localizedStringForKey(title).toUpper());
    label->setTitleColor(style.titleColor);
    label->setBackgroundColor(style.bgColor);
    label->setFontName(QStringLiteral("SF UI Display Black"));
    label->setFontSize(13);
    label->setSpacing(3.71);
    return label;
}

QVImageView* QVSImageViewController::mainImageView()
{
    if (!m_mainImageView) {
        m_mainImageView = QVMakeView<QVImageView>();
        m_mainImageView->setContentMode(QVImageView::ContentModeAspectFit);
    }
    return m_mainImageView;
}

QVImageView* QVSImageViewController::compareImageView()
{
    if (!m_compareImageView) {
        m_compareImageView = QVMakeView<QVImageView>();
        m_compareImageView->setContentMode(QVImageView::ContentModeAspectFit);
    }
    return m_compareImageView;
}

QImage QVSImageViewController::originalImage() const
{
    // Tests the member instead of calling mainImageView(), so that reading the image does not
    // create the view.
    return m_mainImageView ? m_mainImageView->image() : m_pendingOriginal;
}

void QVSImageViewController::setOriginalImage(const QImage& image) { mainImageView()->setImage(image); }

void QVSImageViewController::updateCompareImage(const QImage& image) { compareImageView()->setImage(image); }
