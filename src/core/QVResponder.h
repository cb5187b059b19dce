#pragma once

#include <QByteArray>

class QObject;

// True when the object has a slot or invokable named action, taking nothing
// or one QObject* (the sender), as QVPerformSelector calls them.
bool QVRespondsToAction(const QObject* object, const QByteArray& action);
