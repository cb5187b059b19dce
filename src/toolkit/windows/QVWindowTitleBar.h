#pragma once

#include <QString>

class QVWindow;
class QVWindowButton;

// A 12-point window button of a kind ("close", "minimize") with the bundle
// images "window_<kind>_active", "_notkey", "_inactive", "_rollover", "_pressed".
QVWindowButton* QVMakeWindowButton(const QString& kind, const QString& groupIdentifier);

// Our windows have no system frame, so a window without buttons of its own
// gets close and minimise buttons at its top-left, above its content, in one
// rollover group per window. Answers the close button.
QVWindowButton* QVInstallStandardWindowButtons(QVWindow* window);
