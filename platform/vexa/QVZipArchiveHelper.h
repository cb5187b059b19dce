#pragma once

#include "foundation/QVError.h"

#include <QString>

// Unpacks zip archives (style packages). The whole archive is checked before
// anything is written: an entry with an absolute path, a ".." component, a
// link, or a size above the configured bounds makes the call fail and write
// nothing. Files are written to a temporary name and renamed into place.
class QVZipArchiveHelper {
public:
    static bool unzipFileAtPath(const QString& path, const QString& destination, QVError* error = nullptr);
};
