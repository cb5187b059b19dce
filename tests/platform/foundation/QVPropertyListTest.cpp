/*
 * Tests the conversion between Qt values and property lists, XML and binary, in memory and in
 * files. Good values make the round trip through toData() and fromData(); bad ones must give no
 * result and fill in a QVError. Damaged binary input is built by helpers that lay out header,
 * objects, offset table and trailer by hand, so that references and offsets can be wrong on
 * purpose. The last test alters valid encodings at random to reach damage that nobody listed.
 */
#include "foundation/QVPropertyList.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPoint>
#include <QTimeZone>

#include <limits>
#include <random>

using QVPropertyList::Format;

namespace {

// Includes the edges of each kind: empty string and containers, the largest qint64, a zero byte
// within data and a date before 2001. Integers are given as qint64 because that is the type
// reading returns.
QVariantMap everyKindOfValue()
{
    return {
        {"string", QString::fromUtf8("Grüße, 写真")},
        {"empty", QString()},
        {"yes", true},
        {"no", false},
        {"negative", qint64(-42)},
        {"large", std::numeric_limits<qint64>::max()},
        {"real", 2.5},
        {"data", QByteArray("\x00\x01\xff", 3)},
        {"date", QDateTime(QDate(2020, 2, 29), QTime(13, 14, 15), QTimeZone::utc())},
        {"before2001", QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59), QTimeZone::utc())},
        {"list", QVariantList{qint64(1), QVariantMap{{"inner", QVariantList{QString("deep")}}}, QVariantList{}}},
        {"dict", QVariantMap{}},
    };
}

// Takes int so that values above 0x7f can be listed without a narrowing error.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// A binary list whose objects are given raw; offsets and ref size 1 byte unless noted.
QByteArray binaryList(const QList<QByteArray>& objects, int offsetSize = 1, int refSize = 1)
{
    QByteArray out("bplist00");
    QList<quint64> offsets;
    for (const QByteArray& object : objects) {
        // Offsets count from the start of the data, so the first object, right after the 8-byte
        // header, has offset 8.
        offsets.append(quint64(out.size()));
        out.append(object);
    }
    const quint64 table = quint64(out.size());
    // Written with the highest byte first: offset 300 in 4 bytes becomes 00 00 01 2c.
    for (quint64 offset : offsets)
        for (int i = offsetSize - 1; i >= 0; --i)
            out.append(char((offset >> (8 * i)) & 0xff));
    const auto be64 = [&](quint64 v) {
        for (int i = 7; i >= 0; --i)
            out.append(char((v >> (8 * i)) & 0xff));
    };
    // The trailer is 32 bytes: 6 of padding, the two sizes, then object count, root index 0 and
    // table position at 8 bytes each, so 6 + 2 + 24.
    out.append(QByteArray(6, '\0'));
    out.append(char(offsetSize));
    out.append(char(refSize));
    be64(quint64(objects.size()));
    be64(0);
    be64(table);
    return out;
}

// Keeps only the lowest n bytes: 300000 in 3 bytes becomes 04 93 e0.
QByteArray bigEndian(quint64 v, int n)
{
    QByteArray out;
    for (int i = n - 1; i >= 0; --i)
        out.append(char((v >> (8 * i)) & 0xff));
    return out;
}

// 8-byte offsets, the offset table 20 bytes before the end and the root as the
// third object, whose entry then reaches 4 bytes past the end of the data.
QByteArray tableInsideTrailer(const QByteArray& valid)
{
    const quint64 size = quint64(valid.size());
    // Swaps the 32-byte trailer for one with 16 objects and root index 2. The root's entry starts
    // at size - 20 + 2 * 8 = size - 4 and is 8 bytes long, so it ends at size + 4.
    const QByteArray damaged = valid.left(valid.size() - 32) + QByteArray(6, '\0') + bytes({8, 1}) + bigEndian(16, 8)
                             + bigEndian(2, 8) + bigEndian(size - 20, 8);
    return QByteArray(damaged.constData(), damaged.size()); // no spare capacity past the end

}

} // namespace

TEST(QVPropertyList, RoundTripsEveryKindOfValueInBothFormats)
{
    const QVariantMap original = everyKindOfValue();
    for (Format format : {Format::XML, Format::Binary}) {
        SCOPED_TRACE(format == Format::XML ? "xml" : "binary");
        QVError error;
        const auto data = QVPropertyList::toData(original, format, &error);
        ASSERT_TRUE(data) << error.localizedDescription().toStdString();
        EXPECT_EQ(data->startsWith("bplist00"), format == Format::Binary);
        const auto back = QVPropertyList::fromData(*data, &error);
        ASSERT_TRUE(back) << error.localizedDescription().toStdString();
        const QVariantMap map = back->toMap();
        EXPECT_EQ(map, original);
        // Types come back as the documented mapping, not merely convertible values.
        EXPECT_EQ(map["negative"].metaType(), QMetaType::fromType<qint64>());
        EXPECT_EQ(map["data"].metaType(), QMetaType::fromType<QByteArray>());
        EXPECT_EQ(map["yes"].metaType(), QMetaType::fromType<bool>());
        EXPECT_EQ(map["date"].toDateTime(), original["date"].toDateTime());
    }
}

