#pragma once

#include <QStringList>

class QMimeData;

// What a drop carries that the application can open. File URLs are local
// paths here.

// The local files among the drop's URLs, validated against allBundleTypes()
// with folders opened one level deep.
QStringList validURLs(const QMimeData& data);

// Each path in order: a folder, while depth is above 0, contributes its
// entries (hidden ones included, by name) validated with depth - 1; a folder
// that cannot be listed contributes nothing. Any other path is kept when its
// lower-cased extension is one of validFileTypes, compared exactly.
QStringList validateURLs(const QStringList& paths, const QStringList& validFileTypes, int deepness);

// The "CFBundleTypeExtensions" of every document type of the main bundle, as
// declared (not lower-cased), read afresh at every call.
QStringList allBundleTypes();
