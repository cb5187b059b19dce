/*
 * Shows one photo's style choices as a strip and hands each choice to the styles manager, which
 * looks styles up by image path. The controller keeps the photo's path, the style last read back
 * from the manager and a small picture of the photo. setOriginalPath and setDefaultStyleIcon
 * change that state and then run updateUI, which asks for a missing picture and refreshes the
 * single control of the collapsed look. update builds the row of items anew from the catalogue,
 * while viewDidLayout places the views and picks the popover title. Every choice ends in close,
 * which lets the delegate collapse the strip.
 */
#include "window/styles/QVStylesViewController.h"

#include "core/QVApp.h"
#include "core/menus/QVMenuController.h"
#include "desktop/QVURLOpener.h"
#include "foundation/QVDispatchOnMainThread.h"
#include "foundation/QVNotificationCenter.h"
#include "library/styles/QVStylesManager.h"
#include "services/QVSLocalization.h"
#include "toolkit/images/QVButton.h"
#include "toolkit/images/QVImageNamed.h"
#include "toolkit/images/QVImageView.h"
#include "toolkit/views/QVViewVariants.h"
#include "ui/layout/QVLayoutHelpers.h"
#include "vexa/QVPreset.h"
#include "window/single/QVShowStylePopoverView.h"
#include "window/styles/QVStyleGradientMaskView.h"
#include "window/styles/QVStyleItem.h"

#include <QUrl>

namespace {

class ClickableImageView : public QVImageView {
public:
    using QVImageView::QVImageView;
    std::function<void()> onClick;
    // The press must be accepted, or Qt's scene would offer it to the items below and the release
    // would not come here.
    void mouseDown(QGraphicsSceneMouseEvent* e) override { e->accept(); }
    void mouseUp(QGraphicsSceneMouseEvent* e) override
    {
        e->accept();
        // A release outside the view cancels the click, so the user can press, change their mind
        // and drag away.
        if (onClick && bounds().contains(mapFromScene(e->scenePos())))
            onClick();
    }
    bool mouseDownCanMoveWindow() const override { return false; }
};

const QColor kBorder = QColor::fromRgbF(1, 1, 1, 0.2f);

} // namespace

QVStylesViewController::QVStylesViewController(QVStylesManager* styles, ThumbnailLoader thumbnails, URLOpener urls,
                                               QObject* parent)
    : QVViewController(QStringLiteral("QVStylesViewController"), parent), m_styles(styles),
      m_thumbnails(std::move(thumbnails)), m_urls(std::move(urls))
{
}

QVStylesViewController::~QVStylesViewController() = default;

QVStylesManager* QVStylesViewController::styles() const
{
    // The cast gives null when the application's manager is of another type, so callers check the
    // result before using it.
    return m_styles ? m_styles : dynamic_cast<QVStylesManager*>(QVApp::stylesManager());
}

QList<std::shared_ptr<QVPreset>> QVStylesViewController::catalogue() const
{
    QVStylesManager* s = styles();
    return s ? s->styles() : QList<std::shared_ptr<QVPreset>>();
}

// A null image means no manager, no style or no picture for it; updateUI then falls back to the
// no-style picture.
QImage QVStylesViewController::iconForStyle(const std::shared_ptr<QVPreset>& style) const
{
    QVStylesManager* s = styles();
    return (s && style) ? s->iconForStyle(style) : QImage();
}

void QVStylesViewController::loadView()
{
    m_root = QVMakeView<QVView>();
    m_root->setBackgroundColor(Qt::transparent);
    // The background is added first, so both containers are stacked above it.
    m_background = QVMakeView<QVRoundedView>();
    // Opaque: the split line and the photo lie under the open strip and must
    // not show through it.
    m_background->setBackgroundColor(QColor(20, 20, 22));
    m_background->setRoundsCornersToFitHeight(true);
    m_background->setMasksToBounds(true);
    m_background->setUserInteractionEnabled(false);
    m_root->addSubview(m_background);

    m_collectionContainer = QVMakeView<QVAutohideView>();
    m_collectionContainer->setBackgroundColor(Qt::transparent);
    m_root->addSubview(m_collectionContainer);
    // The handler is set through the subclass pointer because m_styleNone is a plain image view,
    // which has no onClick here.
    auto* none = QVMakeView<ClickableImageView>();
    none->onClick = [this] { onStyleNone(); };
    m_styleNone = none;
    m_row = QVMakeView<QVStyleGradientMaskView>();
    m_row->setBackgroundColor(Qt::transparent);
    m_addStyles = QVMakeButton<QVButton>();
    m_addStyles->setTitle(QStringLiteral("+"));
    m_addStyles->setFontSize(20);
    m_addStyles->setAction([this](QVAbstractButton*) { onAddStyles(); });
    m_collectionContainer->addSubview(m_styleNone);
    m_collectionContainer->addSubview(m_row);
    m_collectionContainer->addSubview(m_addStyles);
    m_stylesPopover = QVMakeView<QVShowStylePopoverView>();
    m_addPopover = QVMakeView<QVShowStylePopoverView>();
    m_collectionContainer->addSubview(m_stylesPopover);
    m_collectionContainer->addSubview(m_addPopover);

    m_selectedContainer = QVMakeView<QVAutohideView>();
    m_selectedContainer->setBackgroundColor(Qt::transparent);
    m_root->addSubview(m_selectedContainer);
    m_selectedStyleControl = QVMakeView<QVImageView>();
    m_selectedStyleControl->setUserInteractionEnabled(false);
    m_selectedContainer->addSubview(m_selectedStyleControl);
    setView(m_root);
}

