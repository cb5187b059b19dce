#pragma once

#include "ui/view/QVLayerView.h"

#include <QPointer>
#include <QSizeF>
#include <QStringList>
#include <QVariantMap>

// Screens and views that take part in a mode transition name their moving
// views: a dictionary from fixed string keys to views (held as QObject*), and
// for the open screen one Boolean flag. A missing view leaves its key out.
using QVAnimatableViews = QVariantMap;

inline QVariant QVAnimatableValue(QVLayerView* view) { return QVariant::fromValue(static_cast<QObject*>(view)); }
// The view under the key, or nullptr when the key is missing or holds no view.
inline QVLayerView* QVAnimatableView(const QVAnimatableViews& views, const QString& key)
{
    const QVariant value = views.value(key);
    if (value.metaType() != QMetaType::fromType<QObject*>())
        return nullptr;
    return qobject_cast<QVLayerView*>(value.value<QObject*>());
}
inline void QVInsertAnimatableView(QVAnimatableViews& views, const QString& key, QVLayerView* view)
{
    if (view)
        views.insert(key, QVAnimatableValue(view));
}

class QVExportContainerAnimatable {
public:
    virtual ~QVExportContainerAnimatable() = default;
    virtual QVAnimatableViews animatableViews() const = 0;
};

// Markers the transition controllers find their screens by.
class QVExportOpenContainerAnimatable : public virtual QVExportContainerAnimatable {};
class QVExportSingleContainerAnimatable : public virtual QVExportContainerAnimatable {};
class QVExportMultiContainerAnimatable : public virtual QVExportContainerAnimatable {
public:
    virtual QStringList imagePaths() const = 0;
    virtual double cellInset() const = 0;
    virtual QSizeF cellSize() const = 0;
};
