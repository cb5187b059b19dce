/*
 * Builds the open screen in code and keeps it in step with a drag. makeFromInterface creates the
 * children and then wakes this view and the spring view, while layout places the children from the
 * bounds. The blur URL drives the look: a non-empty one pops the drop area up, loads the picture
 * and dims the Open button, and an empty one pops it back and restores the button. Drag locations
 * come in window coordinates and are converted for the spring view. Children are held in
 * QPointers, which turn null if a child is destroyed.
 */
#include "window/open/QVOpenView.h"

#include "foundation/QVNotificationCenter.h"
#include "services/QVRunNoAnimationBlock.h"
#include "services/QVSLocalization.h"
#include "toolkit/buttons/QVSpringButton.h"
#include "toolkit/images/QVButton.h"
#include "toolkit/images/QVImageNamed.h"
#include "toolkit/images/QVImageView.h"
#include "toolkit/text/QVLabel.h"
#include "toolkit/theme/QVUIStyle.h"
#include "toolkit/views/QVViewExtensions.h"
#include "ui/layout/QVLayoutHelpers.h"
#include "window/QVWindowScreens.h"
#include "window/open/QVOpenSpringView.h"

#include <QFont>

namespace {

// Where the interface places things, for a content of 452 x 440.
// The drop area is the whole screen; its title bar is the window's top strip.
constexpr double kSpringInset = 0;
constexpr double kOpenButtonWidth = 150;
constexpr double kOpenButtonHeight = 44;

QVLabel* makeLabel(const QString& title, const QString& fontName, double size, const QColor& color)
{
    auto* label = QVMakeView<QVLabel>();
    label->setFontName(fontName);
    label->setFontSize(size);
    label->setTitleColor(color);
    label->setTitle(title);
    label->setAlignment(QVLabel::AlignmentCenter);
    return label;
}

QString loc(const char* key) { return QVSLocalization::localizedStringForKey(QString::fromLatin1(key)); }

} // namespace

QVOpenView* QVOpenView::makeFromInterface()
{
    auto* view = QVMakeView<QVOpenView>(QRectF(0, 0, 452, 440));
    view->m_backdropView = QVMakeView<QVView>();
    view->m_backdropView->setBackgroundColor(QColor(24, 24, 24));
    view->addSubview(view->m_backdropView);

    view->m_springView = QVMakeView<QVOpenSpringView>();
    view->addSubview(view->m_springView);
    auto* titleBarContainer = new QVLayerView(view->m_springView);
    view->m_titleBarContainer = titleBarContainer;
    // Set before the spring view wakes, because its awakeFromNib looks for this slot to put the
    // background and the blurred picture under.
    view->m_springView->setTitleBarView(titleBarContainer);

    view->m_controlsContainer = QVMakeView<QVView>();
    view->addSubview(view->m_controlsContainer);
    view->m_imageView = QVMakeView<QVImageView>();
    view->m_imageView->setContentMode(QVImageView::ContentModeAspectFit);
    view->m_controlsContainer->addSubview(view->m_imageView);
    view->m_dragPhotoLabel = makeLabel(loc("Drag photos here"), QStringLiteral("SF UI Display Heavy"), 17, Qt::white);
    view->m_controlsContainer->addSubview(view->m_dragPhotoLabel);
    view->m_orLabel = makeLabel(loc("or"), QStringLiteral("SF UI Display Medium"), 12, QColor(145, 145, 145));
    view->m_controlsContainer->addSubview(view->m_orLabel);
    view->m_imageFormatsLabel = makeLabel(QStringLiteral("JPEG, TIFF, PNG, RAW"), QStringLiteral("SF UI Display Medium"),
                                          11, QColor(145, 145, 145));
    view->m_controlsContainer->addSubview(view->m_imageFormatsLabel);
    view->m_openSampleButton = QVMakeButton<QVButton>();
    view->m_controlsContainer->addSubview(view->m_openSampleButton);

    QFont buttonFont(QStringLiteral("SF UI Display Heavy"));
    buttonFont.setPointSizeF(15);
    view->m_openButton = QVRoundedSpringButton::roundedSpringButtonWithTitle(
        loc("Open"), buttonFont, Qt::white, QVUIStyle::themeColor(), nullptr, QByteArray());
    view->m_openButton->setTranslatesAutoresizingMaskIntoConstraints(true);
    // Added after the controls container, whose frame spans the button's place, so that the button
    // lies on top of it.
    view->addSubview(view->m_openButton);

    // Both wake calls need their outlets in place: this one retitles the buttons and the formats
    // label, the next one builds the spring view's layers.
    view->awakeFromNib();
    view->m_springView->awakeFromNib();
    return view;
}

void QVOpenView::awakeFromNib()
{
    QVFrameChangingView::awakeFromNib();
    if (m_openButton) {
        m_openButton->setTitle(loc("Open").toUpper());
        QVAddDefaultShadow(m_openButton);
    }
    if (m_openSampleButton) {
        m_openSampleButton->setTitle(loc("Open sample image").toUpper());
        m_openSampleButton->setFontName(QStringLiteral("SF Pro Display Bold"));
        m_openSampleButton->setFontSize(12);
        m_openSampleButton->setFontColor(QColor::fromRgbF(0.5686274766921997, 0.5686274766921997,
                                                          0.5686274766921997, 1.0));
        // The button keeps this action, so it holds the view weakly and a click after the view is
        // gone does nothing.
        QPointer<QVOpenView> weak(this);
        m_openSampleButton->setAction([weak](QVAbstractButton*) {
            if (weak)
                weak->sampleImageDidClick();
        });
    }
    if (m_imageFormatsLabel)
        m_imageFormatsLabel->setTitle(QStringLiteral("(%1)").arg(m_imageFormatsLabel->title()));
}

