/*
 * Checks a settings store kept in an INI file: what is written, what a second instance reads back,
 * and what happens with damaged, foreign or badly named input. Most tests write through one
 * QVUserDefaults and read through another on the same path, so the answer comes from the file and
 * not from memory. Reads fall back from stored values to registered defaults and then to an empty
 * value. The last tests cover the shared instances, which are looked up by name and live in the
 * config folder, and several threads writing through one instance.
 */
#include "foundation/QVUserDefaults.h"

#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QSettings>
#include <QDataStream>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Returns only a path. The file itself appears when a store or the test first writes to it, so
// tests begin without stored values.
QString freshIniPath()
{
    return vantorel::test::makeTempDir(QStringLiteral("defaults")) + QStringLiteral("/settings.ini");
}

struct RoundTripCase {
    const char* name;
    QVariant value;
};

} // namespace

TEST(QVUserDefaults, ValuesKeepTypesWhenANewInstanceReadsTheFile)
{
    // Containers sit inside containers here (a list in the map, a map in that list, another list
    // in that map), so types must survive at every depth and not just at the top.
    const QVariantMap nested{
        {QStringLiteral("name"), QStringLiteral("Portrait")},
        {QStringLiteral("amount"), 42},
        {QStringLiteral("ratio"), 0.75},
        {QStringLiteral("enabled"), true},
        {QStringLiteral("layers"),
         QVariantList{QStringLiteral("tone"), 3, false,
                      QVariantMap{{QStringLiteral("inner"), QVariantList{1.5, QStringLiteral("x")}}}}},
    };
    // Most cases are values that plain INI text would blur. Text such as "1" or "true" could
    // return as a number or a bool, a list of one string as a bare string, and text starting with
    // "@Variant(" as an encoded value, since QSettings uses that form itself.
    const std::vector<RoundTripCase> cases{
        {"string", QStringLiteral("hello, world")},
        {"empty string", QString()},
        {"string that looks like a number", QStringLiteral("1")},
        {"string that looks like a bool", QStringLiteral("true")},
        {"string with the INI escape sign", QStringLiteral("@Variant(not really)")},
        {"string with newline and equals", QStringLiteral("a=b\nc;d")},
        {"integer", QVariant(qint64(-1234567890123))},
        {"int", 7},
        {"double", 2.5},
        {"float", QVariant(0.5f)},
        {"list holding a float and a date",
         QVariantList{QVariant(1.25f), QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC), 3}},
        {"bool", false},
        {"one-element string list", QStringList{QStringLiteral("fr")}},
        {"string list", QStringList{QStringLiteral("en"), QStringLiteral("de, ch")}},
        {"mixed list", QVariantList{1, true, QStringLiteral("s"), 2.25}},
        {"nested map", nested},
        {"bytes", QByteArray("\0\1binary", 8)},
        {"date", QDateTime(QDate(2024, 2, 29), QTime(12, 30), Qt::UTC)},
    };
    const QString path = freshIniPath();
    {
        // The writer is gone before the reader opens the file, so nothing can be answered from the
        // writer's memory.
        QVUserDefaults writer(path);
        for (const RoundTripCase& c : cases)
            writer.setObject(c.value, QString::fromLatin1(c.name));
    }
    QVUserDefaults reader(path);
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariant back = reader.objectForKey(QString::fromLatin1(c.name));
        // The type is compared on its own because QVariant equality converts between numeric
        // types: an int 7 equals a 64-bit 7, so a changed type would pass the value check.
        EXPECT_EQ(back.metaType(), c.value.metaType());
        EXPECT_EQ(back, c.value);
    }
}

TEST(QVUserDefaults, WritesReachTheFileAtOnceAndNullRemoves)
{
    const QString path = freshIniPath();
    QVUserDefaults writer(path);
    writer.setInteger(5, QStringLiteral("count"));
    writer.setBool(true, QStringLiteral("flag"));
    // No sync call and the writer is still alive: a second reader sees both.
    EXPECT_EQ(QVUserDefaults(path).integerForKey(QStringLiteral("count")), 5);

    // Storing an invalid QVariant acts as a removal. Afterwards the key is absent, rather than
    // present with an empty value.
    writer.setObject(QVariant(), QStringLiteral("count"));
    writer.removeObjectForKey(QStringLiteral("flag"));
    QVUserDefaults reader(path);
    EXPECT_FALSE(reader.hasKey(QStringLiteral("count")));
    EXPECT_FALSE(reader.hasKey(QStringLiteral("flag")));
    EXPECT_FALSE(reader.objectForKey(QStringLiteral("count")).isValid());
}

