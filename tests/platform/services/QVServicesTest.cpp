/*
 * Checks small service helpers group by group: per-thread animation suppression, a shared-instance
 * template, corner radii, raw decoder lookups, the container folder, and UUID, path and selector
 * helpers. The cases have no common fixture, but the shared counter and the configured container
 * identifier are process-wide, so what a test writes there outlasts it. The moc include at the end
 * is needed because a Q_OBJECT class is defined in this source file.
 */
#include "services/QVContainerDirectory.h"
#include "services/QVRunNoAnimationBlock.h"
#include "services/QVSCornerRadii.h"
#include "services/QVServiceAdditions.h"
#include "services/QVServiceUtils.h"
#include "services/QVSingleton.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <stdexcept>
#include <thread>

namespace {

// The shared object is reached without arguments, while the int constructor lets the test build a
// separate instance with a value of its own.
class Counter : public QVSingleton<Counter> {
public:
    Counter() = default;
    explicit Counter(int start) : value(start) {}
    int value = 0;
};

// The slots are called by name through Qt's meta-object system, hence Q_OBJECT. One takes the
// sender and one takes nothing, so both call shapes are covered.
class ActionTarget : public QObject {
    Q_OBJECT
public:
    QObject* lastSender = nullptr;
    int plainCalls = 0;
public slots:
    void withSender(QObject* sender) { lastSender = sender; }
    void plain() { ++plainCalls; }
};

} // namespace

TEST(QVRunNoAnimationBlock, DisablesAnimationsForTheBlockOnlyAndNests)
{
    EXPECT_FALSE(QVAnimationsDisabled());
    bool inner = false, afterInner = false;
    QVRunNoAnimationBlock([&] {
        QVRunNoAnimationBlock([&] { inner = QVAnimationsDisabled(); });
        // Leaving the inner block must bring back the outer block's state, not simply switch
        // animations on again.
        afterInner = QVAnimationsDisabled();
        bool otherThread = true;
        // The flag starts as true, so the check passes only if the thread really wrote false;
        // join() makes the write visible before it is read.
        std::thread([&] { otherThread = QVAnimationsDisabled(); }).join();
        EXPECT_FALSE(otherThread) << "the state is per thread";
    });
    EXPECT_TRUE(inner);
    EXPECT_TRUE(afterInner) << "the outer block is still running";
    EXPECT_FALSE(QVAnimationsDisabled());

    // The state has to be undone while the exception unwinds, or later tests on this thread would
    // run with animations off.
    EXPECT_THROW(QVRunNoAnimationBlock([] { throw std::runtime_error("boom"); }), std::runtime_error);
    EXPECT_FALSE(QVAnimationsDisabled()) << "restored after an exception";
    QVRunNoAnimationBlock(nullptr);
}

TEST(QVSingleton, SharedIsOneInstanceAndDirectConstructionStaysPossible)
{
    Counter& a = Counter::shared();
    a.value = 5;
    EXPECT_EQ(&a, &Counter::shared());
    EXPECT_EQ(Counter::shared().value, 5);
    const Counter own(9);
    EXPECT_NE(&own, &Counter::shared());
    EXPECT_EQ(own.value, 9);
}

TEST(QVSCornerRadii, MakesAndComparesCornerByCorner)
{
    const QVSCornerRadii r = QVSMakeCornerRadii(6, 6, 30, 6);
    EXPECT_EQ(r.topLeft, 6);
    EXPECT_EQ(r.bottomRight, 30);
    EXPECT_TRUE(QVSCornerRadiiIsEqual(r, QVSMakeCornerRadii(6, 6, 30, 6)));
    // The same numbers with the last two corners swapped, so a comparison that ignores position
    // would fail here.
    EXPECT_FALSE(QVSCornerRadiiIsEqual(r, QVSMakeCornerRadii(6, 6, 6, 30)));
    EXPECT_TRUE(QVSCornerRadiiIsEqual(QVSCornerRadii{}, QVSMakeCornerRadii(0, 0, 0, 0)));
}

