#pragma once

#include <QStringList>

// The "CFBundleTypeExtensions" of every "CFBundleDocumentTypes" entry of the
// main bundle, concatenated in declaration order. Built once, on first use
// (thread-safe); the same list is returned ever after.
const QStringList& QVAllowedFileTypes();

// The same rule over any information dictionary.
QStringList QVAllowedFileTypesFromInfo(const QVariantMap& info);