void QVStylesViewController::viewDidLoad()
{
    // The two looks overlap between 45 and 50 points, so no width shows neither.
    m_collectionContainer->setFrameHideValidation([](const QRectF& f) { return f.width() < 45; });
    // True hides the container. The icon is refreshed at each frame check, so it is current by the
    // time the strip has shrunk enough to show it.
    m_selectedContainer->setFrameHideValidation([this](const QRectF& f) {
        updateUI();
        return f.width() > 50;
    });
    // A thumbnail already in the cache arrives before the view loads.
    m_styleNone->setImage(m_defaultStyleIcon.isNull() ? QVImageNamed(QStringLiteral("icon")) : m_defaultStyleIcon);
    m_styleNone->setContentMode(QVImageView::ContentModeAspectFill);
    for (QVImageView* round : {m_styleNone, m_selectedStyleControl}) {
        round->setRoundsCornersToFitHeight(true);
        round->setMasksToBounds(true);
    }
    m_styleNone->setBorderColor(kBorder);
    m_styleNone->setBorderWidth(1);
    m_selectedStyleControl->setBorderColor(Qt::white);
    m_selectedStyleControl->setBorderWidth(3);
    // Each ring copies colour and width from its image view, so the borders have to be set before
    // this loop.
    for (QVImageView* v : {m_styleNone, m_selectedStyleControl}) {
        QVView* ring = QVAddRing(v);
        ring->setBorderColor(v->borderColor());
        ring->setBorderWidth(v->borderWidth());
    }
    m_addStyles->setMasksToBounds(true);
    // Half of 36 is a radius of 18, which turns the square button into a circle.
    m_addStyles->setLayerCornerRadius(kItemSize / 2);
    m_addStyles->setBorderWidth(2);
    m_addStyles->setBorderColor(kBorder);
    m_addPopover->setTitleString(QVSLocalization::localizedStringForKey(QStringLiteral("GET NEW STYLE")));
    m_stylesPopover->setTitleString(QVSLocalization::localizedStringForKey(QStringLiteral("STYLE: %@"))
                                        .replace(QStringLiteral("%@"),
                                                 QVSLocalization::localizedStringForKey(QStringLiteral("ORIGINAL"))));
    // The setter returns at once for an unchanged value. Clearing the flag first makes the call
    // below go through even if the owner had enabled the strip before the view loaded. An earlier
    // false is replaced as well, so disabling has to come after loading.
    m_userInteractionEnabled = false;
    setUserInteractionEnabled(true);
    // Packages unpack on a worker after start: styles join the row as they come.
    if (QVStylesManager* s = styles())
        m_catalogueObserver = s->center().addObserver(QVStylesManager::kStylesDidUpdateNotification, {}, this,
                                                      [this](const QVNotification&) { update(); });
    update();
    updateUI();
}

