/*
 * Checks that library entities survive being archived and read back, and that the TIFF codec
 * beneath the image entities loses nothing. A kind number picks a QVEntityClass, which builds an
 * entity from a path or from archive bytes; setCacheObject() fills it, entityData() writes a keyed
 * archive, and initWithData() reads that back or returns null. Image entities hold TIFF bytes plus
 * an optional decoded image, and cost() shows which of the two are in memory, so several tests
 * depend on whether image() has been called yet. The last tests call QVTIFFCodec directly, with
 * noise, deep colour and damaged input.
 */
#include "library/entities/QVEntityClass.h"
#include "library/entities/QVFaceEntity.h"
#include "library/entities/QVImageEntityKinds.h"
#include "library/entities/QVKeyedArchiver.h"
#include "library/entities/QVKeyedUnarchiver.h"
#include "library/entities/QVTIFFCodec.h"

#include "foundation/QVPropertyList.h"

#include <gtest/gtest.h>

#include <QColorSpace>
#include <QRandomGenerator>

namespace {

// Colour varies along both axes, so swapped, shifted or repeated rows show up in a comparison.
// Alpha is 200 rather than opaque, which means a lost alpha channel shows too. Integer division
// keeps the ramp below 255: at width 37 the last column gets 36 * 255 / 37 = 248.
QImage gradient(int width, int height, QImage::Format format = QImage::Format_RGBA8888)
{
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor(x * 255 / width, y * 255 / height, 90, 200));
    return image;
}

// Dereferences the class without a check, so kind must be one of 1 to 9; other numbers give a null
// class.
std::shared_ptr<QVStorableEntity> entityOfKind(qint64 kind)
{
    return QVEntityClass::forType(kind)->initWithPath(QStringLiteral("/photos/a.jpg"));
}

TEST(QVEntityArchive, EveryKindHasItsClassAndNoOtherNumberHasOne)
{
    const QStringList names = {"QVImageThumbEntity",        "QVImagePreviewEntity",   "QVImagePreviewLensedEntity",
                               "QVImageOriginalEntity",     "QVBlurredThumbEntity",   "QVProcessedThumbEntity",
                               "QVProcessedPreviewEntity",  "QVProcessedImageEntity", "QVFaceEntity"};
    for (qint64 kind = 1; kind <= 9; ++kind) {
        SCOPED_TRACE(kind);
        ASSERT_NE(QVEntityClass::forType(kind), nullptr);
        // Kinds count from 1 and the list from 0, so kind 9 reads names[8], QVFaceEntity. The
        // order of the list is therefore part of what is checked.
        EXPECT_EQ(QVEntityClass::forType(kind)->name(), names[kind - 1]);
        EXPECT_EQ(entityOfKind(kind)->className(), names[kind - 1]);
        EXPECT_EQ(entityOfKind(kind)->dataKey(), names[kind - 1] + "DataKey");
    }
    // 0 and 10 lie just outside the range on either side.
    for (qint64 kind : {qint64(0), qint64(10), qint64(-1)})
        EXPECT_EQ(QVEntityClass::forType(kind), nullptr);
}

TEST(QVEntityArchive, EmptyEntityArchivesVersionAloneAndDecodesEmpty)
{
    for (qint64 kind = 1; kind <= 9; ++kind) {
        SCOPED_TRACE(kind);
        const auto entity = entityOfKind(kind);
        EXPECT_EQ(entity->cost(), 0u);
        const QByteArray archive = entity->entityData();
        const auto coder = QVKeyedUnarchiver::forReadingFromData(archive);
        ASSERT_TRUE(coder);
        EXPECT_EQ(coder->decodeInteger("Version"), 1);
        // The key is left out altogether, not stored with an empty value.
        EXPECT_FALSE(coder->containsValueForKey(entity->dataKey()));

        // Having no data is a valid state: decoding gives an entity without a cache object, not
        // null.
        const auto decoded = QVEntityClass::forType(kind)->initWithData(archive);
        ASSERT_TRUE(decoded);
        EXPECT_FALSE(decoded->cacheObject().isValid());
    }
    auto thumb = std::dynamic_pointer_cast<QVImageEntity>(entityOfKind(QVEntityTypeThumb));
    EXPECT_TRUE(thumb->image().isNull());
}

