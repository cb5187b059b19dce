#pragma once

#include <QByteArray>
#include <QString>

class QVKeyedArchiver;
class QVKeyedUnarchiver;

// The root of the cache entities. An entity archives itself straight into the
// top level of a keyed archive; the reader must already know its class
// (QVEntityClass). Entities are shared between threads: subclasses keep their
// state behind a lock.
class QVEntity {
public:
    virtual ~QVEntity() = default;

    // The class name under which the entity is cached and archived.
    virtual QString className() const = 0;
    // Bytes the entity holds, for the memory cache's budget.
    virtual quint64 cost() const = 0;
    virtual qint64 currentVersion() const = 0;

    // The keyed archive of this entity.
    QByteArray entityData() const;

    // Writes "Version".
    virtual void encodeWithCoder(QVKeyedArchiver& coder) const;
    // Reads "Version"; false (no entity) when it is missing or differs from
    // currentVersion().
    virtual bool initWithCoder(const QVKeyedUnarchiver& coder);

    static const QString versionKey;
};
