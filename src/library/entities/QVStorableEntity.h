#pragma once

#include "library/entities/QVEntity.h"

#include <QList>
#include <QVariant>

#include <memory>
#include <mutex>

// An entity that holds one cache object: encoded image data (QByteArray) for
// the image kinds, a list (QVariantList) for faces. The object is replaced
// and read whole under the entity's lock.
class QVStorableEntity : public QVEntity {
public:
    qint64 currentVersion() const override { return 1; }

    // Stores the object only when validateCacheObject() accepts it.
    virtual void setCacheObject(const QVariant& object);
    QVariant cacheObject() const;

    // Class name followed by "DataKey".
    QString dataKey() const;

    // Metatype ids accepted as cache object; none here.
    virtual QList<int> cachedClasses() const { return {}; }
    bool validateCacheObject(const QVariant& object) const;

    // A new entity of the same class sharing the cache object (the decoded
    // image is not carried over).
    std::shared_ptr<QVStorableEntity> copy() const;

    void encodeWithCoder(QVKeyedArchiver& coder) const override;
    bool initWithCoder(const QVKeyedUnarchiver& coder) override;

protected:
    // A fresh, empty entity of the concrete class (initWithPath:).
    virtual std::shared_ptr<QVStorableEntity> makeEmpty() const = 0;
    virtual void storeCacheObject(const QVariant& object);
    // The same two with m_mutex already held.
    void storeCacheObjectLocked(const QVariant& object) { m_cacheObject = object; }
    const QVariant& cacheObjectLocked() const { return m_cacheObject; }

    mutable std::mutex m_mutex;

private:
    QVariant m_cacheObject;
};
