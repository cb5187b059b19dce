/*
 * Checks how request addresses are built, from the stored host setting to the finished text. The
 * fixture puts a host into the shared user defaults and removes it afterwards; the builders read
 * it through the backend settings, add a path and append a sorted, percent-encoded query. The
 * plain tests cover the serializer by itself and the rules that derive scheme and host from the
 * setting. Since the defaults are shared by the process, a test that writes a key also removes it.
 */
#include "foundation/QVMultiversionedHelpers.h"
#include "foundation/QVUserDefaults.h"
#include "telemetry/network/QVBackendSettings.h"
#include "telemetry/network/QVVantorelURL.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace {

class VantorelURLTest : public ::testing::Test {
protected:
    void SetUp() override { QVUserDefaults::standard().setObject(QStringLiteral("api.test.invalid"), QVBackendSettings::kHostKey); }
    void TearDown() override { QVUserDefaults::standard().removeObjectForKey(QVBackendSettings::kHostKey); }

    // The static part of the query, already in key order. The language comes from the same helper
    // at run time, so the expected text fits whatever locale the tests run under; for "en" it is
    // locale=en&os=mac&version=2.0.
    static QString query() { return QStringLiteral("locale=%1&os=mac&version=2.0").arg(QVMultiversionedHelpers::localeLanguageCode()); }
};