TEST(QVServiceUtils, RawDecoderTables)
{
    EXPECT_TRUE(QVServiceUtils::isLibrawSkippedCamera("SIGMA SD Quattro H"));
    // Surrounding spaces and a different letter case must not hide a match.
    EXPECT_TRUE(QVServiceUtils::isLibrawSkippedCamera("  sigma dp2 Merrill "));
    EXPECT_FALSE(QVServiceUtils::isLibrawSkippedCamera("SIGMA fp"));
    EXPECT_FALSE(QVServiceUtils::isLibrawSkippedCamera(""));
    EXPECT_TRUE(QVServiceUtils::isLibrawForcedCamera("LEICA M MONOCHROM (Typ 246)"));
    EXPECT_FALSE(QVServiceUtils::isLibrawForcedCamera("LEICA M10"));
    EXPECT_TRUE(QVServiceUtils::isLibrawSkippedFormat("x3f"));
    EXPECT_FALSE(QVServiceUtils::isLibrawSkippedFormat("dng"));
    EXPECT_FALSE(QVServiceUtils::systemVersion().isEmpty());
}

TEST(QVContainerDirectory, GroupFolderUnderTheDataHome)
{
    const QString home = vantorel::test::homeDir();
    EXPECT_EQ(QVContainerIdentifier(), "group.com.vntrl3.na") << "the identifier main would form";
    EXPECT_FALSE(QVConfigureWithContainerIdentifier("../escape"));
    EXPECT_FALSE(QVConfigureWithContainerIdentifier(""));
    // An assertion, because the folder checked below depends on this identifier being accepted.
    ASSERT_TRUE(QVConfigureWithContainerIdentifier("group.com.vntrl3.na"));
    const QString dir = QVContainerDirectory();
    EXPECT_EQ(dir, home + "/.local/share/group.com.vntrl3.na");
    EXPECT_TRUE(QFileInfo(dir).isDir());
}

TEST(QVServiceAdditions, UuidsPathsAndActions)
{
    const QRegularExpression uuid("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");
    QSet<QString> seen;
    for (int i = 0; i < 100; ++i) {
        const QString s = QVUUIDString();
        EXPECT_TRUE(uuid.match(s).hasMatch()) << s.toStdString();
        seen.insert(s);
    }
    // The set drops duplicates, so a size of 100 means no UUID was repeated.
    EXPECT_EQ(seen.size(), 100);

    // A space, a non-ASCII letter and a '#', which would start a fragment if the path were parsed
    // as URL text.
    const QStringList paths{"/tmp/a b.jpg", "/tmp/ü#1.tif"};
    EXPECT_EQ(QVPathsArray(QVURLsArray(paths)), paths);
    // URLs that are not local files are left out, so two URLs give one path and no empty entry.
    EXPECT_EQ(QVPathsArray({QUrl("https://example.com/x.jpg"), QUrl::fromLocalFile("/x.jpg")}),
              QStringList{"/x.jpg"});
    EXPECT_EQ(QVMap(QList<int>{1, 2, 3}, [](int v) { return v * 2; }), (QList<int>{2, 4, 6}));
    EXPECT_EQ(QVAppBundle().bundleIdentifier(), "com.vntrl3.na");

    ActionTarget target;
    QObject sender;
    EXPECT_TRUE(QVPerformSelector(&target, "withSender", &sender));
    EXPECT_EQ(target.lastSender, &sender);
    EXPECT_TRUE(QVPerformSelector(&target, "plain", &sender));
    EXPECT_EQ(target.plainCalls, 1);
    // An unknown name or a null target is reported as false.
    EXPECT_FALSE(QVPerformSelector(&target, "missing", &sender));
    EXPECT_FALSE(QVPerformSelector(nullptr, "plain", &sender));
}

#include "QVServicesTest.moc"
