// The styles strip over the bundle's own styles: choosing and toggling,
// titles, collapsed looks, the photo's picture and the items' rings.
#include "../../../src/library/styles/BundleStylesManager.h"
#include "../../toolkit/ToolkitTestSupport.h"
#include "core/menus/QVMenuController.h"
#include "foundation/QVDispatchQueue.h"
#include "foundation/QVNotificationCenter.h"
#include "toolkit/images/QVButton.h"
#include "toolkit/images/QVImageNamed.h"
#include "toolkit/images/QVImageView.h"
#include "toolkit/views/QVViewVariants.h"
#include "vexa/QVPreset.h"
#include "window/single/QVShowStylePopoverView.h"
#include "window/styles/QVStyleItem.h"
#include "window/styles/QVStylesViewController.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QUrl>

#include <future>

#include <gtest/gtest.h>

namespace {

// Counts the close requests, so a test can tell that each choice closed the strip exactly once.
class ClosingDelegate : public QVStylesViewControllerDelegate {
public:
    int closes = 0;
    void closeStylesViewController(QVStylesViewController*) override { ++closes; }
};

class StylesStripTest : public ::testing::Test {
protected:
    // The thumbnail loader only records the path and keeps the completion, so the strip stays
    // without the photo's picture until a test calls pending. The view gets its frame and a layout
    // here so that the row has its items before the first check, and 420 is wide enough for the
    // open look.
    void SetUp() override
    {
        styles = std::make_unique<QVStylesManager>(bundleStylesConfiguration(center));
        token = center.addObserver(QVStylesManager::kStyleDidChangeNotification, QVariant(),
                                   [this](const QVNotification&) { ++changes; });
        strip = std::make_unique<QVStylesViewController>(
            styles.get(),
            [this](const QString& path, std::function<void(const QImage&)> done) {
                thumbnailPaths << path;
                pending = done;
            },
            [this](const QUrl& url) { opened << url; });
        strip->setDelegate(&delegate);
        strip->setOriginalPath(path);
        strip->view()->setFrame(QRectF(0, 0, 420, 44));
        strip->view()->layoutSubtreeIfNeeded();
    }
    // Declared first and so destroyed last, because the manager, the strip and the observer token
    // below are all built on it.
    QVNotificationCenter center;
    std::unique_ptr<QVStylesManager> styles;
    std::unique_ptr<QVStylesViewController> strip;
    ClosingDelegate delegate;
    QVObserverToken token;
    int changes = 0;
    QStringList thumbnailPaths;
    std::function<void(const QImage&)> pending;
    QList<QUrl> opened;
    const QString path = QStringLiteral("/photos/garden.jpg");
};

TEST_F(StylesStripTest, ChoosingAStyleTwiceTogglesItAndEachChoiceCloses)
{
    // Indexes 0 and 1 are read below, so too few styles must stop the test here instead of running
    // past the list.
    ASSERT_GE(strip->items().size(), 2);
    const auto second = styles->styles().at(1);
    strip->chooseStyleAtIndex(1);
    EXPECT_EQ(styles->styleForImagePath(path)->uuid(), second->uuid());
    EXPECT_EQ(strip->selectedStyle()->uuid(), second->uuid());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(delegate.closes, 1);
    // The selection is read from the items only after update, and each check fetches the item
    // again by index, since an update may make new ones.
    strip->update();
    EXPECT_TRUE(strip->items().at(1)->isSelected());
    EXPECT_FALSE(strip->items().at(0)->isSelected());
    EXPECT_EQ(strip->items().at(1)->styleImage()->borderWidth(), 3);
    const QImage ring = renderForReview(*strip->items().at(1), "style-item-selected", 1.0);
    // At scale 1.0 one pixel is one point, so row 1 falls inside a ring 3 points wide along the
    // top edge. White there means that the icon's picture does not cover the ring.
    EXPECT_EQ(ring.pixelColor(18, 1), QColor(Qt::white)) << "the ring is drawn above the icon";
    EXPECT_EQ(strip->items().at(0)->styleImage()->borderWidth(), 1);
    EXPECT_EQ(strip->items().at(0)->styleImage()->borderColor(), QVStyleItem::defaultBorderColor());
    EXPECT_EQ(strip->items().at(1)->popoverView()->titleString(), second->name().toUpper());

    // Choosing the style that is already set clears it, and clearing counts as a choice too: the
    // close count goes from 1 to 2.
    strip->chooseStyleAtIndex(1);
    EXPECT_EQ(styles->styleForImagePath(path), nullptr);
    EXPECT_EQ(strip->selectedStyle(), nullptr);
    EXPECT_EQ(delegate.closes, 2);

    // A style is set first so that onStyleNone has something to clear. Both calls close the strip,
    // which takes the count from 2 to 4.
    strip->chooseStyleAtIndex(0);
    strip->onStyleNone();
    EXPECT_EQ(styles->styleForImagePath(path), nullptr);
    EXPECT_EQ(delegate.closes, 4);
}

TEST_F(StylesStripTest, PhotosPictureIsAskedForOncePerPathAndShownByNoStyle)
{
    // SetUp has already caused one request. Five more rounds of layout and updating for the same
    // path must add none, so the list still holds a single entry.
    for (int i = 0; i < 5; ++i) {
        strip->view()->setNeedsLayout();
        strip->view()->layoutSubtreeIfNeeded();
        strip->updateUI();
    }
    EXPECT_EQ(thumbnailPaths, QStringList{path});
    // Two reads with the same cache key share one image, so the control does not build a new
    // picture each time it is asked.
    EXPECT_EQ(strip->styleNoneControl()->image().cacheKey(), strip->styleNoneControl()->image().cacheKey());
    // Until the loader answers, the bundle's icon stands in for the photo.
    const QImage fallback = QVImageNamed("icon");
    EXPECT_EQ(strip->styleNoneControl()->image().size(), fallback.size());
    QImage thumb(40, 30, QImage::Format_RGB32);
    thumb.fill(Qt::green);
    pending(thumb);
    // Lets anything that the strip has put off to the main loop run before the pictures are
    // compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(strip->defaultStyleIcon(), thumb);
    EXPECT_EQ(strip->styleNoneControl()->image(), thumb);
    // No style chosen: the collapsed control shows the photo too.
    EXPECT_EQ(strip->selectedStyleControl()->image(), thumb);

    // Only a different path leads to another request, and it is added after the first.
    strip->setOriginalPath("/photos/other.jpg");
    EXPECT_EQ(thumbnailPaths, (QStringList{path, "/photos/other.jpg"}));
}

// The owner sets the photo before it asks for the view; a thumbnail already in
// the cache answers at once, so it must survive the view's loading.
TEST(StylesStripThumbnail, PictureCachedBeforeTheViewLoadsIsStillShown)
{
    QVNotificationCenter center;
    QVStylesManager styles(bundleStylesConfiguration(center));
    QImage thumb(40, 30, QImage::Format_RGB32);
    thumb.fill(Qt::green);
    // This loader calls its completion inside setOriginalPath, before view() has been called for
    // the first time. The thumbnail is captured by reference and is declared ahead of the strip,
    // so it outlives it.
    QVStylesViewController strip(
        &styles, [&thumb](const QString&, std::function<void(const QImage&)> done) { done(thumb); },
        [](const QUrl&) {});
    strip.setOriginalPath(QStringLiteral("/photos/garden.jpg"));
    QCoreApplication::processEvents();
    // A width of 40 gives the collapsed look, in which only the selected style's control is
    // visible.
    strip.view()->setFrame(QRectF(0, 0, 40, 44));
    strip.view()->layoutSubtreeIfNeeded();
    EXPECT_EQ(strip.styleNoneControl()->image(), thumb);
    EXPECT_EQ(strip.selectedStyleControl()->image(), thumb) << "the collapsed control shows the photo";
    renderForReview(*strip.view(), "styles-strip-collapsed-cached-thumbnail");
}

TEST_F(StylesStripTest, WidthDecidesTheLookAndThePopoverTitle)
{
    // The two flags are separate because the looks overlap: at 47 both the row and the collapsed
    // control are visible, while 420 shows only the row and 40 only the control.
    struct Row {
        double width;
        bool rowShown, collapsedShown;
    } rows[] = {{420, true, false}, {47, true, true}, {40, false, true}};
    for (const Row& r : rows) {
        strip->view()->setFrame(QRectF(0, 0, r.width, 44));
        strip->view()->layoutSubtreeIfNeeded();
        EXPECT_EQ(!strip->stylesCollectionContainer()->isHidden(), r.rowShown) << r.width;
        EXPECT_EQ(!strip->selectedStyleContainerView()->isHidden(), r.collapsedShown) << r.width;
    }
    // The title depends on the width as well as the name. When collapsed it names the style in
    // capitals, or says STYLES if there is none. When open it reads NO STYLE even though a name is
    // passed.
    EXPECT_EQ(QVStylesViewController::stylesPopoverTitle(40, "Noir"), "STYLE: NOIR");
    EXPECT_EQ(QVStylesViewController::stylesPopoverTitle(40, ""), "STYLES");
    EXPECT_EQ(QVStylesViewController::stylesPopoverTitle(420, "Noir"), "NO STYLE");
}

TEST_F(StylesStripTest, InteractionReachesItemsAndGetNewStylesOpensTheHostsPage)
{
    strip->setUserInteractionEnabled(false);
    for (QVStyleItem* item : strip->items())
        EXPECT_FALSE(item->userInteractionEnabled());
    // Updating with interaction off checks that the setting is kept by the strip and not just
    // pushed once to the items that existed then.
    strip->update();
    EXPECT_FALSE(strip->items().first()->userInteractionEnabled()) << "items made later take the strip's setting";
    strip->setUserInteractionEnabled(true);
    EXPECT_TRUE(strip->items().first()->popoverView()->userInteractionEnabled());

    EXPECT_EQ(QVStylesViewController::getNewStylesURL("www.example.org"),
              QUrl("https://www.example.org/rd/mac/get-new-style"));
    // Without a host the answer is an empty URL, not one that holds only the path.
    EXPECT_TRUE(QVStylesViewController::getNewStylesURL("").isEmpty());
    strip->onAddStyles();
    EXPECT_EQ(delegate.closes, 1);
    // The host comes from outside the test, so either outcome is accepted, but the strip closes
    // once in both cases.
    if (!QVMenuController::webHost().isEmpty())
        EXPECT_EQ(opened.size(), 1);
    else
        EXPECT_TRUE(opened.isEmpty()) << "no host set: nothing opens";
}

TEST_F(StylesStripTest, ItemWithoutIconShowsTheBundleIconAndStripRenders)
{
    auto* item = QVMakeView<QVStyleItem>();
    // The item is never put into a superview, so the test has to own it.
    std::unique_ptr<QVStyleItem> owner(item);
    auto style = styles->styles().first();
    // The null image from the icon source is what makes the item fall back to the bundle's icon.
    item->setStyle(style, [](const std::shared_ptr<QVPreset>&) { return QImage(); });
    EXPECT_EQ(item->styleImage()->image().size(), QVImageNamed("icon").size());
    strip->chooseStyleAtIndex(2);
    strip->update();
    strip->view()->layoutSubtreeIfNeeded();
    renderForReview(*strip->view(), "styles-strip-open");
}

TEST(StylesStripCatalogue, StylesJoinTheRowOnceTheyHaveUnpacked)
{
    QVNotificationCenter center;
    auto worker = std::make_shared<QVDispatchQueue>(QStringLiteral("test.strip"));
    std::promise<void> gate;
    // Holds the worker until the gate opens, so the manager's unpacking on the same queue has to
    // wait behind it. The future is shared because a plain one can't be copied along with the
    // lambda.
    worker->async([released = gate.get_future().share()] { released.wait(); });
    QVStylesManager::Configuration configuration = bundleStylesConfiguration(center);
    // Must be set before the manager is built from this configuration, or its unpacking would not
    // wait for the gate.
    configuration.worker = worker;
    QVStylesManager styles(configuration);
    QVStylesViewController strip(&styles, [](const QString&, std::function<void(const QImage&)>) {},
                                 [](const QUrl&) {});
    strip.setOriginalPath(QStringLiteral("/photos/garden.jpg"));
    strip.view()->setFrame(QRectF(0, 0, 420, 44));
    strip.view()->layoutSubtreeIfNeeded();
    EXPECT_TRUE(strip.items().isEmpty()) << "still unpacking";

    gate.set_value();
    QDeadlineTimer deadline(20000);
    // The items arrive through the main loop, so it has to be turned while waiting. The loop ends
    // as soon as there are items, or after 20 seconds, when the assertion below reports the
    // failure.
    while (strip.items().isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_GE(strip.items().size(), 2);
    EXPECT_EQ(strip.items().size(), styles.styles().size());
    strip.view()->layoutSubtreeIfNeeded();
    renderForReview(*strip.view(), "styles-strip-after-unpacking");
}

} // namespace
