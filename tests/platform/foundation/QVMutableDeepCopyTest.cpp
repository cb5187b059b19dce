/*
 * Checks that a deep copy of nested lists and maps equals its source but shares no storage with it
 * at any of three levels, and that objects held in a container are copied through their own
 * mutableDeepCopy().
 */
#include "foundation/QVMutableDeepCopy.h"

#include <gtest/gtest.h>

namespace {

struct Counter : QVMutableDeepCopyingProtocol {
    int value = 0;
    QSharedPointer<QVMutableDeepCopyingProtocol> mutableDeepCopy() const override
    {
        // Creates the concrete type, which is what makes the downcast at the end of the object
        // test valid.
        auto copy = QSharedPointer<Counter>::create();
        copy->value = value;
        return copy;
    }
};

} // namespace

TEST(QVMutableDeepCopy, ThreeLevelsShareNoStorageWithTheSource)
{
    const QVariantList innermost{QString("x"), 1};
    const QVariantMap middle{{"list", innermost}};
    const QVariantList source{middle, QString("top")};

    QVariantList copy = QVMutableDeepCopy(source);
    EXPECT_EQ(copy, source);
    // Equality alone would also pass for an ordinary Qt copy, which shares its storage until one
    // side is written to.
    EXPECT_FALSE(copy.isSharedWith(source));
    QVariantMap copiedMiddle = copy[0].toMap();
    EXPECT_FALSE(copiedMiddle.isSharedWith(source[0].toMap()));
    EXPECT_FALSE(copiedMiddle["list"].toList().isSharedWith(source[0].toMap()["list"].toList()));

    // Editing the copy at the deepest level leaves the source as it was.
    QVariantList deep = copiedMiddle["list"].toList();
    deep.append(2);
    // toMap() and toList() return values, so the edited list must be put back into its map and the
    // map into the copy.
    copiedMiddle["list"] = deep;
    copy[0] = copiedMiddle;
    EXPECT_EQ(source[0].toMap()["list"].toList().size(), 2);
    EXPECT_EQ(copy[0].toMap()["list"].toList().size(), 3);
}

TEST(QVMutableDeepCopy, ObjectsAdoptingTheProtocolAreCopiedByThemselves)
{
    auto counter = QSharedPointer<Counter>::create();
    counter->value = 7;
    // Stored as a pointer to the protocol type, the same type value() asks for below.
    const QVariantMap source{
        {"object", QVariant::fromValue(QSharedPointer<QVMutableDeepCopyingProtocol>(counter))}};
    const QVariantMap copy = QVMutableDeepCopy(source);
    const auto copied = copy["object"].value<QSharedPointer<QVMutableDeepCopyingProtocol>>();
    ASSERT_TRUE(copied);
    EXPECT_NE(copied.data(), counter.data());
    EXPECT_EQ(static_cast<Counter*>(copied.data())->value, 7);
}