void QVStylesViewController::viewDidLayout()
{
    const QRectF b = m_root->bounds();
    const double y = (b.height() - kItemSize) / 2;
    m_background->setFrame(b);
    m_collectionContainer->setFrame(b);
    m_selectedContainer->setFrame(b);
    // In a strip of 300 by 44 points y is 4, the no-style control covers 4 to 40, the row 44 to
    // 256 and the add button 260 to 296. Below 88 points the row's width would turn negative, so
    // it is held at 0.
    m_styleNone->setFrame(QRectF(4, y, kItemSize, kItemSize));
    m_stylesPopover->setFrame(m_styleNone->frame());
    m_addStyles->setFrame(QRectF(b.width() - 4 - kItemSize, y, kItemSize, kItemSize));
    m_addPopover->setFrame(m_addStyles->frame());
    m_row->setFrame(QRectF(kItemSize + 8, 0, std::max(0.0, b.width() - 2 * (kItemSize + 8)), b.height()));
    m_selectedStyleControl->setFrame(QRectF((b.width() - kItemSize) / 2, y, kItemSize, kItemSize));
    layoutRow();
    QVStylesManager* s = styles();
    // The style is read from the manager at each layout, so the title follows the stored choice
    // and not m_selectedStyle.
    const std::shared_ptr<QVPreset> style = s && !m_originalPath.isEmpty() ? s->styleForImagePath(m_originalPath) : nullptr;
    m_stylesPopover->setTitleString(stylesPopoverTitle(b.width(), style ? style->name() : QString()));
}

QString QVStylesViewController::stylesPopoverTitle(double width, const QString& styleName)
{
    // At 36 points with a style named Noir the English title is "STYLE: NOIR", and without a name
    // it is the general one. Exactly 50 points already counts as wide. The negated test also sends
    // a NaN width into the narrow branch.
    if (!(width >= 50)) {
        if (!styleName.isEmpty())
            return QVSLocalization::localizedStringForKey(QStringLiteral("STYLE: %@"))
                .replace(QStringLiteral("%@"), styleName)
                .toUpper();
        return QVSLocalization::localizedStringForKey(QStringLiteral("STYLES"));
    }
    return QVSLocalization::localizedStringForKey(QStringLiteral("NO STYLE"));
}

void QVStylesViewController::layoutRow()
{
    const double y = (m_row->bounds().height() - kItemSize) / 2;
    // Positions are relative to the row: items start at 8, 52, 96 and so on, one step being 36
    // plus 8.
    for (qsizetype i = 0; i < m_items.size(); ++i)
        m_items[i]->setFrame(QRectF(kItemSpacing + double(i) * (kItemSize + kItemSpacing), y, kItemSize, kItemSize));
}

void QVStylesViewController::setOriginalPath(const QString& path)
{
    if (path == m_originalPath)
        return;
    // The path is stored before updateUI runs, because the request there and the check on its
    // answer both compare against it.
    m_originalPath = path;
    QVStylesManager* s = styles();
    m_selectedStyle = s ? s->styleForImagePath(path) : nullptr;
    // The old picture belongs to the previous photo. A null one shows the placeholder and makes
    // updateUI ask for the new photo's.
    m_defaultStyleIcon = QImage();
    if (m_styleNone)
        m_styleNone->setImage(QVImageNamed(QStringLiteral("icon")));
    m_selectedIconShown = false;
    updateUI();
    update();
}

void QVStylesViewController::setDefaultStyleIcon(const QImage& image)
{
    // Equal cache keys mean the same image data, so nothing needs redrawing. A null image passes
    // this test and brings the placeholder back.
    if (image.cacheKey() == m_defaultStyleIcon.cacheKey() && !image.isNull())
        return;
    m_defaultStyleIcon = image;
    if (m_styleNone)
        m_styleNone->setImage(image.isNull() ? QVImageNamed(QStringLiteral("icon")) : image);
    // A chosen style without an icon shows the photo's picture under an unchanged uuid, so only
    // this flag gets the new picture onto the collapsed control.
    m_selectedIconShown = false;
    updateUI();
}

void QVStylesViewController::update()
{
    if (!isViewLoaded())
        return;
    // The old items are deleted and the list emptied before new ones are made; pointers taken from
    // items() earlier are invalid after this call.
    for (QVStyleItem* item : m_items)
        delete item;
    m_items.clear();
    QVStylesManager* s = styles();
    const std::shared_ptr<QVPreset> current = s && !m_originalPath.isEmpty() ? s->styleForImagePath(m_originalPath) : nullptr;
    const auto all = catalogue();
    for (qsizetype i = 0; i < all.size(); ++i) {
        auto* item = QVMakeView<QVStyleItem>();
        item->setUserInteractionEnabled(m_userInteractionEnabled);
        // Styles are matched by uuid, so the ring does not depend on the manager returning the
        // same object twice.
        item->setSelected(current && all[i]->uuid() == current->uuid());
        item->setStyle(all[i], [this](const std::shared_ptr<QVPreset>& st) { return iconForStyle(st); });
        // The item remembers only its index, which is looked up in the catalogue at click time.
        // The row must therefore be rebuilt whenever the catalogue's order or length changes.
        item->setOnClick([this, i](QVStyleItem*) { chooseStyleAtIndex(i); });
        m_row->addSubview(item);
        m_items << item;
    }
    layoutRow();
}

