/*
 * Supplies the test folders from environment variables and a wait loop that keeps events running.
 */
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QUuid>

namespace vantorel::test {

QString homeDir() { return qEnvironmentVariable("HOME"); }

QString makeTempDir(const QString& hint)
{
    // The random UUID keeps two calls with the same hint apart.
    const QString path = homeDir() + QStringLiteral("/") + hint + QStringLiteral("-")
        + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(path);
    return path;
}

QString sourceDir() { return qEnvironmentVariable("VANTOREL_TEST_SOURCE_DIR"); }
QString binaryDir() { return qEnvironmentVariable("VANTOREL_TEST_BINARY_DIR"); }
QString resourcesDir() { return qEnvironmentVariable("VANTOREL_RESOURCES"); }

bool runMainUntil(const std::function<bool()>& condition, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // bound of 0.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace vantorel::test
