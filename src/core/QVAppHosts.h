#pragma once

#include <QString>

// A deployment setting: the standard user defaults' value, else the bundle's
// Info.plist value of the same key, trimmed; empty when neither has one.
// Hosts and addresses are settings, never constants in the code.
QString QVAppSetting(const QString& key);