void QVStylesViewController::setUserInteractionEnabled(bool enabled)
{
    if (enabled == m_userInteractionEnabled)
        return;
    m_userInteractionEnabled = enabled;
    // Before loading only the flag is kept, since the views do not exist yet.
    if (isViewLoaded()) {
        for (QVView* v : std::initializer_list<QVView*>{m_root, m_styleNone, m_selectedStyleControl, m_selectedContainer,
                                                        m_collectionContainer, m_stylesPopover, m_addPopover,
                                                        m_background})
            v->setUserInteractionEnabled(enabled);
        m_addStyles->setEnabled(enabled);
        for (QVStyleItem* item : m_items)
            item->setUserInteractionEnabled(enabled);
    }
    updateUI();
}

void QVStylesViewController::updateUI()
{
    // The photo's own picture is asked for once per photo, not at every layout until it comes.
    if (m_defaultStyleIcon.isNull() && !m_originalPath.isEmpty() && m_thumbnailRequestedFor != m_originalPath) {
        // Noted before the loader is called, so further updateUI calls do not ask again while it
        // works. A load that fails is not repeated until the path changes. Going from photo A to B
        // and back to A makes three requests.
        m_thumbnailRequestedFor = m_originalPath;
        ++m_thumbnailRequests;
        QPointer<QVStylesViewController> self(this);
        const QString path = m_originalPath;
        auto done = [self, path](const QImage& image) {
            // The loader may answer on any thread and after the controller is gone. On the main
            // thread the answer is used only if the controller still exists and still shows the
            // same photo, so a late picture cannot land on the wrong one.
            QVDispatchOnMainThread([self, path, image] {
                if (self && self->m_originalPath == path && !image.isNull())
                    self->setDefaultStyleIcon(image);
            });
        };
        if (m_thumbnails)
            m_thumbnails(path, done);
        else
            QVApp::loadImageAtPath(path, 0, [done](const QString&, const QImage& image) { done(image); });
    }
    const QString uuid = m_selectedStyle ? m_selectedStyle->uuid() : QString();
    // With no style chosen the uuid is empty and the picture is set every time, because it mirrors
    // the no-style control. Before loading the block is skipped and the flag stays false.
    if ((!m_selectedIconShown || uuid != m_selectedIconUUID || uuid.isEmpty()) && m_selectedStyleControl) {
        const QImage icon = iconForStyle(m_selectedStyle);
        m_selectedStyleControl->setImage(icon.isNull() ? m_styleNone->image() : icon);
        m_selectedIconUUID = uuid;
        m_selectedIconShown = true;
    }
}

void QVStylesViewController::chooseStyleAtIndex(qsizetype index)
{
    const auto all = catalogue();
    QVStylesManager* s = styles();
    // The catalogue may have shrunk since the row was built, so the index is checked again.
    if (!s || index < 0 || index >= all.size())
        return;
    s->selectStyleWithUUID(all[index]->uuid(), m_originalPath);
    // The style is read back after storing, so the collapsed control shows what the manager really
    // holds for this photo.
    m_selectedStyle = s->styleForImagePath(m_originalPath);
    updateUI();
    close();
}

void QVStylesViewController::onStyleNone()
{
    if (QVStylesManager* s = styles())
        s->turnOffStyleForImagePath(m_originalPath);
    // Cleared before updateUI, which then finds no icon and shows the photo's own picture.
    m_selectedStyle = nullptr;
    updateUI();
    close();
}

QUrl QVStylesViewController::getNewStylesURL(const QString& webHost)
{
    // An empty address tells onAddStyles to open nothing; a host that QUrl rejects gives the same
    // result.
    if (webHost.isEmpty())
        return QUrl();
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(webHost);
    url.setPath(kGetNewStylePath);
    return url.isValid() ? url : QUrl();
}

void QVStylesViewController::onAddStyles()
{
    // The strip closes first, so it also collapses when there is no page to open.
    close();
    const QUrl url = getNewStylesURL(QVMenuController::webHost());
    if (url.isEmpty())
        return;
    if (m_urls)
        m_urls(url);
    else
        QVURLOpener::openURL(url);
}

void QVStylesViewController::close()
{
    // Nothing happens without a delegate or when it declares that it does not answer this call.
    if (QVStylesViewControllerDelegate* d = m_delegate.get(); d && d->respondsToCloseStylesViewController())
        d->closeStylesViewController(this);
}
