#pragma once

#include "foundation/QVError.h"

#include <QString>

// Unpacks zip archives (style packages). The whole archive is checked before
// anything is written: an entry with an absolute path, a ".." component, a
// link, or a size above the configured bounds makes the call fail and write
// nothing. What an archive expands to is also bounded against its own size
// (a few kilobytes must not unpack to gigabytes) and, when budget is not
// negative, against that many bytes. Files are written to a temporary name
// and renamed into place. written (when given) receives the bytes unpacked.
class QVZipArchiveHelper {
public:
    static bool unzipFileAtPath(const QString& path, const QString& destination, QVError* error = nullptr,
                                qint64 budget = -1, qint64* written = nullptr);
    // No archive may expand past max(kExpansionFloorBytes, kMaxExpansionRatio x its size).
    static constexpr qint64 kMaxExpansionRatio = 50;
    static constexpr qint64 kExpansionFloorBytes = 16LL * 1024 * 1024;
};
