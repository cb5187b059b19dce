/*
 * Looks a slot up by name in Qt's meta-object data, inherited methods included.
 */
#include "core/QVResponder.h"

#include <QMetaObject>
#include <QObject>

bool QVRespondsToAction(const QObject* object, const QByteArray& action)
{
    if (!object || action.isEmpty())
        return false;
    const QMetaObject* meta = object->metaObject();
    // The signature must match exactly: "copy" is found as copy() or copy(QObject*), not as
    // copy(int).
    return meta->indexOfMethod(action + "()") >= 0 || meta->indexOfMethod(action + "(QObject*)") >= 0;
}
