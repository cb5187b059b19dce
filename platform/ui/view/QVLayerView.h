#pragma once

#include "ui/animation/QVBasicAnimation.h"
#include "ui/layout/QVLayoutConstraint.h"
#include "services/QVSCornerRadii.h"

#include <QColor>
#include <QGraphicsWidget>
#include <QImage>
#include <QMatrix4x4>
#include <QPainterPath>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QVWindow;
class QVLayoutEngine;
class QVAnimationClock;
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneHoverEvent>

struct QVShadow {
    QColor color = Qt::black;
    double opacity = 0; // 0: no shadow
    double blurRadius = 3;
    QPointF offset{0, -3};
};

enum class QVContentsGravity { Resize, ResizeAspect, ResizeAspectFill, Center };

// The platform view with its layer, on QGraphicsWidget: the item is the layer.
// Frames are in the superview's coordinates (top-left origin); bounds start at 0.
// Layer properties (opacity, background, corner radius or a mask path, border,
// shadow, contents image, scale and rotation about the anchor point, z position,
// clipping) are model values; animations added under a key override what is
// shown until they are removed, as the platform's layers do. Every view also
// takes part in constraint layout. Main thread only.
//
// Ownership: a subview belongs to its superview and is deleted with it. A view
// removed from its superview is not deleted; whoever holds it owns it (and
// deletes it, or adds it somewhere again). Springs and animations of a view
// end with it: their completions run, with finished false, on a later turn.
class QVLayerView : public QGraphicsWidget {
    Q_OBJECT
public:
    explicit QVLayerView(QVLayerView* superview = nullptr);
    ~QVLayerView() override;

    // ---- hierarchy -------------------------------------------------------------
    QVLayerView* superview() const;
    QList<QVLayerView*> subviews() const;
    void addSubview(QVLayerView* view);
    // Above (or below) a sibling; nullptr means the top (or the bottom) of the list.
    void addSubview(QVLayerView* view, bool above, QVLayerView* relativeTo);
    virtual void removeFromSuperview();
    bool isDescendantOf(const QVLayerView* view) const;
    QVWindow* window() const;

    // Hooks, called after the change (re-parenting included).
    virtual void viewDidMoveToSuperview() {}
    virtual void viewWillMoveToWindow(QVWindow*) {}
    virtual void viewDidMoveToWindow() {}

    // ---- geometry --------------------------------------------------------------
    QRectF frame() const { return m_frame; }
    virtual void setFrame(const QRectF& frame);
    // The frame last given by an owner or the layout. A spring's steps move
    // frame() and leave this alone, as the platform's springs move the layer
    // and not its view: controls that scale their own size scale this one.
    QRectF assignedFrame() const { return m_assignedFrame; }
    void setFrameSize(const QSizeF& size) { setFrame(QRectF(m_frame.topLeft(), size)); }
    void setFrameOrigin(const QPointF& origin) { setFrame(QRectF(origin, m_frame.size())); }
    QRectF bounds() const { return QRectF(QPointF(0, 0), m_frame.size()); }
    // The platform question; drawing here is always top-left whatever it answers.
    virtual bool isFlipped() const { return false; }

    // ---- layout ----------------------------------------------------------------
    bool needsLayout() const { return m_needsLayout; }
    void setNeedsLayout(bool needsLayout = true);
    // Runs the pending layout pass of this view's tree now.
    void layoutSubtreeIfNeeded();
    // Called in a layout pass after the constraints were solved; subclasses
    // call the base first.
    virtual void layout() {}
    // Told after each layout() of this view (view controllers use it).
    void setLayoutObserver(std::function<void()> observer) { m_layoutObserver = std::move(observer); }

    bool translatesAutoresizingMaskIntoConstraints() const { return m_translatesMask; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool v);
    // Negative components mean "no intrinsic size" on that axis.
    virtual QSizeF intrinsicContentSize() const { return QSizeF(-1, -1); }
    void invalidateIntrinsicContentSize();
    double contentHuggingPriority(Qt::Orientation o) const { return m_hugging[o == Qt::Vertical]; }
    void setContentHuggingPriority(double p, Qt::Orientation o) { m_hugging[o == Qt::Vertical] = p, layoutChanged(); }
    double contentCompressionResistancePriority(Qt::Orientation o) const { return m_compression[o == Qt::Vertical]; }
    void setContentCompressionResistancePriority(double p, Qt::Orientation o)
    {
        m_compression[o == Qt::Vertical] = p, layoutChanged();
    }

