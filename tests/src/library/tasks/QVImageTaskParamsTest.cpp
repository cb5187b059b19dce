/*
 * Pins how the cache key of an image request is put together and when it changes. The expected
 * keys are built by hand from the MD5 of the path, the type number, an optional resizing value and
 * an optional UUID, and compared with what the params object and imageKeyAtPath return. The later
 * cases cover the factory defaults, copying, and equality, which rests on that same key.
 */
#include "library/tasks/QVImageTaskParams.h"
#include "library/tasks/QVTaskBatchPreset.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

class QVPreset {}; // stands in for the engine's preset; only its identity matters here

namespace {

// Returns a fixed resizing value, so that a case can choose between a preset with a value and one
// without (nullopt).
class FakeBatchPreset : public QVTaskBatchPreset {
public:
    explicit FakeBatchPreset(std::optional<QString> value) : m_value(std::move(value)) {}
    std::optional<QString> resizingValue() const override { return m_value; }

private:
    std::optional<QString> m_value;
};

// The capital letters, the space and the accented letter matter: a key made after changing case,
// or from an encoding other than UTF-8, would have another digest.
const QString photo = QStringLiteral("/Users/Me/Pictures/Été 2019.JPG");
const QString uuid = QStringLiteral("6F1C2A8E-0B7D-4E57-9A43-2C1D0E5B7A90");

QString md5(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

TEST(QVImageTypes, FitSizes)
{
    // Type 2 belongs to the known types and still has no fit size. The unknown types 3, 7 and -1
    // must end in the same zero size.
    const struct {
        qint64 type;
        QSizeF size;
    } cases[] = {{0, {396, 264}}, {1, {2000, 2000}}, {2, {0, 0}}, {3, {0, 0}}, {7, {0, 0}}, {-1, {0, 0}}};
    for (const auto& c : cases)
        EXPECT_EQ(sizeFromImageType(c.type), c.size) << c.type;
    EXPECT_EQ(QVImageTypesAll, QList<qint64>({0, 1, 2}));
}

TEST(QVImageTaskParams, KeyComposition)
{
    const auto resized = std::make_shared<FakeBatchPreset>(QStringLiteral("2048"));
    const auto emptyResizing = std::make_shared<FakeBatchPreset>(QString(""));
    const auto noResizing = std::make_shared<FakeBatchPreset>(std::nullopt);
    // Parts join in a fixed order: type 2 with resizing value 2048 and a UUID gives digest, "_2",
    // "_2048", then "_" and the UUID. A missing part leaves out its separator too. Type -1 is
    // printed as unsigned 64-bit, hence 2^64 - 1.
    const struct {
        const char* name;
        qint64 type;
        std::shared_ptr<const QVTaskBatchPreset> batch;
        QString uuid;
        QString expected;
    } cases[] = {
        {"plain", 1, nullptr, QString(), md5(photo) + "_1"},
        {"with-uuid", 1, nullptr, uuid, md5(photo) + "_1_" + uuid},
        {"resizing", 2, resized, QString(), md5(photo) + "_2_2048"},
        {"resizing-then-uuid", 2, resized, uuid, md5(photo) + "_2_2048_" + uuid},
        {"empty-resizing-value-still-joins", 2, emptyResizing, QString(), md5(photo) + "_2_"},
        {"preset-without-resizing", 2, noResizing, uuid, md5(photo) + "_2_" + uuid},
        {"type-is-unsigned", -1, nullptr, QString(), md5(photo) + "_18446744073709551615"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto params = QVImageTaskParams::imageTaskParamsWithImagePath(photo, c.type, 4, c.batch, true);
        params->setUuid(c.uuid);
        EXPECT_EQ(params->cacheKey(), c.expected);
        // An MD5 digest in hex has 32 characters, so this prefix is the path's share of the key
        // whatever follows it.
        EXPECT_EQ(params->cacheKey().left(32), md5(photo));
        // Without a resizing value the task key is the image key.
        if (!c.batch || !c.batch->resizingValue()) {
            // imageKeyAtPath takes no batch preset, so the two can agree only when no resizing
            // value went into the task key.
            EXPECT_EQ(params->cacheKey(), imageKeyAtPath(photo, c.type, c.uuid));
        }
    }
}

TEST(QVImageTaskParams, AbsentPathGivesNoKey)
{
    // Null is asked for here, which is stricter than empty. A UUID alone must not produce a key
    // either.
    EXPECT_TRUE(imageKeyAtPath(QString(), 0).isNull());
    EXPECT_TRUE(imageKeyAtPath(QString(), 0, uuid).isNull());
    auto params = QVImageTaskParams::imageTaskParamsWithImagePath(QString(), 0, 2);
    params->setUuid(uuid);
    EXPECT_TRUE(params->cacheKey().isEmpty());
}

TEST(QVImageTaskParams, OnlySetUuidRecomputesTheKey)
{
    auto params = QVImageTaskParams::imageTaskParamsWithImagePath(photo, 0, 2);
    const QString before = params->cacheKey();
    // After these two setters the key still describes the old path and type. Code that changes
    // them has to call setUuid last, if only with a null UUID as below.
    params->setPath(QStringLiteral("/other.jpg"));
    params->setType(1);
    EXPECT_EQ(params->cacheKey(), before);
    params->setUuid(uuid);
    EXPECT_EQ(params->cacheKey(), md5("/other.jpg") + "_1_" + uuid);
    params->setUuid(QString());
    EXPECT_EQ(params->cacheKey(), md5("/other.jpg") + "_1");
}

TEST(QVImageTaskParams, ConstructorsFillTheGaps)
{
    const auto batch = std::make_shared<FakeBatchPreset>(std::nullopt);
    const auto a = QVImageTaskParams::imageTaskParamsWithImagePath(photo, 0, 2);
    const auto b = QVImageTaskParams::imageTaskParamsWithImagePath(photo, 0, 2, false);
    const auto c = QVImageTaskParams::imageTaskParamsWithImagePath(photo, 0, 2, batch);
    EXPECT_TRUE(a->isFaceEnhancerEnabled());
    EXPECT_FALSE(a->batchPreset());
    EXPECT_FALSE(b->isFaceEnhancerEnabled());
    EXPECT_TRUE(c->isFaceEnhancerEnabled());
    EXPECT_EQ(c->batchPreset(), batch);
    EXPECT_TRUE(a->effectsPresetsWithFaces().isEmpty());
}

TEST(QVImageTaskParams, CopyDropsTheUuidAndKeepsThePresetsInOrder)
{
    // The face enhancer is off because on is the default: a copy that lost the flag would go
    // unnoticed otherwise.
    auto params = QVImageTaskParams::imageTaskParamsWithImagePath(photo, 1, 4, nullptr, false);
    params->setUuid(uuid);
    // The presets have no comparison of their own, so the lists below are equal only if they hold
    // the same objects in the same order.
    const auto p1 = std::make_shared<QVPreset>(), p2 = std::make_shared<QVPreset>(), lens = std::make_shared<QVPreset>();
    params->effectsPresetsWithFaces() << p1 << p2;
    params->effectsPresetsWithoutFaces() << p2;
    params->setLensCorrectionPreset(lens);

    const auto copy = params->copy();
    // The key is that of a request without UUID, so copying must not carry over the finished key
    // of the source.
    EXPECT_EQ(copy->cacheKey(), md5(photo) + "_1");
    EXPECT_TRUE(copy->uuid().isNull());
    EXPECT_EQ(copy->effectsPresetsWithFaces(), QVPresetList({p1, p2}));
    EXPECT_EQ(copy->effectsPresetsWithoutFaces(), QVPresetList({p2}));
    EXPECT_EQ(copy->lensCorrectionPreset(), lens);
    EXPECT_EQ(copy->priority(), 4);
    EXPECT_FALSE(copy->isFaceEnhancerEnabled());
    // The copy's lists are its own.
    copy->effectsPresetsWithFaces().clear();
    EXPECT_EQ(params->effectsPresetsWithFaces().size(), 2);
}

TEST(QVImageTaskParams, EqualityByNonEmptyKey)
{
    // These two differ in priority and face enhancer yet count as equal, because neither goes into
    // the key.
    const auto a = QVImageTaskParams::imageTaskParamsWithImagePath(photo, 0, 2);
    const auto b = QVImageTaskParams::imageTaskParamsWithImagePath(photo, 0, 5, false);
    const auto other = QVImageTaskParams::imageTaskParamsWithImagePath(photo, 1, 2);
    EXPECT_TRUE(a->isEqual(*b));
    EXPECT_FALSE(a->isEqual(*other));
    // Two requests without a path both have an empty key. They must not pass for the same image,
    // though an object still equals itself.
    const auto empty1 = QVImageTaskParams::imageTaskParamsWithImagePath(QString(), 0, 2);
    const auto empty2 = QVImageTaskParams::imageTaskParamsWithImagePath(QString(), 0, 2);
    EXPECT_TRUE(empty1->isEqual(*empty1));
    EXPECT_FALSE(empty1->isEqual(*empty2));
}

} // namespace
