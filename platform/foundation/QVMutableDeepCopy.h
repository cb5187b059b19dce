#pragma once

#include <QMetaType>
#include <QSharedPointer>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// Deep copies of property-list-like containers. Qt containers share their data
// until written; a deep copy rebuilds every nested list and map so that no
// container of the copy shares storage with the source (copies handed to other
// threads, or kept while the source is edited in place).
//
// An object held in a QVariant as QSharedPointer<QVMutableDeepCopyingProtocol>
// is copied through its own mutableDeepCopy(); every other value is copied as
// a value. Any thread, for a source no other thread writes meanwhile.
class QVMutableDeepCopyingProtocol {
public:
    virtual ~QVMutableDeepCopyingProtocol() = default;
    virtual QSharedPointer<QVMutableDeepCopyingProtocol> mutableDeepCopy() const = 0;
};
Q_DECLARE_METATYPE(QSharedPointer<QVMutableDeepCopyingProtocol>)

QVariantList QVMutableDeepCopy(const QVariantList& list);
QVariantMap QVMutableDeepCopy(const QVariantMap& map);
QVariant QVMutableDeepCopy(const QVariant& value);
