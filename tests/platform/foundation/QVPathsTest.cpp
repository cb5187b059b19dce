/*
 * Checks how folder paths are derived from identifiers, the home directory and XDG_DATA_HOME, that
 * the folders exist and are private, and that unusable names are refused.
 */
#include "foundation/QVPaths.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

TEST(QVPaths, AppGroupIdentifierDropsPhotoExtension)
{
    // The third row shows that the extension suffix is dropped from the prefix too, the fourth
    // that an empty prefix still leaves the joining dot.
    const struct {
        const char *prefix, *bundle, *expected;
    } cases[] = {
        {"group", "com.vntrl3.na", "group.com.vntrl3.na"},
        {"group", "com.vntrl3.na.photoextension", "group.com.vntrl3.na"},
        {"group.photoextension", "com.vntrl3.na.photoextension", "group.com.vntrl3.na"},
        {"", "com.vntrl3.na", ".com.vntrl3.na"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QVPaths::appGroupIdentifier(c.prefix, c.bundle), c.expected) << c.bundle;
}

TEST(QVPaths, FoldersLiveUnderThePrivateHomeAndAreMadePrivate)
{
    const QString home = vantorel::test::homeDir();
    const QString support = QVPaths::applicationSupportDirectory();
    const QString caches = QVPaths::cachesDirectory();
    const QString group = QVPaths::containerDirectoryForGroup("group.com.vntrl3.na");
    EXPECT_EQ(support, home + "/.local/share/com.vntrl3.na");
    EXPECT_EQ(caches, home + "/.cache/com.vntrl3.na");
    EXPECT_EQ(group, home + "/.local/share/group.com.vntrl3.na");
    for (const QString& dir : {support, caches, group}) {
        const QFileInfo info(dir);
        EXPECT_TRUE(info.isDir()) << dir.toStdString();
        // Mode 0700 has none of these bits; 0755 would fail by its read bits for group and others.
        EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
    }
}

TEST(QVPaths, UnsetOrRelativeXdgVariablesFallBackToHome)
{
    // The environment belongs to the whole process, so the value is kept and put back for later
    // tests.
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(QVPaths::dataHome(), QDir::homePath() + "/.local/share");
    qputenv("XDG_DATA_HOME", "relative/share");
    EXPECT_EQ(QVPaths::dataHome(), QDir::homePath() + "/.local/share");
    qputenv("XDG_DATA_HOME", saved);
}

TEST(QVPaths, IdentifiersThatAreNotOneFolderNameAreRefused)
{
    for (const QString& bad : {QString(), QString("."), QString(".."), QString("a/b"), QString("../x"),
                               QString("a") + QChar(0) + "b"}) {
        // The check and the function that uses it are both asked, so neither can accept a name the
        // other refuses.
        EXPECT_FALSE(QVPaths::isUsableFolderName(bad));
        EXPECT_TRUE(QVPaths::containerDirectoryForGroup(bad).isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(QVPaths::dataHome() + "/x"));
}
