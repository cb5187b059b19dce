/*
 * Rebuilds nested containers by mutual recursion: the list and map overloads pass each element to
 * the QVariant overload, which passes nested lists and maps back to them. Types that the QVariant
 * overload does not list are returned as plain QVariant copies.
 */
#include "foundation/QVMutableDeepCopy.h"

#include <QVariantHash>

QVariantList QVMutableDeepCopy(const QVariantList& list)
{
    QVariantList copy;
    copy.reserve(list.size());
    for (const QVariant& item : list)
        copy.append(QVMutableDeepCopy(item));
    return copy;
}

QVariantMap QVMutableDeepCopy(const QVariantMap& map)
{
    QVariantMap copy;
    // Keys are rebuilt from their characters, because copying a QString would share its buffer
    // with the source.
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        copy.insert(QString(it.key().constData(), it.key().size()), QVMutableDeepCopy(it.value()));
    return copy;
}

QVariant QVMutableDeepCopy(const QVariant& value)
{
    // The exact stored type picks the case, so a QStringList stays a QStringList in the copy
    // instead of becoming a QVariantList.
    switch (value.metaType().id()) {
    case QMetaType::QVariantList:
        return QVMutableDeepCopy(value.toList());
    case QMetaType::QVariantMap:
        return QVMutableDeepCopy(value.toMap());
    case QMetaType::QVariantHash: {
        const QVariantHash hash = value.toHash();
        QVariantHash copy;
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            copy.insert(it.key(), QVMutableDeepCopy(it.value()));
        return copy;
    }
    case QMetaType::QStringList: {
        QStringList copy;
        for (const QString& s : value.toStringList())
            copy.append(QString(s.constData(), s.size()));
        return copy;
    }
    case QMetaType::QString: {
        const QString s = value.toString();
        return QString(s.constData(), s.size());
    }
    case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        return QByteArray(b.constData(), b.size());
    }
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<QSharedPointer<QVMutableDeepCopyingProtocol>>()) {
        const auto object = value.value<QSharedPointer<QVMutableDeepCopyingProtocol>>();
        // A null pointer is stored again as null, keeping the variant's type.
        return QVariant::fromValue(object ? object->mutableDeepCopy() : object);
    }
    return value;
}
