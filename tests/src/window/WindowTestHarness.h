/*
 * Drives a QVVantorelWindowController through an environment of lambdas that point back into
 * WindowHarness, so a changed flag takes effect the next time the controller asks. The fake
 * screens, the coordinator and the event tracker write to one ScreenLog, which puts their calls in
 * a single order. A test calls make(), acts on the controller, then drains work with runQueue,
 * runDelayed or settle. Panel cancels, curtains, fades and held transitions are stored as
 * functions for the test to call. The fakes hold references to the harness's log, so the harness
 * must outlive them.
 */
#pragma once

// The main window controller on fake screens, a fake coordinator, a fake
// photo library and a manual main queue: each test decides when queued and
// delayed work runs, when validation answers and when a transition ends.

#include "FakeWindowLibrary.h"
#include "window/QVWindowScreens.h"
#include "window/base/QVOverlayedViewController.h"
#include "window/main/QVVantorelWindowController.h"
#include "window/standins/QVStandInScreens.h"

#include "core/interfaces/QVExportServices.h"
#include "foundation/QVNotificationCenter.h"
#include "ui/animation/QVAnimationClock.h"

#include <QCoreApplication>
#include <QMenu>

#include <deque>

// Every request a fake screen receives, in order, as text.
struct ScreenLog {
    QStringList calls;
    void add(const QString& call) { calls << call; }
    // Compares whole entries, so the arguments must be part of the text: "open.blur" doesn't match
    // "open.blur:/photos/a.jpg".
    bool has(const QString& call) const { return calls.contains(call); }
};

class FakePanel : public QVExportPanelControlling {
public:
    qint64 state = 0;
    QList<qint64> exported;
    std::function<void()> pendingCancel; // the cancel completes when the test says
    qint64 currentState() const override { return state; }
    void exportAllImagesWithExportType(qint64 type) override { exported << type; }
    // Stores the cancel instead of doing it, which lets a test look at the window while an export
    // is still stopping. A second cancel before the first has run replaces it.
    void cancelExportWithCompletion(std::function<void()> completion) override
    {
        pendingCancel = [this, completion] {
            // The state changes before the notification and the completion, so whoever reacts to
            // either already reads 0.
            state = 0;
            QVNotificationCenter::defaultCenter().post(kQVExportStateChangedNotificationName, qint64(0));
            if (completion)
                completion();
        };
    }
};

class FakeOpen : public QVViewController, public QVOpenScreen {
public:
    explicit FakeOpen(ScreenLog& log) : log(log) {}
    ScreenLog& log;
    QVOpenViewControllerDelegate* delegate = nullptr;
    // Also serves as the switch for waitForBlurredImageApply: a test puts a function here to make
    // the next wait hold.
    std::function<void()> blurWait; // a blurred picture being applied
    void setDelegate(QVOpenViewControllerDelegate* d) override { delegate = d; }
    void insertTitleBarView(QVVantorelTopBarView* bar) override
    {
        log.add("open.titleBar");
        view()->addSubview(bar);
    }
    void showAndHandleChooseFilesPanel() override { log.add("open.choosePanel"); }
    // As the real screen: the completion comes only once a new, showable picture is in place.
    std::function<bool(const QString&)> showable = [](const QString&) { return true; };
    QString blurred;
    void updateBlurredImageWithURL(const QString& path, std::function<void()> completion) override
    {
        // Logged before the early return, so repeated requests for one path still show in the log.
        log.add("open.blur:" + path);
        if (path == blurred)
            return;
        // Remembered even when the picture can't be shown, so asking for the same path again ends
        // at the early return without a completion.
        blurred = path;
        if (completion && !path.isEmpty() && showable(path))
            completion();
    }
    void handleDragDidMoveWhileDragging(const QPointF&) override { log.add("open.move"); }
    void handleDragDidExitWithURLs(const QStringList& paths) override { log.add("open.exit:" + paths.join(",")); }
    // With blurWait set, the caller's completion takes its place and runs when the test calls it.
    // With blurWait empty, the completion runs before this method returns.
    void waitForBlurredImageApply(std::function<void()> completion) override
    {
        if (blurWait)
            blurWait = completion;
        else
            completion();
    }
    double contentsEdgeInsetTop() const override { return 20; }
};