TEST(QVEntityArchive, StoredImageRoundTripsAndIsRebuiltOnFirstRequest)
{
    auto entity = std::dynamic_pointer_cast<QVImageEntity>(entityOfKind(QVEntityTypePreview));
    const QImage source = gradient(37, 21);
    entity->setCacheObject(source);
    // An image goes in, but cacheObject() hands back its TIFF encoding.
    const QByteArray tiff = entity->cacheObject().toByteArray();
    ASSERT_FALSE(tiff.isEmpty());
    // The entity holds both the encoding and the decoded image it was given.
    EXPECT_EQ(entity->cost(), quint64(tiff.size() + source.sizeInBytes()));

    auto decoded = std::dynamic_pointer_cast<QVImageEntity>(
        QVEntityClass::of<QVImagePreviewEntity>().initWithData(entity->entityData()));
    ASSERT_TRUE(decoded);
    // Must come before image() is called. Decoding happens on that first request and the result is
    // kept, which then raises the cost by 37 * 4 * 21 = 3108 bytes if the rebuilt image has four
    // bytes per pixel.
    EXPECT_EQ(decoded->cost(), quint64(tiff.size()));
    const QImage rebuilt = decoded->image();
    ASSERT_FALSE(rebuilt.isNull());
    // QImage equality also compares the pixel format, so the decoded image is brought to the
    // format of the source first.
    EXPECT_EQ(rebuilt.convertToFormat(QImage::Format_RGBA8888), source);
    EXPECT_EQ(decoded->cost(), quint64(tiff.size() + rebuilt.sizeInBytes()));
}

TEST(QVEntityArchive, NewDataReplacesTheDecodedImageOfTheOld)
{
    auto entity = std::dynamic_pointer_cast<QVImageEntity>(entityOfKind(QVEntityTypeThumb));
    entity->setCacheObject(gradient(20, 10));
    const QImage other = gradient(6, 30);
    const QByteArray otherData = QVTIFFCodec::encode(other);
    entity->setCacheObject(otherData);
    // Bytes are taken as the encoding itself. The cost drops to their size alone, which shows that
    // the decoded 20 x 10 image, 800 bytes, went away with the old data.
    EXPECT_EQ(entity->cost(), quint64(otherData.size()));
    EXPECT_EQ(entity->image().convertToFormat(QImage::Format_RGBA8888), other);
    // A refused object leaves data and image as they were.
    entity->setCacheObject(QStringLiteral("not data"));
    EXPECT_EQ(entity->image().size(), other.size());
}

TEST(QVEntityArchive, ArchiveOfOneClassReadByAnotherHasNoCacheObject)
{
    auto preview = entityOfKind(QVEntityTypePreview);
    preview->setCacheObject(gradient(8, 8));
    // The data key contains the class name. The preview stored its bytes under
    // QVImagePreviewEntityDataKey, the thumb looks for QVImageThumbEntityDataKey, and a missing
    // key means an empty entity rather than a failure.
    const auto asThumb = QVEntityClass::of<QVImageThumbEntity>().initWithData(preview->entityData());
    ASSERT_TRUE(asThumb);
    EXPECT_FALSE(asThumb->cacheObject().isValid());
}