TEST(QVPropertyList, ReadsHandWrittenXmlWithComments)
{
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><!-- a comment -->
<dict><key>a</key><array><integer>-7</integer><real>0.5</real><true/></array>
<key>d</key><date>2001-01-01T00:00:00Z</date></dict></plist>)";
    const auto value = QVPropertyList::fromData(xml);
    ASSERT_TRUE(value);
    const QVariantMap map = value->toMap();
    EXPECT_EQ(map["a"].toList(), (QVariantList{qint64(-7), 0.5, true}));
    // From 1970 to 2001 there are 31 years with 8 leap days, 11323 days of 86400 seconds.
    EXPECT_EQ(map["d"].toDateTime().toSecsSinceEpoch(), 978307200);
}

TEST(QVPropertyList, MalformedInputIsAnErrorNeverACrash)
{
    const QByteArray valid = *QVPropertyList::toData(everyKindOfValue(), Format::Binary);
    QByteArray deepXml = "<plist version=\"1.0\">";
    for (int i = 0; i < 300000; ++i)
        deepXml += "<array>";
    // Deep binary nesting: object i is an array holding object i + 1.
    QList<QByteArray> deepObjects;
    // Indices up to 299999 do not fit in 2 bytes, so references take 3. Each object is then 4
    // bytes and the whole about 1.2 MB, which is also too far for 2-byte offsets.
    const int depth = 300000;
    for (int i = 0; i < depth; ++i)
        deepObjects.append(i + 1 < depth ? QByteArray("\xa1") + bigEndian(quint64(i + 1), 3) : QByteArray("\xa0"));
    // Each object refers twice to the next: 2^40 nodes once expanded.
    QList<QByteArray> bomb;
    // The 41 objects take only 40 * 3 + 2 = 122 bytes, so a limit on the size of the input would
    // not catch the expansion.
    for (int i = 0; i < 40; ++i)
        bomb.append(bytes({0xa2, i + 1, i + 1}));
    bomb.append(bytes({0x10, 0x01}));

    const struct {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"empty", QByteArray()},
        {"text", "hello world"},
        {"truncated xml", "<?xml version=\"1.0\"?><plist><dict><key>a</key><integer>12"},
        {"unbalanced xml", "<plist><array><dict></array></plist>"},
        {"binary header only", "bplist00"},
        {"truncated binary", valid.left(valid.size() - 7)},
        {"binary with table past the end", valid.left(valid.size() - 8) + bigEndian(0xffffff, 8)},
        // The length left below the trailer must not wrap: the root's entry would lie past the end.
        {"binary with table inside the trailer", tableInsideTrailer(valid)},
        {"binary with table at the trailer", valid.left(valid.size() - 8) + bigEndian(quint64(valid.size() - 32), 8)},
        {"binary array referring to itself", binaryList({bytes({0xa1, 0x00})})},
        {"binary reference out of range", binaryList({bytes({0xa1, 0x05})})},
        {"binary reference bomb", binaryList(bomb)},
        {"xml nested 300000 deep", deepXml},
        {"binary nested 300000 deep", binaryList(deepObjects, 4, 3)},
    };
    // Each case must return no value and still say why; a stack overflow or endless expansion
    // would take the whole test program down.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QVError error;
        EXPECT_FALSE(QVPropertyList::fromData(c.data, &error));
        EXPECT_EQ(error.domain, QVPropertyList::kErrorDomain);
        EXPECT_FALSE(error.localizedDescription().isEmpty());
    }
}

TEST(QVPropertyList, BinaryStringsWithNulDoNotAbort)
{
    // libplist's copying getters assert on such strings and end the process.
    const auto value = QVPropertyList::fromData(binaryList({bytes({0x63, 0, 'a', 0, 0, 0, 'b'})}));
    ASSERT_TRUE(value);
    EXPECT_TRUE(value->toString().startsWith("a"));
    QVError error;
    // Object 0 is a dictionary with one pair: its key is object 1, which has a NUL in the middle,
    // and its value is object 2.
    const QByteArray nulKey = binaryList({bytes({0xd1, 1, 2}), bytes({0x53, 'k', 0, 'y'}), bytes({0x09})});
    // A NUL in a value is tolerated, as above, but one in a key makes the whole list malformed.
    EXPECT_FALSE(QVPropertyList::fromData(nulKey, &error));
    EXPECT_EQ(error.code, QVPropertyList::ErrorMalformed);
}

