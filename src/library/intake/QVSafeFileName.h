#pragma once

#include <QString>

// A name handed in from outside (a drag source's promised file, a dropped
// file's suggested name) made fit to be one file name in a folder of ours:
// only its last path component is kept, "/", "\" and NUL go, and "." and ".."
// (or nothing) are refused with an empty result.
QString QVSafeFileName(const QString& name);