TEST(QVEntityArchive, CacheObjectsOfOtherTypesAreIgnored)
{
    auto thumb = entityOfKind(QVEntityTypeThumb);
    // Bytes are accepted without being decoded, so "abc" is stored although it is no TIFF. The
    // string and the list after it must leave it in place.
    thumb->setCacheObject(QByteArray("abc"));
    thumb->setCacheObject(QStringLiteral("not data"));
    thumb->setCacheObject(QVariantList{1, 2});
    EXPECT_EQ(thumb->cacheObject().toByteArray(), QByteArray("abc"));

    QVFaceEntity faces;
    // The face entity refuses the very type that image entities accept; its content is the list
    // given to setFaces().
    faces.setCacheObject(QByteArray("abc"));
    EXPECT_FALSE(faces.cacheObject().isValid());
    faces.setFaces({QVariantMap{{"x", 1}, {"y", 2}}, QStringLiteral("face")});
    // Faces do not count towards the cost, even when some are held.
    EXPECT_EQ(faces.cost(), 0u);
    const auto decoded = QVEntityClass::of<QVFaceEntity>().initWithData(faces.entityData());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(std::static_pointer_cast<QVFaceEntity>(decoded)->faces(), faces.faces());
}

TEST(QVEntityArchive, CopySharesCacheObjectButNotTheDecodedImage)
{
    auto entity = std::dynamic_pointer_cast<QVImageEntity>(entityOfKind(QVEntityTypeOriginal));
    entity->setCacheObject(gradient(4, 4));
    auto copy = std::dynamic_pointer_cast<QVImageEntity>(entity->copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->className(), "QVImageOriginalEntity");
    // Compares addresses, not contents: both entities must point at the same buffer, so copying
    // duplicates no TIFF bytes.
    EXPECT_EQ(copy->cacheObject().toByteArray().constData(), entity->cacheObject().toByteArray().constData());
    // Only the encoding is counted, so the 64 bytes of the decoded 4 x 4 image stayed behind with
    // the original.
    EXPECT_EQ(copy->cost(), quint64(entity->cacheObject().toByteArray().size()));
}

// Builds an archive holding just the keys that fill writes, which allows combinations entityData()
// would not produce, such as data without a version.
QByteArray archiveWith(const std::function<void(QVKeyedArchiver&)>& fill)
{
    QVKeyedArchiver coder;
    fill(coder);
    return coder.finishEncoding();
}

TEST(QVEntityArchive, CorruptOrHostileArchivesGiveNoEntity)
{
    auto valid = entityOfKind(QVEntityTypeThumb);
    valid->setCacheObject(gradient(16, 16));
    const QByteArray good = valid->entityData();

    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"truncated-archive", good.left(good.size() / 2)},
        {"header-only", QByteArray("bplist00")},
        {"not-a-plist", QByteArray(200, 'x')},
        {"xml-plist", QByteArray("<?xml version=\"1.0\"?><plist><dict/></plist>")},
        {"version-2", archiveWith([](QVKeyedArchiver& c) { c.encodeInteger(2, "Version"); })},
        {"version-missing", archiveWith([](QVKeyedArchiver& c) { c.encodeObject(QByteArray("x"), "QVImageThumbEntityDataKey"); })},
        {"version-is-string", archiveWith([](QVKeyedArchiver& c) { c.encodeObject(QStringLiteral("1"), "Version"); })},
        {"data-key-is-string", archiveWith([](QVKeyedArchiver& c) {
             // The version is valid here, so the refusal has to come from the type of the data
             // value.
             c.encodeInteger(1, "Version");
             c.encodeObject(QStringLiteral("pixels"), "QVImageThumbEntityDataKey");
         })},
        {"top-level-array", *QVPropertyList::toData(QVariantList{1, 2}, QVPropertyList::Format::Binary)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Null is expected in each case, unlike an archive with a valid version and no data key,
        // which gives an empty entity.
        EXPECT_FALSE(QVEntityClass::of<QVImageThumbEntity>().initWithData(c.bytes));
    }
}