class FakeSingle : public QVOverlayedViewController,
                   public QVSingleScreen,
                   public QVExportableController,
                   public QVExportViewControllable {
public:
    explicit FakeSingle(ScreenLog& log) : log(log) {}
    ScreenLog& log;
    qint64 state = 1;
    FakePanel panel;
    QString path;
    bool blurred = false;
    std::function<void(bool)> curtain;
    qint64 currentState() const override { return state; }
    // Appends ",still" for a change without animation, as in "single.show:/photos/a.jpg,still", so
    // one log entry covers both arguments.
    void showProcessedImageWithPath(const QString& p, bool animated) override
    {
        path = p;
        log.add(QStringLiteral("single.show:%1%2").arg(p, animated ? "" : ",still"));
    }
    void showBlurredPreview(bool show) override
    {
        blurred = show;
        log.add(show ? "single.blur" : "single.unblur");
    }
    bool isPreviewBlurred() const override { return blurred; }
    void cancelStateTransition() override { log.add("single.cancelState"); }
    void transitToNewSingleViewWithPath(const QString& p) override
    {
        path = p;
        log.add("single.replace:" + p);
    }
    // Keeps the completion in curtain; the test ends the animation by calling it with the result
    // it wants.
    void performCurtainAnimation(std::function<void(bool)> completion) override
    {
        log.add("single.curtain");
        curtain = completion;
    }
    void onEndTransitionToState(qint64 s) override { log.add(QStringLiteral("single.endState:%1").arg(s)); }
    // Read from the panel, so the screen and its panel can't disagree: a test sets panel.state and
    // both report it.
    qint64 exportState() const override { return panel.state; }
    QVExportPanelControlling* exportViewController() override { return &panel; }
};

class FakeGallery : public QVOverlayedViewController, public QVGalleryScreen, public QVExportViewControllable {
public:
    explicit FakeGallery(ScreenLog& log) : log(log) {}
    ScreenLog& log;
    QVGalleryControllerDatasource* datasource = nullptr;
    QVGalleryControllerDelegate* delegate = nullptr;
    FakePanel panel;
    // Updates are counted, not logged, so they add no entries between the calls whose order a test
    // compares.
    int updates = 0;
    std::function<void()> startOverFade;
    QVViewController* preview = nullptr;
    void setDatasource(QVGalleryControllerDatasource* d) override { datasource = d; }
    void setDelegate(QVGalleryControllerDelegate* d) override { delegate = d; }
    void update() override { ++updates; }
    int followed = 0;
    void followRemovedPhotos() override { ++followed; }
    void reloadLastCells(qsizetype n) override { log.add(QStringLiteral("gallery.reloadLast:%1").arg(n)); }
    // The start over waits here until the test calls startOverFade, so the state in the middle of
    // the fade can be checked.
    void prepareToStartOver(std::function<void()> completion) override
    {
        log.add("gallery.prepareStartOver");
        startOverFade = completion;
    }
    // Reports success at once and ignores the paths, so a reload doesn't hold up the flow under
    // test.
    void reloadItems(const QStringList&, std::function<void(bool)> completion) override { completion(true); }
    QVViewController* quickPreviewViewController() override { return preview; }
    QVExportPanelControlling* exportViewController() override { return &panel; }
};

// A transition that ends when the test says (or at once when `instant`).
class FakeCoordinator : public QVTransitionCoordinating {
public:
    // Notes the current screen as the start while the controller still shows it. Without an end
    // screen it asks the controller for the one of the end mode, and whatever that call logs comes
    // before "coordinator.make".
    FakeCoordinator(QVExportTransition t, QVExportWindowControllable& wc, QVScreenRef end, ScreenLog& log, bool instant)
        : t(t), wc(wc), start(wc.currentVC()), end(end ? end : wc.viewControllerForMode(t.endMode)), log(log),
          instant(instant)
    {
        log.add(QStringLiteral("coordinator.make:%1>%2").arg(t.startMode).arg(t.endMode));
    }
    QVExportTransition t;
    QVExportWindowControllable& wc;
    QVScreenRef start, end;
    ScreenLog& log;
    bool instant;
    Completion pending;
    QVExportTransition transition() const override { return t; }
    QVScreenRef endVC() const override { return end; }
    // An instant transition calls the completion before this method returns, so the caller must be
    // ready for that. Otherwise the completion is held, and isAnimating stays true until
    // complete().
    void animateTransition(Completion completion) override
    {
        log.add(QStringLiteral("coordinator.animate:%1>%2").arg(t.startMode).arg(t.endMode));
        if (instant)
            completion(end);
        else
            pending = completion;
    }
    void finishTransition() override { log.add("coordinator.finish"); }
    void cancelTransition(std::function<void()> completion) override
    {
        log.add("coordinator.cancel");
        if (completion)
            completion();
    }
    bool isAnimating() const override { return bool(pending); }
    // Ends a held animation.
    void complete()
    {
        // Moved out and cleared before it is called, so the completion already sees isAnimating as
        // false and may start a new animation here. With nothing held, the call does nothing.
        Completion c = std::move(pending);
        pending = {};
        if (c)
            c(end);
    }
};

