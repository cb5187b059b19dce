/*
 * Runs QVFilesFromArguments over a table of argument lists and compares the absolute paths it
 * returns with the expected ones.
 */
#include "core/QVCommandLine.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

TEST(CommandLine, NamesStartingWithADashAreFilesWhenTheyExist)
{
    const QString dir = vantorel::test::makeTempDir("cmdline");
    // Of the names in the table this is the one file on disk, so "-photo.jpg" is kept while
    // "-reverse" is dropped as an option.
    QFile(dir + "/-photo.jpg").open(QIODevice::WriteOnly);
    QDir::setCurrent(dir);
    struct Row {
        const char* name;
        QStringList arguments;
        QStringList expected;
    };
    const Row rows[] = {
        {"plain file", {"app", "a.jpg"}, {dir + "/a.jpg"}},
        {"unknown option", {"app", "-reverse", "a.jpg"}, {dir + "/a.jpg"}},
        {"existing dash file", {"app", "-photo.jpg"}, {dir + "/-photo.jpg"}},
        {"after a double dash", {"app", "--", "-missing.jpg", "--"}, {dir + "/-missing.jpg", dir + "/--"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(QVFilesFromArguments(row.arguments), row.expected) << row.name;
}