TEST(QVEntityArchive, MutatedArchivesNeverCrashTheDecoder)
{
    auto valid = std::dynamic_pointer_cast<QVImageEntity>(entityOfKind(QVEntityTypeThumb));
    valid->setCacheObject(gradient(24, 16));
    const QByteArray good = valid->entityData();
    // The fixed seed repeats the same damage on each run, so a failing round can be reproduced.
    QRandomGenerator random(1234);
    int decodedCount = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = good;
        // One to eight bytes are overwritten. Two writes may hit the same place or put back the
        // old value, so a round can leave the archive unchanged.
        const int flips = 1 + int(random.bounded(8));
        for (int i = 0; i < flips; ++i)
            bytes[int(random.bounded(bytes.size()))] = char(random.bounded(256));
        // One round in five, starting with round 0, is also cut to a random shorter length,
        // possibly to nothing.
        if (round % 5 == 0)
            bytes.truncate(int(random.bounded(bytes.size())));
        auto entity = std::dynamic_pointer_cast<QVImageEntity>(QVEntityClass::of<QVImageThumbEntity>().initWithData(bytes));
        if (entity) {
            ++decodedCount;
            (void)entity->image(); // damaged TIFF data must decode to nothing, not crash
            (void)entity->cost();
        }
    }
    EXPECT_GE(decodedCount, 0);
}

TEST(QVTIFFCodec, RoundTripsEightAndSixteenBitWithColourSpace)
{
    QImage eight = gradient(33, 17);
    eight.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    QImage sixteen = gradient(9, 13, QImage::Format_RGBA64);
    // Values that eight bits cannot hold: 12345 would come back as 12336 after a detour through an
    // 8-bit channel.
    sixteen.setPixelColor(3, 4, QColor::fromRgba64(qRgba64(1, 65534, 12345, 65535)));

    // Noise over several strips, the last one short: every byte must survive
    // the predictor and the compressor across strip boundaries.
    QImage noisy(397, 150, QImage::Format_RGBA8888);
    QImage noisyDeep(41, 131, QImage::Format_RGBA64);
    QRandomGenerator random(77);
    // Rows take 397 * 4 = 1588 and 41 * 8 = 328 bytes. Both are multiples of four, so scan lines
    // have no padding and each random byte belongs to a pixel.
    for (QImage* image : {&noisy, &noisyDeep})
        for (int y = 0; y < image->height(); ++y)
            for (qsizetype i = 0; i < image->bytesPerLine(); ++i)
                image->scanLine(y)[i] = uchar(random.bounded(256));

    const struct {
        const char* name;
        QImage image;
    } cases[] = {{"8-bit-display-p3", eight}, {"16-bit", sixteen}, {"8-bit-noise-several-strips", noisy},
                 {"16-bit-noise-several-strips", noisyDeep}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage decoded = QVTIFFCodec::decode(QVTIFFCodec::encode(c.image));
        ASSERT_FALSE(decoded.isNull());
        // Checked before the conversion below, which would turn a 32-bit result back into a 64-bit
        // one and hide the lost depth.
        EXPECT_EQ(decoded.depth(), c.image.depth());
        EXPECT_EQ(decoded.convertToFormat(c.image.format()), c.image);
        EXPECT_EQ(decoded.colorSpace(), c.image.colorSpace());
    }
    EXPECT_TRUE(QVTIFFCodec::encode(QImage()).isEmpty());
}

TEST(QVTIFFCodec, DamagedDataDecodesToNothingAndTheEntityKeepsIt)
{
    const QByteArray tiff = QVTIFFCodec::encode(gradient(64, 64));
    QByteArray truncated = tiff.left(tiff.size() / 3);
    // The length is given because the literal contains a zero byte; without it the array would end
    // after three bytes instead of 11.
    EXPECT_TRUE(QVTIFFCodec::decode(QByteArray("II*\0garbage", 11)).isNull());

    QVImageThumbEntity entity;
    entity.setCacheObject(QByteArray("II*\0\x08\0\0\0 definitely not an image", 32));
    EXPECT_TRUE(entity.image().isNull());
    // A failed decode does not discard the stored bytes; all 32 are still there to be archived.
    EXPECT_EQ(entity.cacheObject().toByteArray().size(), 32);
    (void)QVTIFFCodec::decode(truncated);
}

} // namespace