struct WindowHarness {
    // First, so that it outlives every view the controller made.
    QVScopedManualClock clock;
    ScreenLog log;
    std::shared_ptr<FakeWindowLibrary> library = std::make_shared<FakeWindowLibrary>();
    std::deque<std::function<void()>> queue;
    // The delay is kept beside the work so that a test can check what was asked for; runDelayed
    // doesn't use it.
    std::deque<std::pair<double, std::function<void()>>> delayed;
    bool pluginMode = false;
    bool commandKey = false;
    bool exported = false;
    int question = 0; // the answer of the start-over question
    QList<std::tuple<bool, bool, bool>> questions;
    QStringList styles;
    QList<QStringList> loads;
    QList<bool> exportedWrites;
    int pluginCancels = 0;
    int cleans = 0;
    int exportMenuAdds = 0;
    int exportMenuDeletes = 0;
    std::optional<QStringList> chosenFiles;
    std::function<void(const std::optional<QStringList>&)> panelHandler;
    // Copied into a coordinator when it is made, so a test has to clear it before the transition
    // starts.
    bool instantTransitions = true;
    std::shared_ptr<FakeCoordinator> lastCoordinator;
    // The lists share ownership of the screens, so a test can still inspect one after the
    // controller has let it go.
    QList<std::shared_ptr<FakeSingle>> singles;
    QList<std::shared_ptr<FakeGallery>> galleries;
    QList<std::shared_ptr<FakeOpen>> opens;
    QStringList samples;
    std::unique_ptr<QVVantorelWindowController> controller;

    // The lambdas capture this harness, so it must stay at the same address for as long as the
    // controller uses them.
    QVWindowControllerEnvironment environment()
    {
        QVWindowControllerEnvironment e;
        e.library = library;
        e.screens.makeOpenScreen = [this] {
            auto s = QVMakeScreen<FakeOpen>(log);
            // Ties the open screen to the library: a blurred picture is showable just when its
            // path is valid there, so photos() with valid set to false also withholds the
            // completion.
            s->showable = [this](const QString& path) { return library->valid.contains(path); };
            opens << s;
            return QVScreenRef(s);
        };
        e.screens.makeDragView = []() -> QVLayerView* { return QVMakeView<QVStandInDropView>(); };
        // The plug-in flag changes the log entry but not the screen, which is a FakeSingle either
        // way.
        e.screens.makeSingleScreen = [this](bool plugin) {
            log.add(plugin ? "make.pluginSingle" : "make.single");
            auto s = QVMakeScreen<FakeSingle>(log);
            singles << s;
            return QVScreenRef(s);
        };
        e.screens.makeGalleryScreen = [this] {
            log.add("make.gallery");
            auto s = QVMakeScreen<FakeGallery>(log);
            galleries << s;
            return QVScreenRef(s);
        };
        e.coordinator = [this](QVExportTransition t, QVExportWindowControllable& wc, QVScreenRef end) {
            lastCoordinator = std::make_shared<FakeCoordinator>(t, wc, end, log, instantTransitions);
            return std::shared_ptr<QVTransitionCoordinating>(lastCoordinator);
        };
        e.isPluginMode = [this] { return pluginMode; };
        e.commandKeyHeld = [this] { return commandKey; };
        e.dispatchAfter = [this](double s, std::function<void()> fn) { delayed.emplace_back(s, std::move(fn)); };
        e.dispatchAsync = [this](std::function<void()> fn) { queue.push_back(std::move(fn)); };
        e.addNewStyles = [this](const QStringList& p) { styles += p; };
        // Keeps the handler without opening a panel; the test answers through panelHandler, with
        // paths or with no value.
        e.chooseFiles = [this](std::function<void(const std::optional<QStringList>&)> h) { panelHandler = h; };
        e.askStartOver = [this](bool q, bool s, bool c) {
            questions << std::make_tuple(q, s, c);
            return question;
        };
        e.trackImageLoad = [this](const QStringList& p) { loads << p; };
        e.trackEvent = [this](unsigned type, int code) { log.add(QStringLiteral("event:%1,%2").arg(type).arg(code)); };
        e.exported = [this] { return exported; };
        // Records the write without changing exported, which stays what the test set.
        e.setExported = [this](bool v) { exportedWrites << v; };
        e.cancelProcessingAndClean = [this] { ++cleans; };
        e.samplePaths = [this] { return samples; };
        // A fixed value makes a choice based on it come out the same on each run.
        e.random = [] { return quint32(7); };
        e.cancelPlugin = [this] { ++pluginCancels; };
        e.makeTitleBarMenu = [](QObject*) { return new QMenu; };
        e.addExportSubmenus = [this](QMenu*, QObject*) { ++exportMenuAdds; };
        e.deleteExportSubmenus = [this](QMenu*) { ++exportMenuDeletes; };
        e.validateMenuItem = [](QAction*, int count) { return count > 0; };
        return e;
    }

