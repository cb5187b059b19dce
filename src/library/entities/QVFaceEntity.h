#pragma once

#include "library/entities/QVStorableEntity.h"

#include <QVariantList>

// The faces of one photo, as a list. Costs nothing to the memory budget, so
// it is never evicted.
class QVFaceEntity : public QVStorableEntity {
public:
    static constexpr const char* staticClassName = "QVFaceEntity";
    QString className() const override { return QString::fromLatin1(staticClassName); }

    void setFaces(const QVariantList& faces) { setCacheObject(QVariant(faces)); }
    QVariantList faces() const { return cacheObject().toList(); }

    quint64 cost() const override { return 0; }
    QList<int> cachedClasses() const override { return {QMetaType::QVariantList}; }

protected:
    std::shared_ptr<QVStorableEntity> makeEmpty() const override { return std::make_shared<QVFaceEntity>(); }
};
