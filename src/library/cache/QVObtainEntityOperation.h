#pragma once

#include "library/operations/QVPathOperation.h"

#include <QString>

#include <memory>
#include <mutex>

class QVEntitiesStorage;
class QVEntityClass;
class QVStorableEntity;

// Makes the entity of one key: the key's last archive from the store, or a
// new empty entity whose archive is appended. Runs on the cache-internal
// queue; requests for the key made before it ends join it as callbacks.
class QVObtainEntityOperation : public QVPathOperation {
public:
    QVObtainEntityOperation(const QString& path, QString key, const QVEntityClass& entityClass,
                            QVEntitiesStorage& storage);

    const QString& entityKey() const { return m_entityKey; }
    const QVEntityClass& entityClass() const { return m_entityClass; }
    // The result; null until the operation has run.
    std::shared_ptr<QVStorableEntity> entity() const;

protected:
    void main() override;

private:
    const QString m_entityKey;
    const QVEntityClass& m_entityClass;
    QVEntitiesStorage& m_storage;
    mutable std::mutex m_mutex;
    std::shared_ptr<QVStorableEntity> m_entity;
};