    // The constraints this view holds, in the order they were added.
    const QList<QVLayoutConstraintRef>& constraints() const { return m_constraints; }
    void addConstraint(const QVLayoutConstraintRef& c);
    void addConstraints(const QList<QVLayoutConstraintRef>& cs);
    void removeConstraint(const QVLayoutConstraintRef& c);
    void removeConstraints(const QList<QVLayoutConstraintRef>& cs);
    // The view's own constraints whose first attribute is the given one, in order.
    QList<QVLayoutConstraintRef> constaintsForAttribute(QVLayoutAttribute attribute) const;
    QVLayoutConstraintRef constraintForAttribute(QVLayoutAttribute attribute) const;
    // Removes every constraint the view holds and every constraint elsewhere in
    // its tree that names it, so that its set-up can install a fresh set.
    void removeAllConstraints();

    // ---- layer -----------------------------------------------------------------
    double alphaValue() const;
    void setAlphaValue(double alpha);
    bool isHidden() const { return m_hidden; }
    virtual void setHidden(bool hidden);

    QColor layerBackgroundColor() const;
    void setLayerBackgroundColor(const QColor& color);
    double layerCornerRadius() const;
    void setLayerCornerRadius(double radius);
    double borderWidth() const;
    void setBorderWidth(double width);
    QColor borderColor() const;
    void setBorderColor(const QColor& color);
    QVShadow shadow() const { return m_shadow; }
    void setShadow(const QVShadow& shadow);
    bool masksToBounds() const { return m_masksToBounds; }
    void setMasksToBounds(bool masks);
    // A clip shape in bounds coordinates (the shape layer mask); empty means none.
    std::optional<QPainterPath> maskPath() const { return m_maskPath; }
    void setMaskPath(std::optional<QPainterPath> path);

    // Unit coordinates of the point that scale and rotation keep in place;
    // (0, 0) for views, (0.5, 0.5) for standalone layers.
    QPointF anchorPoint() const { return m_anchor; }
    // Moves the anchor without moving the view on screen.
    void setAnchorPoint(const QPointF& anchor);
    void centerAnchorPoint() { setAnchorPoint(QPointF(0.5, 0.5)); }
    // Frame origin plus anchor × size, in the superview's coordinates.
    QPointF position() const;
    void setPosition(const QPointF& position);
    // A 3D transform; the part that acts in the view's plane is drawn.
    QMatrix4x4 layerTransform() const;
    void setLayerTransform(const QMatrix4x4& transform);
    double zPosition() const;
    void setZPosition(double z);

    // The image drawn over the background, placed by the gravity.
    QImage contents() const { return m_contents; }
    void setContents(const QImage& image);
    QVContentsGravity contentsGravity() const { return m_gravity; }
    void setContentsGravity(QVContentsGravity g);

    // Generic key-path access: model and presentation values, and the setter
    // that springs and implicit actions go through.
    QVariant modelValue(const QString& keyPath) const;
    QVariant presentationValue(const QString& keyPath) const;
    void setLayerValue(const QString& keyPath, const QVariant& value);
    static bool isAnimatableKeyPath(const QString& keyPath);

    // Implicit actions: when on, a change of an animatable value outside
    // QVRunNoAnimationBlock animates over 0.25 s unless actionForKey refuses.
    // Standalone layers have them on; views have them off, as on the platform.
    bool implicitActionsEnabled() const { return m_implicitActions; }
    void setImplicitActionsEnabled(bool on) { m_implicitActions = on; }
    void setActionForKeyProvider(std::function<bool(const QString& key)> allows) { m_actionProvider = std::move(allows); }

    // ---- animations ------------------------------------------------------------
    // Adds under a key (an empty key gets a unique one); an animation already
    // under that key is removed first and its delegate told it did not finish.
    void addAnimation(const std::shared_ptr<QVBasicAnimation>& animation, const QString& key);
    void removeAnimationForKey(const QString& key);
    void removeAllAnimations();
    std::shared_ptr<QVBasicAnimation> animationForKey(const QString& key) const;
    QStringList animationKeys() const;

    // Inside QVAnimationContext::runAnimationGroup, animates the change with the
    // group's duration and timing; elsewhere sets it at once.
    void animateLayerValue(const QString& keyPath, const QVariant& value);

