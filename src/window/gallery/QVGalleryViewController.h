#pragma once

#include "window/transitions/QVGalleryTransitionMetrics.h"

#include "window/QVWindowScreens.h"
#include "window/base/QVOverlayedViewController.h"
#include "window/main/QVExportImageDatasource.h"
#include "window/gallery/QVGalleryCollectionView.h"
#include "window/gallery/QVGalleryExportPanel.h"
#include "window/gallery/QVGalleryFlowLayout.h"
#include "window/gallery/QVGallerySlide.h"
#include "window/gallery/QVPreviewCollectionViewCell.h"
#include "window/quickpreview/QVQuickPreviewWindowController.h"

#include "core/menus/QVMenu.h"
#include "export/plugin/QVPluginExportViewController.h"
#include "foundation/QVObserverToken.h"
#include "window/gallery/QVGalleryKeyMonitor.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;
class QVGalleryServices;
class QVGalleryViewController;
class QVNotificationCenter;
class QVView;

// The gallery screen (window mode 2): a grid of enhanced thumbnails of the
// window's validated and pending photos. Each vended cell asks the image
// services for a thumbnail under a new UUID and cancels it when it scrolls
// away; results for a cell that shows another photo by then are dropped.
// Follows style, boost and settings notices; removes photos (moving to the
// single-image screen when one is left); publishes the selection; handles the
// gallery's keys on its window and the quick preview's; offers the context
// menu; shows the quick preview; hosts the export panel.
//
// Main thread only, except reloadItems(), which any thread may call.
class QVGalleryViewController : public QVOverlayedViewController,
                                public QVGalleryScreen,
                                public QVGalleryTransitionMetrics,
                                public QVExportableController,
                                public QVExportViewControllable,
                                public QVGalleryCollectionViewDataSource,
                                public QVGalleryFlowLayoutDelegate,
                                public QVGallaryItemDelegate,
                                public QVQuickPreviewWindowControllerDelegate,
                                public QVOverlayElementLayoutDelegate {
    Q_OBJECT
public:
    static constexpr qint64 kThumbnailType = 0;
    static constexpr qint64 kNormalPriority = 2;
    static constexpr qint64 kStyleReloadPriority = 5;
    static constexpr double kCellInset = 12;
    static constexpr double kTopOffset = 36;
    static QSizeF cellSize() { return {396, 264}; }
    // Context menu tags.
    static constexpr int kExportTag = 22127;
    static constexpr int kRemoveTag = 22128;
    static constexpr int kApplyAllTag = 22129;
    static inline const QString kExportViewStateDidChange = kQVExportViewStateDidChange;
    static inline const QString kCollectionViewKey = QStringLiteral("QVGalleryViewControllerCollectionViewKey");
    static inline const QString kBackgroundViewKey = QStringLiteral("QVGalleryViewControllerBackgroundViewKey");
    static inline const QString kExportPhotosButtonKey = QStringLiteral("QVGalleryViewControllerExportPhotosButtonKey");

    struct Environment {
        QVGalleryServices* services = nullptr; // not owned, required
        // Null: the default centre.
        QVNotificationCenter* center = nullptr;
        // Makes the export panel on first use; null leaves its place empty.
        std::function<std::unique_ptr<QVGalleryExportPanel>(QVGalleryViewController*)> makeExportPanel;
        // The quick preview's single-image screen; null: a stand-in with the processed preview.
        QVQuickPreviewImageScreenFactory makeQuickPreviewScreen;
        // The export menu's finder of a spring menu in the view tree, for the transitions.
        std::function<QVLayerView*(QVLayerView* root)> findExportSpringMenu;
        // The window's import-more button follows the export state.
        std::function<void(bool shown)> setShowImportMoreButton;
        std::function<void(bool enabled)> setImportMoreButtonEnabled;
    };

    explicit QVGalleryViewController(Environment environment, QObject* parent = nullptr);
    ~QVGalleryViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayout() override;
    // Around showing and hiding (key monitor, quick preview).
    void viewWillAppear();
    void viewDidAppear();
    void viewWillDisappear();

    QVGalleryControllerDatasource* datasource() const { return m_datasource; }
    void setDatasource(QVGalleryControllerDatasource* source) override { m_datasource = source; }
    QVGalleryControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(QVGalleryControllerDelegate* delegate) override { m_delegate = delegate; }

    // The grid, loading the view first when it is not loaded yet.
    QVGalleryCollectionView* collectionView() const { return grid(); }
    QVView* backgroundView();

    // ---- items ----------------------------------------------------------------
    std::optional<QStringList> paths() const;
    std::optional<QStringList> pathsWithoutValidation() const;
    std::optional<QStringList> imagePaths() const;
    QStringList originalImagesPaths() override { return imagePaths().value_or(QStringList()); }
    QStringList fixedPaths() const { return m_fixedPaths; }
    // The UUID of the request the item last started.
    QString uuidForItem(const QVGallerySlide* slide) const;

    void reloadItems(const QStringList& paths, std::function<void(bool finished)> completion) override;
    void reloadItems(const QStringList& paths) { reloadItems(paths, {}); }
    void reloadLastCells(qsizetype count) override;
    void update() override;
    void followRemovedPhotos() override;
    void reloadData();
    void insertIndexPath(const QVItemSet& items);
    void reloadCellWithImagePath(const QString& path);
    void removeItemsAtIndexPaths(const QVItemSet& items);
    QStringList photoPathsAtIndexPaths(const QVItemSet& items) const;
    void updateSelectedPaths();
    void startOver();
    QVPreviewCollectionViewCell* targetCellForImagePath(const QString& path) const;
    QWidget* window() const;

    QList<QRectF> cellRects() const;
    QRectF cellRectForItemAtIndexPath(qint64 item, bool reverseCoordinateSpace) const;
    QRectF lonelyCachedCellRect() const { return m_lonelyCachedCellRect; }
    double cellInset() const { return kCellInset; }
    std::optional<qint64> firstSelectedIndexPath() const { return m_firstSelectedIndexPath; }

    bool shouldStartProcessingThumbsOnLayout() const { return m_shouldStartProcessingThumbsOnLayout; }
    void setShouldStartProcessingThumbsOnLayout(bool on) { m_shouldStartProcessingThumbsOnLayout = on; }
    bool disableLoading() const { return m_disableLoading; }
    void setDisableLoading(bool on) { m_disableLoading = on; }
    void updateLayout();
    void updateBoost();
    void reloadWithKeepingSelectedItems();

    // ---- keys, menu, quick preview, export (interaction) -------------------------
    void createKeyDownMonitor();
    void removeKeyDownMonitor();
    bool hasKeyDownMonitor() const { return m_keyMonitor != nullptr; }
    // True when handled (the event then goes no further).
    bool handleKeyDownEvent(QKeyEvent* event, QWidget* eventWindow);
    // The key monitor's decision: discarded while an export disables the grid.
    bool filterKeyDownEvent(QKeyEvent* event, QWidget* eventWindow);

    QVMenu* contextMenu() const { return m_contextMenu; }
    void createContextMenu();
    bool validateMenuItem(QAction* item);
    void updateCountedMenuItem(QAction* item, const QString& singleTitle, const QString& titleFormat);
    Q_INVOKABLE void selectMenuExportImages(QObject* sender = nullptr);
    Q_INVOKABLE void selectMenuRemoveImages(QObject* sender = nullptr);
    Q_INVOKABLE void selectMenuApplayAll(QObject* sender = nullptr);

    bool isQuickpreviewVisible() const;
    QVQuickPreviewWindowController* quickPreviewController();
    QVQuickPreviewWindowController* existingQuickPreviewController() const { return m_quickPreview.get(); }
    void showQuickpreview();
    void showQuickpreviewAtIndexPath(qint64 item);
    void hideQuickpreview();
    void hideQuickPreviewIfNeeded();
    void validateQuickPreviewVisibility();
    QVQuickPreviewImageScreen* quickPreviewImageScreen() const;
    QVViewController* quickPreviewViewController() override;
    QRectF frameForCellAtIndexPath(qint64 item) const;
    QRectF frameForCurrentQuickPreviewCell() const;
    QRectF collectionItemFrameInScreenCoodinates(const QVGallerySlide* item) const;
    void scrollToSelectedIndexes();
    bool respondsToWillPrepareToHideWindow() const override { return true; }
    void willPrepareToHideWindow() override;

    void configureExportViewController();
    QVGalleryExportPanel* exportViewController() override;
    qint64 exportState() const override;
    void showBlur();
    void hideBlur();
    bool isBlurShown() const { return m_blurredView != nullptr; }
    void enableCollectionControls(bool enabled);
    void onExportVCStateChange(qint64 state);
    void prepareToStartOver(std::function<void()> completion) override;
    QVAnimatableViews animatableViews() override;
    // The export panel's partner answers.
    void exportControllerDidStart();
    void exportControllerDidCancel();
    void exportControllerDidFinish();
    void exportControllerWillChangeExportState(qint64 state);
    void exportControllerDidChangeExportState(qint64 state);
    bool exportControllerShouldShowSlider() const { return false; }
    QStringList exportControllerPathsToShare() const { return paths().value_or(QStringList()); }
    // The plug-in panel's overlay here is DONE alone, whatever the count.
    unsigned overlayElementsLayoutWithPathsCount(unsigned) override;

    // ---- partner protocols --------------------------------------------------------
    qint64 numberOfItemsInSection(QVGalleryCollectionView* view) override;
    QVGallerySlide* itemForRepresentedObjectAtIndexPath(QVGalleryCollectionView* view, qint64 item) override;
    void didEndDisplayingItem(QVGalleryCollectionView* view, QVGallerySlide* slide, qint64 item) override;
    void didSelectItemsAtIndexPaths(QVGalleryCollectionView* view, const QVItemSet& items) override;
    QVItemSet shouldDeselectItemsAtIndexPaths(QVGalleryCollectionView* view, const QVItemSet& items) override;
    void didDeselectItemsAtIndexPaths(QVGalleryCollectionView* view, const QVItemSet& items) override;
    void menuRequested(QVGalleryCollectionView* view, const QPointF& screenPos) override;
    QString itemContentKeyAtIndexPath(qint64 item) override;
    std::optional<QSizeF> itemContentSizeAtIndexPath(qint64 item) override;
    void doubleClickGallaryItem(QVGallerySlide* item) override;
    void quickPreviewClosingCausedByRemovedFile(QVQuickPreviewWindowController* controller) override;
    void quickPreviewClickStartOverMenuItem(QVQuickPreviewWindowController* controller) override;

private:
    void onStyleDidChange(const QStringList& paths);
    bool extendWithShift(const QVItemSet& items);
    void startThumbnailRequest(QVGallerySlide* slide, const QString& path);
    QVNotificationCenter& center() const;
    QVGalleryCollectionView* grid() const;

    Environment m_env;
    QVGalleryControllerDatasource* m_datasource = nullptr;
    QVGalleryControllerDelegate* m_delegate = nullptr;
    QPointer<QVGalleryCollectionView> m_collectionView;
    QPointer<QVView> m_backgroundView;
    QPointer<QVView> m_blurredView;
    QStringList m_fixedPaths;
    // Slides are owned by the grid; a dead slide's entry is skipped and pruned.
    QHash<const QVGallerySlide*, std::pair<QPointer<QVGallerySlide>, QString>> m_mapTable;
    QRectF m_lonelyCachedCellRect;
    std::optional<qint64> m_firstSelectedIndexPath;
    bool m_shouldStartProcessingThumbsOnLayout = true;
    bool m_disableLoading = false;
    QSet<QString> m_sizeReads;
    std::vector<QVObserverToken> m_observers;
    std::unique_ptr<QVQuickPreviewWindowController> m_quickPreview;
    std::unique_ptr<QVGalleryExportPanel> m_exportPanel;
    QPointer<QVMenu> m_contextMenu;
    std::unique_ptr<QVGalleryKeyMonitor> m_keyMonitor;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