TEST(QVUserDefaults, TheSettingsFolderAndFileAreTheUsersAlone)
{
    // The folder "made" does not exist yet, so the store has to create it, and the permissions
    // checked below are those it chose.
    const QString path = vantorel::test::makeTempDir(QStringLiteral("defaults")) + QStringLiteral("/made/settings.ini");
    QVUserDefaults writer(path);
    writer.setInteger(5, QStringLiteral("count"));
    writer.setInteger(6, QStringLiteral("count")); // a second write replaces the file
    // The mask keeps Qt's owner, group and other bits and leaves out the "user" bits, which
    // describe the current user's access. Only read and write for the owner may remain, also after
    // the file was replaced.
    EXPECT_EQ(QFileInfo(path).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
    // The folder also needs the owner's execute bit, without which the files in it could not be
    // opened.
    EXPECT_EQ(QFileInfo(QFileInfo(path).absolutePath()).permissions() & 0x7077,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(QVUserDefaults, RegisteredDefaultsAnswerUnsetKeysAndAreNeverWritten)
{
    const QString path = freshIniPath();
    QVUserDefaults defaults(path);
    defaults.registerDefaults({{QStringLiteral("quality"), 90}, {QStringLiteral("sounds"), true}});
    // A second registration merges with the first: "quality" changes from 90 to 80, while "sounds"
    // keeps its value.
    defaults.registerDefaults({{QStringLiteral("quality"), 80}});

    EXPECT_EQ(defaults.integerForKey(QStringLiteral("quality")), 80);
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("sounds")));
    // hasKey() speaks of stored values alone, so a key with just a registered default counts as
    // absent although the getters answer for it.
    EXPECT_FALSE(defaults.hasKey(QStringLiteral("quality")));

    defaults.setInteger(50, QStringLiteral("quality"));
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("quality")), 50);
    // Removing the stored 50 uncovers the registered 80 again. Registered values must therefore be
    // kept apart from stored ones and not be overwritten by them.
    defaults.removeObjectForKey(QStringLiteral("quality"));
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("quality")), 80);

    // Registered defaults belong to the instance they were given to. A second one on the same file
    // finds neither key, which also shows that no default was written.
    QVUserDefaults other(path);
    EXPECT_FALSE(other.objectForKey(QStringLiteral("sounds")).isValid());
    EXPECT_FALSE(other.objectForKey(QStringLiteral("quality")).isValid());
}

