#pragma once

#include "export/plugin/QVPluginPreset.h"

#include <QStringList>

class QVSourceManager;
class QVPluginController;

// Plug-in mode's place in the application's start-up and end. Main thread.
namespace QVPluginSession {

// Registers "QVPluginController" with the export manager factory and, in
// plug-in mode, applies the host's recorded choices to the handed photos.
void setup();

// The controller the main window uses for the installer and the cancel.
QVPluginController& windowController();

// The recorded choices (-QVPresetPath) applied to paths: boost, style, switches.
void applyRecordedChoices(const QVPluginPreset& preset, const QStringList& paths);
// The choices made for path now, as the host should replay them.
QVPluginPreset currentChoices(const QString& path);
// currentChoices of the handed photo written to -QVPresetPath, when given.
void recordChoices();

// With -QVShouldProcessAutomatically: the handed photos join the source list
// and are applied at once, without a window. False when the run is not one.
bool startAutomaticRun(QVSourceManager& source);

} // namespace QVPluginSession
