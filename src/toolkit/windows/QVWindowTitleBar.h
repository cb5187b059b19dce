#pragma once

class QVWindow;
class QVWindowButton;

// Our windows have no system frame, so a window without buttons of its own
// gets close and minimise buttons at its top-left, above its content, in one
// rollover group per window. Answers the close button.
QVWindowButton* QVInstallStandardWindowButtons(QVWindow* window);