TEST(QVUserDefaults, TypedGettersAnswerEmptyForValuesOfAnotherKind)
{
    QVUserDefaults defaults(freshIniPath());
    defaults.setObject(QStringLiteral("abc"), QStringLiteral("text"));
    defaults.setObject(QVariantList{QStringLiteral("a"), 1}, QStringLiteral("mixed"));
    defaults.setObject(QVariantList{QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("strings"));
    defaults.setObject(QVariantMap{{QStringLiteral("k"), 1}}, QStringLiteral("map"));
    defaults.setDouble(2.7, QStringLiteral("real"));

    EXPECT_FALSE(defaults.boolForKey(QStringLiteral("text")));
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("text")), 0);
    // A real number is cut towards zero for an integer, so 2.7 gives 2 and not 3.
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("real")), 2);
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("real")), QStringLiteral("2.7"));
    EXPECT_TRUE(defaults.stringForKey(QStringLiteral("map")).isEmpty());
    // One element that is not a string makes the whole list answer empty. The strings in it are
    // not returned on their own, though arrayForKey() still gives both elements.
    EXPECT_TRUE(defaults.stringArrayForKey(QStringLiteral("mixed")).isEmpty());
    EXPECT_EQ(defaults.stringArrayForKey(QStringLiteral("strings")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(defaults.arrayForKey(QStringLiteral("mixed")).size(), 2);
    EXPECT_TRUE(defaults.arrayForKey(QStringLiteral("map")).isEmpty());
    EXPECT_TRUE(defaults.dictionaryForKey(QStringLiteral("strings")).isEmpty());
    EXPECT_EQ(defaults.dictionaryForKey(QStringLiteral("map")).value(QStringLiteral("k")), 1);
    EXPECT_EQ(defaults.doubleForKey(QStringLiteral("missing")), 0.0);

    // Numbers are true when they are not zero, so 0.5 must not be cut to an integer first. Text
    // counts as true for "YES", "true" or a number other than zero, and a list is false even when
    // it has elements.
    const std::vector<std::pair<QVariant, bool>> boolCases{
        {QStringLiteral("YES"), true}, {QStringLiteral("true"), true},  {QStringLiteral("2"), true},
        {QStringLiteral("0"), false},  {QStringLiteral("no"), false},   {QStringLiteral(""), false},
        {0.0, false},                  {0.5, true},                     {QVariantList{1}, false},
    };
    for (const auto& [value, expected] : boolCases) {
        SCOPED_TRACE(value.toString().toStdString());
        defaults.setObject(value, QStringLiteral("b"));
        EXPECT_EQ(defaults.boolForKey(QStringLiteral("b")), expected);
    }
}

TEST(QVUserDefaults, HandWrittenPlainValuesAreReadAsText)
{
    const QString path = freshIniPath();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Keys under [General] are read without a group prefix. QSettings splits an unquoted value at
    // its commas, so langs arrives as a list of two strings, and the number and the flag arrive as
    // text to be converted.
    file.write("[General]\ncount=12\nflag=true\nlangs=en, fr\n");
    file.close();

    QVUserDefaults defaults(path);
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("count")), 12);
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("flag")));
    EXPECT_EQ(defaults.stringArrayForKey(QStringLiteral("langs")),
              (QStringList{QStringLiteral("en"), QStringLiteral("fr")}));
}

TEST(QVUserDefaults, DamagedStoredValuesReadAsUnsetAndTheRestSurvives)
{
    // The file is outside input: a value damaged by hand or by a crash must
    // neither abort the application nor hide the other values.
    const auto blob = [](const std::function<void(QDataStream&)>& write) {
        QByteArray bytes = QByteArrayLiteral("QVv1:");
        QDataStream stream(&bytes, QIODevice::WriteOnly | QIODevice::Append);
        stream.setVersion(QDataStream::Qt_6_0);
        write(stream);
        return bytes;
    };
    const struct {
        const char* name;
        QByteArray stored;
    } cases[] = {
        {"truncated", blob([](QDataStream& s) { s << QVariant(QVariantList{1, 2, 3}); }).chopped(3)},
        {"unknown type", blob([](QDataStream& s) { s << quint32(0x7fffff) << qint8(0); })},
        // A list claiming four billion elements in a few bytes.
        {"huge count", blob([](QDataStream& s) { s << quint32(QMetaType::QVariantList) << qint8(0) << quint32(0xffffffff); })},
        {"huge nested count",
         blob([](QDataStream& s) {
             s << quint32(QMetaType::QVariantMap) << qint8(0) << quint32(1) << QStringLiteral("k")
               << quint32(QMetaType::QStringList) << qint8(0) << quint32(0xfffffff0);
         })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = freshIniPath();
        {
            // The raw settings object is closed by its scope, which writes its values to the file
            // before the store under test opens it.
            QSettings raw(path, QSettings::IniFormat);
            raw.setValue(QStringLiteral("damaged"), c.stored);
            raw.setValue(QStringLiteral("fine"), QStringLiteral("kept"));
        }
        QVUserDefaults defaults(path);
        EXPECT_FALSE(defaults.objectForKey(QStringLiteral("damaged")).isValid());
        EXPECT_EQ(defaults.stringForKey(QStringLiteral("fine")), QStringLiteral("kept"));
    }
}

TEST(QVUserDefaults, UnstorableValueIsRefusedAndTheOldValueKept)
{
    QObject object;
    const QString path = freshIniPath();
    QVUserDefaults defaults(path);
    defaults.setInteger(3, QStringLiteral("key"));
    // A pointer to an object has no stored form. The refusal must come before the old entry is
    // touched, so the new reader below still finds 3.
    defaults.setObject(QVariant::fromValue(&object), QStringLiteral("key"));
    EXPECT_EQ(QVUserDefaults(path).objectForKey(QStringLiteral("key")), QVariant(qint64(3)));
}

TEST(QVUserDefaults, StandardAndSuitesAreSeparateFilesInTheConfigFolder)
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/vantorel");
    // Stops before anything is written if the config folder lies outside the test home, since the
    // shared instances would otherwise change the real user's settings.
    ASSERT_TRUE(folder.startsWith(vantorel::test::homeDir()));

    QVUserDefaults& standard = QVUserDefaults::standard();
    EXPECT_EQ(standard.filePath(), folder + QStringLiteral("/com.vntrl3.na.ini"));
    // Repeated lookups must give the same object. Callers may therefore keep the reference, as
    // this test does.
    EXPECT_EQ(&standard, &QVUserDefaults::standard());

    QVUserDefaults& group = QVUserDefaults::suite(QStringLiteral("group.com.vntrl3.na"));
    EXPECT_EQ(&group, &QVUserDefaults::suite(QStringLiteral("group.com.vntrl3.na")));
    EXPECT_EQ(group.filePath(), folder + QStringLiteral("/group.com.vntrl3.na.ini"));

    standard.setBool(true, QStringLiteral("onlyInStandard"));
    group.setBool(true, QStringLiteral("onlyInGroup"));
    EXPECT_FALSE(group.hasKey(QStringLiteral("onlyInStandard")));
    EXPECT_FALSE(standard.hasKey(QStringLiteral("onlyInGroup")));
    EXPECT_TRUE(QFileInfo::exists(standard.filePath()));
    EXPECT_TRUE(QFileInfo::exists(group.filePath()));

    QVUserDefaults::setStandardDomain(QStringLiteral("other.domain"));
    EXPECT_EQ(QVUserDefaults::standard().filePath(), folder + QStringLiteral("/other.domain.ini"));
    // The domain is shared by the whole process, so it is put back for later tests. The check
    // below shows that changing it did not destroy or replace the first instance.
    QVUserDefaults::setStandardDomain(QStringLiteral("com.vntrl3.na"));
    EXPECT_EQ(&QVUserDefaults::standard(), &standard);
}

