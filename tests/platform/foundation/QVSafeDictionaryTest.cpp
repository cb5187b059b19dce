/*
 * Checks a string-keyed dictionary that several threads may share. The tests set values through
 * setObjectForKeyedSubscript, which takes the value first and the key second, then read them back
 * singly, as lists or by enumeration. Enumeration is the delicate part: its block runs on a
 * snapshot with no lock held, so it may change the dictionary or wait for another thread that
 * does.
 */
#include "foundation/QVSafeDictionary.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(QVSafeDictionary, NilKeysAndNilObjects)
{
    QVSafeDictionary<> dict;
    dict.setObjectForKeyedSubscript(QVariant(1), QString());
    EXPECT_EQ(dict.count(), 0);
    EXPECT_FALSE(dict.objectForKeyedSubscript(QString()));

    // An empty optional removes the key, so for a key that was not there it must change nothing.
    dict.setObjectForKeyedSubscript(std::nullopt, "absent");
    EXPECT_EQ(dict.count(), 0);

    dict.setObjectForKeyedSubscript(QVariant("a"), "k1");
    dict.setObjectForKeyedSubscript(QVariant("b"), "k2");
    dict.setObjectForKeyedSubscript(QVariant("a"), "k3");
    EXPECT_EQ(dict.allKeysForObject(QVariant("a")), (QList<QString>{"k1", "k3"}));
    dict.setObjectForKeyedSubscript(std::nullopt, "k1");
    EXPECT_EQ(dict.allKeys(), (QList<QString>{"k2", "k3"}));
    EXPECT_EQ(dict.allValues(), (QList<QVariant>{"b", "a"}));
    EXPECT_EQ(*dict.objectForKeyedSubscript("k3"), QVariant("a"));
    EXPECT_TRUE(dict.description().contains("k2"));
}

TEST(QVSafeDictionary, EnumerationBlockMayReadAndChangeTheDictionary)
{
    QVSafeDictionary<int> dict;
    for (int i = 0; i < 5; ++i)
        dict.setObjectForKeyedSubscript(i, QString::number(i));
    int seen = 0;
    // Each of the five keys is removed and replaced, "3" with value 3 becoming "3x" with 30. A
    // live walk could also meet the new keys and push seen past 5.
    dict.enumerateKeysAndObjectsUsingBlock([&](const QString& key, const int& value, bool&) {
        EXPECT_EQ(dict.objectForKeyedSubscript(key), value);
        dict.setObjectForKeyedSubscript(std::nullopt, key); // removal inside the block
        dict.setObjectForKeyedSubscript(value * 10, key + "x");
        ++seen;
    });
    EXPECT_EQ(seen, 5) << "the block runs on a snapshot";
    EXPECT_EQ(dict.count(), 5);
    EXPECT_EQ(dict.objectForKeyedSubscript("3x"), 30);

    seen = 0;
    // The flag is set on the second call, so the remaining three entries are skipped.
    dict.enumerateKeysAndObjectsUsingBlock([&](const QString&, const int&, bool& stop) { stop = ++seen == 2; });
    EXPECT_EQ(seen, 2);
}

TEST(QVSafeDictionary, BlockOnOneThreadDoesNotStallWritersOnAnother)
{
    QVSafeDictionary<int> dict;
    dict.setObjectForKeyedSubscript(1, "a");
    std::atomic<bool> written{false};
    dict.enumerateKeysAndObjectsUsingBlock([&](const QString&, const int&, bool&) {
        // Would deadlock if the lock were held while the block runs.
        std::thread writer([&] {
            dict.setObjectForKeyedSubscript(2, "b");
            written = true;
        });
        writer.join();
    });
    EXPECT_TRUE(written);
    EXPECT_EQ(dict.count(), 2);
}

TEST(QVSafeDictionary, ConcurrentWritersLoseNothing)
{
    QVSafeDictionary<int> dict;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&dict, t] {
            for (int i = 0; i < 500; ++i) {
                // Keys such as "2-17" are unique to a thread and step, so 4 threads times 500
                // writes must leave 2000 entries.
                dict.setObjectForKeyedSubscript(i, QString("%1-%2").arg(t).arg(i));
                dict.enumerateKeysAndObjectsUsingBlock([](const QString&, const int&, bool& stop) { stop = true; });
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(dict.count(), 2000);
}