    ~WindowHarness()
    {
        // Screens go with deleteLater: they must go while the clock is still here.
        controller.reset();
        // These lists may hold the last references to the screens, so they are emptied before the
        // deferred deletions are sent.
        singles.clear();
        galleries.clear();
        opens.clear();
        lastCoordinator.reset();
        // Work that never ran may have captured screens too, so it is dropped along with them.
        queue.clear();
        delayed.clear();
        // Sent by hand, as no event loop is running here to carry out the deferred deletions.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Finishes the immediate work from construction but leaves delayed work waiting, so a test can
    // see the window before its first delay ends.
    QVVantorelWindowController& make()
    {
        controller = std::make_unique<QVVantorelWindowController>(environment());
        runQueue();
        return *controller;
    }

    // Runs queued main-loop work, including work it queues, until none is left.
    void runQueue()
    {
        while (!queue.empty()) {
            // Taken off the queue first, so that work added by fn goes behind what is already
            // waiting.
            auto fn = std::move(queue.front());
            queue.pop_front();
            fn();
        }
    }
    // Runs in the order the work was added, not by delay: 0.5 s added before 0.1 s goes first. The
    // clock doesn't move, so animations need a separate advance. The queue is emptied after each
    // item, as it would be between two timers.
    void runDelayed()
    {
        while (!delayed.empty()) {
            auto fn = std::move(delayed.front().second);
            delayed.pop_front();
            fn();
            runQueue();
        }
    }
    // The queue goes first because its work may add the delayed items that are run next.
    void settle()
    {
        runQueue();
        runDelayed();
        runQueue();
    }

    // Turns "a" into "/photos/a.jpg" and gives it the size 3000 x 2000. With valid set to false
    // the size is still known but the path is not valid, which makes a photo that validation can
    // refuse.
    QStringList photos(std::initializer_list<const char*> names, bool valid = true)
    {
        QStringList out;
        for (const char* n : names) {
            const QString p = QStringLiteral("/photos/%1.jpg").arg(n);
            out << p;
            if (valid)
                library->valid.insert(p);
            library->sizes.insert(p, QSizeF(3000, 2000));
        }
        return out;
    }

    // Gives null when another kind of screen is current, so a test can use it to check which one
    // is showing. It needs make() to have been called.
    FakeSingle* single() const { return dynamic_cast<FakeSingle*>(controller->currentVC().get()); }
    FakeGallery* gallery() const { return dynamic_cast<FakeGallery*>(controller->currentVC().get()); }
    FakeOpen* open() const { return dynamic_cast<FakeOpen*>(controller->currentVC().get()); }
};
