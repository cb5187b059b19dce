#pragma once

#include "export/QVExportType.h"

#include <QStringList>

// The application services an export manager touches, so that managers can be
// tested without the facade. Main thread.
class QVExportHost {
public:
    virtual ~QVExportHost() = default;
    virtual void setExporting(bool exporting) = 0;
    virtual void setExported(bool exported) = 0;
    // Cancels every queued image operation and cleans the caches; the source
    // list stays.
    virtual void cancelExportProcessing() = 0;
    // One image-export record per photo and the export counter up by one.
    virtual void trackExport(const QStringList& paths, QVExportType type) = 0;

    // The facade and the usage statistics of this process.
    static QVExportHost& application();
};
