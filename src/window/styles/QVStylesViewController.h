#pragma once

#include "foundation/QVObserverToken.h"
#include "ui/events/QVWeakDelegate.h"
#include "ui/window/QVViewController.h"

#include <QImage>
#include <QPointer>

#include <functional>
#include <memory>

class QVAutohideView;
class QVButton;
class QVImageView;
class QVPreset;
class QVShowStylePopoverView;
class QVStyleGradientMaskView;
class QVStyleItem;
class QVStylesManager;
class QVStylesViewController;
class QVView;

class QVStylesViewControllerDelegate : public virtual QVWeakReferenceable {
public:
    // Whether the delegate answers closeStylesViewController at all.
    virtual bool respondsToCloseStylesViewController() const { return true; }
    // After a choice (a style, no style, or the get-new-styles button): the owner collapses the strip.
    virtual void closeStylesViewController(QVStylesViewController*) {}
};

// The styles strip of one photo: on the leading side a no-style control with
// the photo's own small picture, in the middle the installed styles (edges
// faded), on the trailing side a button that opens the page for new styles.
// Narrower than 45 points it shows only one round control with the chosen
// style's icon; wider than 50 only the row and its controls. It never changes
// images itself: it tells the catalogue the photo's style, and the
// catalogue's "QVStyleDidChange" makes the screens reprocess.
//
// Owners (the export panel's begin view, the plug-in panel): make it, set
// originalPath and the delegate, put view() into their container, call
// update() after the catalogue changed and setUserInteractionEnabled() with
// the container's expanded state. The row follows the catalogue by itself as
// packages finish unpacking. Main thread only.
class QVStylesViewController : public QVViewController {
    Q_OBJECT
public:
    using ThumbnailLoader = std::function<void(const QString& path, std::function<void(const QImage&)> done)>;
    using URLOpener = std::function<void(const QUrl&)>;
    static constexpr double kItemSize = 36;
    static constexpr double kItemSpacing = 8;
    static inline const QString kGetNewStylePath = QStringLiteral("/rd/mac/get-new-style");

    // styles: the catalogue (null: the facade's). thumbnails: loads the
    // photo's thumbnail, its completion on any thread (empty: the facade's
    // image type 0). urls: opens a page (empty: the desktop's browser).
    explicit QVStylesViewController(QVStylesManager* styles = nullptr, ThumbnailLoader thumbnails = {},
                                    URLOpener urls = {}, QObject* parent = nullptr);
    ~QVStylesViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayout() override;

    QString originalPath() const { return m_originalPath; }
    void setOriginalPath(const QString& path);
    void setDelegate(QVStylesViewControllerDelegate* delegate) { m_delegate.reset(delegate); }
    // Rebuilds the row from the catalogue.
    void update();
    bool userInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled);

    std::shared_ptr<QVPreset> selectedStyle() const { return m_selectedStyle; }
    QImage defaultStyleIcon() const { return m_defaultStyleIcon; }
    void setDefaultStyleIcon(const QImage& image);
    void updateUI();
    void close();
    void onStyleNone();
    void onAddStyles();
    void chooseStyleAtIndex(qsizetype index);
    // The https page for new styles on the web host; empty without a host.
    static QUrl getNewStylesURL(const QString& webHost);
    // The styles popover's title for a strip of that width and a style name.
    static QString stylesPopoverTitle(double width, const QString& styleName);
    // How many times the photo's thumbnail was asked for (once per path).
    int thumbnailRequests() const { return m_thumbnailRequests; }

    QVImageView* styleNoneControl() const { return m_styleNone; }
    QVButton* addStylesControl() const { return m_addStyles; }
    QVImageView* selectedStyleControl() const { return m_selectedStyleControl; }
    QVAutohideView* selectedStyleContainerView() const { return m_selectedContainer; }
    QVAutohideView* stylesCollectionContainer() const { return m_collectionContainer; }
    QVShowStylePopoverView* stylesPopover() const { return m_stylesPopover; }
    QVShowStylePopoverView* addNewStylePopover() const { return m_addPopover; }
    QList<QVStyleItem*> items() const { return m_items; }

private:
    QVStylesManager* styles() const;
    QList<std::shared_ptr<QVPreset>> catalogue() const;
    QImage iconForStyle(const std::shared_ptr<QVPreset>& style) const;
    void layoutRow();

    QVStylesManager* m_styles;
    ThumbnailLoader m_thumbnails;
    URLOpener m_urls;
    QVWeakDelegate<QVStylesViewControllerDelegate> m_delegate;
    QString m_originalPath;
    QString m_thumbnailRequestedFor;
    int m_thumbnailRequests = 0;
    std::shared_ptr<QVPreset> m_selectedStyle;
    QImage m_defaultStyleIcon;
    QString m_selectedIconUUID;
    bool m_selectedIconShown = false;
    bool m_userInteractionEnabled = false;

    QVView* m_root = nullptr;
    QVView* m_background = nullptr;
    QVImageView* m_styleNone = nullptr;
    QVButton* m_addStyles = nullptr;
    QVImageView* m_selectedStyleControl = nullptr;
    QVAutohideView* m_selectedContainer = nullptr;
    QVAutohideView* m_collectionContainer = nullptr;
    QVStyleGradientMaskView* m_row = nullptr;
    QVShowStylePopoverView* m_stylesPopover = nullptr;
    QVShowStylePopoverView* m_addPopover = nullptr;
    QList<QVStyleItem*> m_items;
    QVObserverToken m_catalogueObserver;
};
