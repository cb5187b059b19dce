#pragma once

#include "ui/layout/QVLayoutSolver.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

class QVLayerView;

enum class QVLayoutAttribute {
    NotAnAttribute = 0,
    Left,
    Right,
    Top,
    Bottom,
    Leading,
    Trailing,
    Width,
    Height,
    CenterX,
    CenterY,
};

class QVLayoutConstraint;
using QVLayoutConstraintRef = std::shared_ptr<QVLayoutConstraint>;

// first.attribute relation multiplier × second.attribute + constant, at a priority.
// A constraint is held by one view (the nearest common ancestor of its items
// when activated); the view's layout pass solves every constraint held in its
// window's view tree. Changing the constant of an installed constraint re-solves
// incrementally, so animations may change it every frame. Main thread only.
class QVLayoutConstraint : public std::enable_shared_from_this<QVLayoutConstraint> {
public:
    static QVLayoutConstraintRef constraintWithItem(QVLayerView* first, QVLayoutAttribute firstAttribute,
                                                    QVLayoutRelation relation, QVLayerView* second,
                                                    QVLayoutAttribute secondAttribute, double multiplier,
                                                    double constant);

    // Visual format ("H:|-(10)-[a(==40@750)]-gap-[b(==a)]-|"); metrics name numbers,
    // views name the items. A malformed format logs why and answers no constraints.
    static QList<QVLayoutConstraintRef> constraintsWithVisualFormat(const QString& format,
                                                                   const QVariantMap& metrics,
                                                                   const QMap<QString, QVLayerView*>& views);
    // Installs or removes each constraint on its items' nearest common ancestor.
    static void activateConstraints(const QList<QVLayoutConstraintRef>& constraints);
    static void deactivateConstraints(const QList<QVLayoutConstraintRef>& constraints);

    QVLayerView* firstItem() const { return m_first; }
    QVLayerView* secondItem() const { return m_second; }
    QVLayoutAttribute firstAttribute() const { return m_firstAttribute; }
    QVLayoutAttribute secondAttribute() const { return m_secondAttribute; }
    QVLayoutRelation relation() const { return m_relation; }
    double multiplier() const { return m_multiplier; }

    double constant() const { return m_constant; }
    void setConstant(double constant);
    double priority() const { return m_priority; }
    // Changing between required and optional after installation is refused, as
    // the platform does; other changes re-solve.
    void setPriority(double priority);
    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString& identifier) { m_identifier = identifier; }

    bool isActive() const { return m_holder != nullptr; }
    void setActive(bool active);
    QVLayerView* holder() const { return m_holder; }

    // The engine's side: whether the constant is an edit variable, and its variable.
    bool hasAnimatedConstant() const { return m_constantAnimated; }
    const QVLayoutVariable& constantVariable() const { return m_constantVariable; }

private:
    friend class QVLayerView;
    QVLayoutConstraint() = default;

    QPointer<QVLayerView> m_first, m_second;
    QVLayoutAttribute m_firstAttribute = QVLayoutAttribute::NotAnAttribute;
    QVLayoutAttribute m_secondAttribute = QVLayoutAttribute::NotAnAttribute;
    QVLayoutRelation m_relation = QVLayoutRelation::Equal;
    double m_multiplier = 1;
    double m_constant = 0;
    double m_priority = QVLayoutPriority::Required;
    QString m_identifier;
    QPointer<QVLayerView> m_holder;
    bool m_constantAnimated = false;
    QVLayoutVariable m_constantVariable;
};
