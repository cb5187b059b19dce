#pragma once

// Wires the export subsystem into the application at start-up: the manager
// classes by name, the save panel's accessory, the menus' catalogue and the
// upload component. Main thread, once, before the first window.
void QVExportSetup();
