#pragma once

#include <QString>

#include <functional>

// Paths every test may rely on. The test main points HOME and the XDG folders
// at a private temporary folder before anything reads them.
namespace vantorel::test {

// The private home made for this test program (removed when it exits).
QString homeDir();
// A fresh, empty folder below homeDir(), unique per call.
QString makeTempDir(const QString& hint = QStringLiteral("tmp"));
// The source tree and the build tree, for fixtures and built helpers.
QString sourceDir();
QString binaryDir();
// The bundle folder (the build tree's resources/, made from the source's).
QString resourcesDir();

// Runs the calling thread's events until the condition holds: false when it
// still does not after the bound (only a guard against a hang).
bool runMainUntil(const std::function<bool()>& condition, int milliseconds = 300000);

} // namespace vantorel::test
