#pragma once

#include <QString>

#include <memory>

class QTemporaryDir;

// A new folder only we can enter (mkdtemp, mode 0700) under parent (empty:
// the system's temporary folder), named prefix and a random suffix, removed
// with the returned object. Null, logged with `what`, when it cannot be made.
std::unique_ptr<QTemporaryDir> QVMakePrivateFolder(const QString& parent, const QString& prefix, const char* what);
