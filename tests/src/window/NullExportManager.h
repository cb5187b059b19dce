#pragma once

// An export manager that does nothing but answer its handed paths and count
// cancels: the panels' own steps are what the window tests look at.
#include "export/QVExportManagable.h"

#include <QStringList>

class NullExportManager : public QVExportManagable {
public:
    void exportWithType(QVExportType) override {}
    void cancelProcessing() override { ++cancels; }
    void finishExport() override {}
    QVExportProgressUpdatable* progressUpdater() const override { return updater; }
    void setProgressUpdater(QVExportProgressUpdatable* u) override { updater = u; }
    QStringList paths() const override { return handed; }
    QVExportType type() const override { return 0; }
    QVExportOptionsViewDelegate* exportOptionDelegate() const override { return nullptr; }
    void setExportOptionDelegate(QVExportOptionsViewDelegate*) override {}
    QVExportProgressUpdatable* updater = nullptr;
    int cancels = 0;
    QStringList handed;
};