TEST_F(VantorelURLTest, ApiPathsCarryTheStaticAttributesInKeyOrder)
{
    struct Row { const char* name; QString url; QString path; };
    // The addresses are computed while this table is built, which works because SetUp has stored
    // the host by then. The last row shows that a leading slash in the path does not become a
    // double one.
    const Row rows[] = {
        {"feedback", QVVantorelURL::feedback(), "views/feedback"},
        {"errors", QVVantorelURL::statsForEventType(0), "stats/errors"},
        {"pc-info", QVVantorelURL::statsForEventType(1), "stats/pc-info"},
        {"upload", QVVantorelURL::statsForEventType(2), "stats/upload"},
        {"download", QVVantorelURL::statsForEventType(3), "stats/download"},
        {"view path with slash", QVVantorelURL::viewURLWithPath(QStringLiteral("/feedback")), "views/feedback"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.url, QStringLiteral("https://api.test.invalid/") + row.path + "?" + query()) << row.name;
}

TEST_F(VantorelURLTest, AttributesMergeWithStaticOnesUnlessIgnored)
{
    struct Row { const char* name; QVariantMap attributes; bool ignore; QString expected; };
    // QVariantMap sorts by key, so "b" given before "a" still comes out as a=1&b=2. In the first
    // row the static os=mac wins over the caller's "linux", while "a" is kept and sorts ahead of
    // "locale".
    const Row rows[] = {
        {"caller's os replaced", {{"os", "linux"}, {"a", "1"}}, false,
         "https://api.test.invalid/p?a=1&" + query()},
        {"ignored: only the caller's", {{"b", "2"}, {"a", "1"}}, true, "https://api.test.invalid/p?a=1&b=2"},
        {"ignored and none: no question mark", {}, true, "https://api.test.invalid/p"},
        {"null value gives the key alone", {{"flag", QVariant()}}, true, "https://api.test.invalid/p?flag"},
        {"space and ampersand encoded", {{"q", "a b&c"}}, true, "https://api.test.invalid/p?q=a%20b%26c"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(QVVantorelURL::URLWithPathAttributesIngoreStaticAttributes("p", row.attributes, row.ignore), row.expected)
            << row.name;
}

TEST(URLSerializerTest, PercentEncodingKeepsOnlyTheUnreservedSet)
{
    struct Row { QString in; QString out; };
    // Slash and question mark pass through unchanged. Other characters are encoded byte by byte
    // from their UTF-8 form, so "é" gives two escapes and "€" gives three.
    const Row rows[] = {
        {"AZaz09-._~/?", "AZaz09-._~/?"},
        {"&=+:@ #%", "%26%3D%2B%3A%40%20%23%25"},
        {QString::fromUtf8("é€"), "%C3%A9%E2%82%AC"},
        {"\r\n", "%0D%0A"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(QVURLSerializer::percentEncoded(row.in), row.out) << qPrintable(row.in);
    // The equals sign inside the value becomes %3D, which leaves the bare one as the separator
    // between key and value.
    EXPECT_EQ(QVURLSerializer::encodedQuery({{"b", "2"}, {"a b", "x=y"}}), "a%20b=x%3Dy&b=2");
}

TEST(URLSerializerTest, NoProtocolAndNoHostGiveNoURL)
{
    EXPECT_FALSE(QVURLSerializer(QString(), QString()).URLString().has_value());
    QVURLSerializer hostOnly(QString(), QStringLiteral("h"));
    // A host alone is enough for a result: the protocol part is then simply empty before the
    // separator.
    EXPECT_EQ(hostOnly.URLString().value_or("none"), "://h");
}

TEST_F(VantorelURLTest, BuilderTextBecomesAURLWithoutReencoding)
{
    const QString text = QVVantorelURL::URLWithPathAttributesIngoreStaticAttributes("p", {{"q", "a b&c"}}, true);
    const QUrl url = QVVantorelURL::toURL(text);
    ASSERT_TRUE(url.isValid());
    // A second encoding pass would turn %20 into %2520. FullyEncoded is needed for the comparison
    // because the default form of toString may decode escapes such as %20.
    EXPECT_EQ(url.toString(QUrl::FullyEncoded), text);
}

TEST(BackendSettingsTest, TestRunsStayOnLoopbackWithTelemetryOff)
{
    // With no host stored, the settings fall back to loopback in a test run.
    QVUserDefaults::standard().removeObjectForKey(QVBackendSettings::kHostKey);
    EXPECT_EQ(QVBackendSettings::apiHost(), "127.0.0.1");
    EXPECT_FALSE(QVBackendSettings::isTelemetryEnabled());
    QVUserDefaults::standard().setBool(true, QVBackendSettings::kTelemetryEnabledKey);
    EXPECT_TRUE(QVBackendSettings::isTelemetryEnabled());
    QVUserDefaults::standard().removeObjectForKey(QVBackendSettings::kTelemetryEnabledKey);
}

TEST(BackendSettingsTest, PlainHTTPOnlyForALoopbackHostThatAsksForIt)
{
    struct Row { const char* setting; const char* scheme; const char* host; };
    const Row rows[] = {
        {"api.test.invalid", "https", "api.test.invalid"},
        {"https://api.test.invalid", "https", "api.test.invalid"},
        // TLS stays on for any other host, whatever the setting says.
        {"http://api.test.invalid", "https", "api.test.invalid"},
        {"http://127.0.0.1.test.invalid", "https", "127.0.0.1.test.invalid"},
        {"http://127.0.0.1:8080", "http", "127.0.0.1:8080"},
        {"http://localhost:9", "http", "localhost:9"},
        {"http://[::1]:9", "http", "[::1]:9"},
        {"127.0.0.1:8080", "https", "127.0.0.1:8080"},
    };
    for (const Row& row : rows) {
        QVUserDefaults::standard().setObject(QString::fromLatin1(row.setting), QVBackendSettings::kHostKey);
        EXPECT_EQ(QVBackendSettings::apiScheme(), row.scheme) << row.setting;
        EXPECT_EQ(QVBackendSettings::apiHost(), row.host) << row.setting;
        EXPECT_TRUE(QVVantorelURL::feedback().startsWith(QString("%1://%2/views/feedback?").arg(row.scheme, row.host)))
            << row.setting;
    }
    QVUserDefaults::standard().removeObjectForKey(QVBackendSettings::kHostKey);
}

} // namespace