TEST(QVUserDefaults, SuiteNamesCannotLeaveTheConfigFolder)
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/vantorel");
    // Only the last part of the name is used: "../../escape" becomes "escape", and the folder
    // steps before it are dropped.
    EXPECT_EQ(QVUserDefaults::suite(QStringLiteral("../../escape")).filePath(),
              folder + QStringLiteral("/escape.ini"));

    // These names have no usable last part: it is empty, ".." or ".". Such a suite gets no file
    // path but still holds values in memory, so callers need no special case.
    for (const QString& bad : {QString(), QStringLiteral(".."), QStringLiteral("x/.")}) {
        SCOPED_TRACE(bad.toStdString());
        QVUserDefaults& memoryOnly = QVUserDefaults::suite(bad);
        EXPECT_TRUE(memoryOnly.filePath().isEmpty());
        memoryOnly.setInteger(1, QStringLiteral("k"));
        EXPECT_EQ(memoryOnly.integerForKey(QStringLiteral("k")), 1);
    }
    // Both names come to escape.ini: one instance, so neither misses the other's writes.
    EXPECT_EQ(&QVUserDefaults::suite(QStringLiteral("../../escape")), &QVUserDefaults::suite(QStringLiteral("escape")));
    QVUserDefaults::suite(QStringLiteral("../../escape")).setBool(true, QStringLiteral("k"));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/escape.ini")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/../../escape.ini")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/.ini")));
}

TEST(QVUserDefaults, ConcurrentWritersLoseNothing)
{
    const QString path = freshIniPath();
    QVUserDefaults defaults(path);
    constexpr int kThreads = 4;
    constexpr int kKeysPerThread = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&defaults, t] {
            for (int i = 0; i < kKeysPerThread; ++i) {
                // The slash makes a group in the INI file. Thread and index are both in the key,
                // and the value repeats them (thread 2, index 7 gives 2007), so a lost or swapped
                // write shows up.
                const QString key = QStringLiteral("t%1/k%2").arg(t).arg(i);
                defaults.setInteger(t * 1000 + i, key);
                (void)defaults.integerForKey(key);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    // A new instance reads the file, so all 100 values must have reached it and not just the
    // memory shared by the threads.
    QVUserDefaults reader(path);
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kKeysPerThread; ++i)
            ASSERT_EQ(reader.integerForKey(QStringLiteral("t%1/k%2").arg(t).arg(i)), t * 1000 + i);
}
