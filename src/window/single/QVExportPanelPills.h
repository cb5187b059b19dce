#pragma once

#include "export/panel/QVExportBeginPills.h"

// The single-image screen's boost slider and styles strip as the export
// panel's begin view makes them.
QVExportBeginPills QVExportPanelPills();
// Makes every begin view of the process use them.
void QVInstallExportPanelPills();
