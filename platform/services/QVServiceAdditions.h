#pragma once

#include "foundation/QVBundle.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <type_traits>

// Small helpers on strings, lists and bundles that many layers share.

// A new random UUID in its upper-case string form with dashes
// ("2EA9ADF2-0E81-4709-809A-46DF01F8632D").
QString QVUUIDString();

// The list of fn(item) for each item, in order.
template <typename T, typename Fn>
auto QVMap(const QList<T>& list, Fn&& fn) -> QList<std::invoke_result_t<Fn&, const T&>>
{
    QList<std::invoke_result_t<Fn&, const T&>> result;
    result.reserve(list.size());
    for (const T& item : list)
        result.append(fn(item));
    return result;
}

// File URLs of paths, and the local paths of URLs (URLs that are not local
// files are left out).
QList<QUrl> QVURLsArray(const QStringList& paths);
QStringList QVPathsArray(const QList<QUrl>& urls);

// The application's own bundle (the main bundle; companions have none).
const QVBundle& QVAppBundle();

// Sends an action to a target: invokes the target's slot or invokable method
// named action, with the sender when the method takes one QObject* argument,
// else without arguments. False when the target is gone or has no such method.
// Call it on the target's thread: the method runs at once, on the caller's.
bool QVPerformSelector(QObject* target, const char* action, QObject* sender);
