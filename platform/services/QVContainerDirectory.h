#pragma once

#include <QString>

// The app-group container: shared files (batch presets, event logs, user
// styles) live in $XDG_DATA_HOME/<group id>.
//
// main configures the group identifier once, before any other thread starts
// (QVPaths::appGroupIdentifier(QVServiceUtils::containerIdentifier(), bundle id)).
// An identifier that cannot name a folder is logged and refused (false).
bool QVConfigureWithContainerIdentifier(const QString& groupIdentifier);
// The configured group identifier; before configuration, the one main would form.
QString QVContainerIdentifier();
// The container folder, made when missing; empty when it cannot be made.
QString QVContainerDirectory();