TEST(QVPropertyList, RefusesValuesAPropertyListCannotHold)
{
    QVariantList tooDeep;
    // Wraps kMaxDepth + 2 times, enough to pass the limit. The explicit QVariant makes each step a
    // new list around the old one and not a copy of it.
    for (int i = 0; i <= QVPropertyList::kMaxDepth + 1; ++i)
        tooDeep = QVariantList{QVariant(tooDeep)};
    const struct {
        const char* name;
        QVariant value;
    } cases[] = {
        {"point", QPoint(1, 2)},
        {"null", QVariant()},
        {"nested unsupported", QVariantMap{{"a", QVariantList{QPoint(1, 2)}}}},
        {"unsigned above int64", QVariant::fromValue(std::numeric_limits<quint64>::max())},
        {"too deep", tooDeep},
        {"string with NUL", QString("a") + QChar(0) + "b"},
        {"key with NUL", QVariantMap{{QString("k") + QChar(0), 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QVError error;
        EXPECT_FALSE(QVPropertyList::toData(c.value, Format::XML, &error));
        EXPECT_EQ(error.code, QVPropertyList::ErrorUnsupportedValue);
    }
}

TEST(QVPropertyList, WritesFilesAtomicallyAndKeepsTheOldFileOnFailure)
{
    const QString dir = vantorel::test::makeTempDir("plist");
    const QString path = dir + "/preset.plist";
    ASSERT_TRUE(QVPropertyList::writeFile(path, QVariantMap{{"v", qint64(1)}}, Format::XML));
    // Replaces a file of the other format. Reading is not told the format, so it has to be
    // recognised from the content.
    ASSERT_TRUE(QVPropertyList::writeFile(path, QVariantMap{{"v", qint64(2)}}, Format::Binary));
    EXPECT_EQ(QVPropertyList::readDictionaryFile(path)->value("v"), QVariant(qint64(2)));
    // Hidden files are listed too, as a leftover temporary could have a name that starts with a
    // dot.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"preset.plist"}) << "no temporary left";

    // A value that cannot be encoded leaves the file as it was.
    QVError error;
    EXPECT_FALSE(QVPropertyList::writeFile(path, QVariantMap{{"v", QPoint()}}, Format::XML, &error));
    EXPECT_EQ(QVPropertyList::readDictionaryFile(path)->value("v"), QVariant(qint64(2)));

    // The parent folder does not exist and the write does not create it, so this is an I/O error
    // and not an encoding one.
    EXPECT_FALSE(QVPropertyList::writeFile(dir + "/missing/x.plist", QVariantMap{}, Format::XML, &error));
    EXPECT_EQ(error.code, QVPropertyList::ErrorIO);
}

TEST(QVPropertyList, ReadDictionaryFileRefusesOtherRootsAndMissingFiles)
{
    const QString dir = vantorel::test::makeTempDir("plist");
    // A list is a valid root, so writing it works; only the reader that wants a dictionary refuses
    // it.
    ASSERT_TRUE(QVPropertyList::writeFile(dir + "/list.plist", QVariantList{1, 2}, Format::XML));
    QVError error;
    EXPECT_FALSE(QVPropertyList::readDictionaryFile(dir + "/list.plist", &error));
    EXPECT_EQ(error.code, QVPropertyList::ErrorMalformed);
    EXPECT_FALSE(QVPropertyList::readDictionaryFile(dir + "/none.plist", &error));
    // The code differs from the one above, so a caller can tell wrong content from a file that
    // cannot be read.
    EXPECT_EQ(error.code, QVPropertyList::ErrorIO);
}

// Mutated and truncated encodings of a valid list, from a fixed seed: every one
// must come back as a value or an error. Run under the address sanitizer build
// this also catches reads past the end.
TEST(QVPropertyList, SurvivesMutatedInput)
{
    std::mt19937 random(20261226);
    for (Format format : {Format::XML, Format::Binary}) {
        const QByteArray valid = *QVPropertyList::toData(everyKindOfValue(), format);
        for (int round = 0; round < 3000; ++round) {
            QByteArray data = valid;
            const int edits = 1 + int(random() % 4);
            for (int e = 0; e < edits; ++e) {
                const qsizetype at = qsizetype(random() % quint32(data.size()));
                // One edit overwrites a byte, removes 1 to 8 bytes or cuts off the rest.
                switch (random() % 3) {
                case 0: data[at] = char(random()); break;
                case 1: data.remove(at, 1 + qsizetype(random() % 8)); break;
                default: data.truncate(at); break;
                }
                // Removing or cutting can leave nothing, and the next round would then take a
                // remainder by zero when choosing a position.
                if (data.isEmpty())
                    break;
            }
            QVError error;
            const auto value = QVPropertyList::fromData(data, &error);
            // An altered list may still be valid, so a value is accepted too; only a failure has
            // to carry the right domain.
            if (!value) {
                EXPECT_EQ(error.domain, QVPropertyList::kErrorDomain);
            }
        }
    }
}