void QVOpenView::setOpenButtonTarget(QObject* target, const QByteArray& action)
{
    if (m_openButton) {
        m_openButton->setTarget(target);
        m_openButton->setAction(action);
    }
}

void QVOpenView::setTitleBarView(QVLayerView* view)
{
    if (view == m_titleBarView)
        return;
    // The old bar is only detached here; deleting it is left to the caller, as insertTitleBarView
    // does with deleteLater.
    if (m_titleBarView)
        m_titleBarView->removeFromSuperview();
    m_titleBarView = view;
    if (view && m_titleBarContainer)
        QVEmbedInContainer(view, m_titleBarContainer);
}

void QVOpenView::setBlurImageURL(const QString& url) { setBlurImageURL(url, {}); }

void QVOpenView::setBlurImageURL(const QString& url, std::function<void()> completion)
{
    // To load the same file again, pass an empty URL in between or call animateBlurImage, which
    // skips this comparison.
    if (url == m_blurImageURL)
        return;
    m_blurImageURL = url;
    animateBlurImageWithImageSetCompletion(std::move(completion));
}

void QVOpenView::animateBlurImage() { animateBlurImageWithImageSetCompletion({}); }

// Chooses the look from m_blurImageURL, so the member has to be set before the call. With a
// picture, the completion runs when the fade reports its end, whether or not the fade finished.
void QVOpenView::animateBlurImageWithImageSetCompletion(std::function<void()> completion)
{
    if (!m_springView)
        return;
    if (!m_blurImageURL.isEmpty()) {
        m_springView->setImageURL(m_blurImageURL, [completion](bool) {
            if (completion)
                completion();
        });
        m_springView->popUp();
        // Hover and opacity change as a pair, off at 0.3 here and on at 1.0 in the other branch,
        // so the two branches have to stay in step.
        if (m_openButton)
            m_openButton->setHoverEnabled(false);
        fadeOpenButton(0.3);
    } else {
        m_springView->popOut();
        if (m_openButton)
            m_openButton->setHoverEnabled(true);
        fadeOpenButton(1.0);
    }
}

void QVOpenView::fadeOpenButton(double alpha)
{
    if (!m_openButton)
        return;
    QPointer<QVRoundedSpringButton> button(m_openButton);
    QVAnimationContext::runAnimationGroup(0.25, QVTimingFunction::defaultTiming(),
                                          [button, alpha] { button->animateLayerValue(QStringLiteral("opacity"), alpha); },
                                          {});
}

void QVOpenView::setDragLocation(const QPointF& point)
{
    // A repeated location is dropped, so a pointer at rest moves nothing. The stored point starts
    // at (0, 0), which counts as a repeat too.
    if (point == m_dragLocation)
        return;
    m_dragLocation = point;
    // The point is turned into this view's coordinates and then made relative to the drop area, as
    // moveContents expects. With this view at the scene's origin and an inset of 0 it passes
    // through unchanged.
    if (m_springView)
        m_springView->moveContents(mapFromScene(point) - m_springView->frame().topLeft());
}

void QVOpenView::sampleImageDidClick() { QVNotificationCenter::defaultCenter().post(kQVOpenSampleImageClicked); }

void QVOpenView::layout()
{
    QVFrameChangingView::layout();
    const QRectF b = bounds();
    QVRunNoAnimationBlock([&] {
        if (m_backdropView)
            m_backdropView->setFrame(b);
        if (m_springView)
            m_springView->setFrame(b.adjusted(kSpringInset, kSpringInset, -kSpringInset, -kSpringInset));
        // The slot is a child of the spring view, so it starts at (0, 0); it takes the width just
        // set above, which is why the spring view's frame comes first.
        if (m_titleBarContainer && m_springView)
            m_titleBarContainer->setFrame(QRectF(0, 0, m_springView->frame().width(), kTitleBarHeight));
        // The controls sit centred on the view, the Open button in their gap.
        const double top = b.center().y() - 120;
        // For a height of 440 the centre is 220 and top is 100, so the controls reach from 100 to
        // 350.
        if (m_controlsContainer)
            m_controlsContainer->setFrame(QRectF(0, top, b.width(), 250));
        const double w = b.width();
        if (m_imageView)
            m_imageView->setFrame(QRectF(w / 2 - 32, 0, 64, 64));
        if (m_dragPhotoLabel)
            m_dragPhotoLabel->setFrame(QRectF(0, 78, w, 24));
        if (m_orLabel)
            m_orLabel->setFrame(QRectF(0, 104, w, 18));
        // The button is not a child of the controls container, so top is added. With top at 100 it
        // spans 228 to 272, which is 128 to 172 inside the container: between the "or" label,
        // ending at 122, and the formats label, starting at 184.
        if (m_openButton)
            m_openButton->setFrame(QRectF(w / 2 - kOpenButtonWidth / 2, top + 128, kOpenButtonWidth, kOpenButtonHeight));
        if (m_imageFormatsLabel)
            m_imageFormatsLabel->setFrame(QRectF(0, 184, w, 18));
        if (m_openSampleButton)
            m_openSampleButton->setFrame(QRectF(w / 2 - 100, 212, 200, 24));
    });
    if (m_dragPhotoLabel)
        m_dragPhotoLabel->updateAttributedString();
}

void QVOpenView::onViewFrameChanged()
{
    // The logo is fetched on a frame change only while there is no image, so one set earlier is
    // kept.
    if (m_imageView && m_imageView->image().isNull())
        m_imageView->setImage(QVImageNamed(QStringLiteral("logo")));
    QVFrameChangingView::onViewFrameChanged();
}