    // ---- events ----------------------------------------------------------------
    // The deepest view under the point (in the superview's coordinates) that
    // takes the mouse, or nullptr.
    virtual QVLayerView* hitTest(const QPointF& pointInSuperview);
    // Standalone layers never take the mouse.
    bool isLayerOnly() const { return m_layerOnly; }
    virtual bool mouseDownCanMoveWindow() const { return !m_layerOnly; }
    // The platform's tag is read-only: -1.
    virtual qint64 tag() const { return -1; }
    virtual QString description() const;

    virtual void mouseDown(QGraphicsSceneMouseEvent* event) { event->ignore(); }
    virtual void mouseDragged(QGraphicsSceneMouseEvent* event) { event->ignore(); }
    virtual void mouseUp(QGraphicsSceneMouseEvent* event) { event->ignore(); }
    virtual void rightMouseDown(QGraphicsSceneMouseEvent* event) { event->ignore(); }
    virtual void mouseEntered(QGraphicsSceneHoverEvent*) {}
    virtual void mouseExited(QGraphicsSceneHoverEvent*) {}
    virtual void mouseMoved(QGraphicsSceneHoverEvent*) {}
    void setTracksMouseHover(bool on) { setAcceptHoverEvents(on); }

    // Renders the view and its subviews (as shown now), over what its
    // superviews paint, into an ARGB image; views beside it are left out.
    QImage renderToImage(double scale = 1.0);

    // QGraphicsItem
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    QPainterPath shape() const override;

protected:
    // For standalone layers (text and image layers inside a view).
    struct LayerOnlyTag {};
    QVLayerView(LayerOnlyTag, QVLayerView* superview);

    // Draws the layer's own content after the background and before the border.
    virtual void drawContents(QPainter* painter);
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    // True when this view may take the mouse at all (not only at a point).
    virtual bool acceptsMouseEvents() const { return !m_layerOnly; }
    // Constraint and layout changes call this; the next pass rebuilds the solver.
    void layoutChanged();

private:
    friend class QVLayoutEngine;
    friend class QVLayoutConstraint;
    friend class QVWindow;
    struct RunningAnimation;

    bool acceptsMouseInHierarchy() const;
    QVLayerView* rootView();
    QVLayoutEngine& engine();
    void scheduleLayoutPass();
    void runLayoutPass();
    void applyPresentation(const QString& keyPath);
    void applyGeometry();
    void applyTransform();
    void applyShadow();
    void tickAnimations(double now);
    void ensureTicking();
    void stopAnimation(std::size_t index, bool finished);
    void notifyWindowChange(QVWindow* oldWindow);
    void dropConstraintsLeavingTree();

    QRectF m_frame;
    QRectF m_assignedFrame;
    bool m_hidden = false;
    bool m_needsLayout = true;
    bool m_translatesMask = true;
    bool m_layerOnly = false;
    bool m_masksToBounds = false;
    bool m_implicitActions = false;
    double m_hugging[2] = {250, 250};
    double m_compression[2] = {750, 750};
    QList<QVLayoutConstraintRef> m_constraints;

    QVariantMap m_model;                // animatable values by key path
    QVShadow m_shadow;
    std::optional<QPainterPath> m_maskPath;
    QPointF m_anchor{0, 0};
    QImage m_contents;
    QVContentsGravity m_gravity = QVContentsGravity::Resize;
    std::function<bool(const QString&)> m_actionProvider;
    std::function<void()> m_layoutObserver;

    std::vector<std::unique_ptr<RunningAnimation>> m_animations;
    int m_tickObserver = 0;
    QVAnimationClock* m_tickClock = nullptr; // the clock m_tickObserver is on
    int m_nextAnimationKey = 1;

    std::unique_ptr<QVLayoutEngine> m_engine; // only on the root of a tree
    bool m_layoutScheduled = false;
    bool m_inLayoutPass = false;
    QPointer<QVWindow> m_lastWindow;
};

// The group animations of the platform's animation context.
class QVAnimationContext {
public:
    // Runs changes with a group open; animateLayerValue calls inside it animate
    // with this duration and timing. The completion runs once all of them
    // stopped, or on the next clock tick when none was started.
    static void runAnimationGroup(double duration, const QVTimingFunction& timing,
                                  const std::function<void()>& changes, std::function<void()> completion);
    struct Group;
    static Group* currentGroup();
};
