/*
 * Covers the SmugMug upload from the signature of a single request up to the sheet the user sees.
 * A small HTTP server inside the test recomputes the signature of the requests it reads, records
 * them and answers from fixed replies, so client and sheet run against real sockets. Server and
 * client share the test's thread, so replies arrive while the event loop runs; the tests therefore
 * wait after starting a request before they look at its result. Tokens are kept outside the sheet
 * in a memory store, which lets a second sheet start signed in.
 */
#include "export/smugmug/QVOAuth1.h"
#include "export/smugmug/QVSmugMugClient.h"
#include "export/smugmug/QVSmugMugUploadSheet.h"
#include "export/share/QVShareTempFolder.h"
#include "desktop/QVURLOpener.h"

#include "ExportFakes.h"
#include "PhotoFixtures.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// The published worked example of HMAC-SHA1 signing.
TEST(OAuthTest, SignsTheWorkedExample)
{
    const QUrl url("http://photos.example.net/photos?file=vacation.jpg&size=original");
    const qvoauth::Params oauth{{"oauth_consumer_key", "dpf43f3p2l4k3l03"},
                                {"oauth_token", "nnpp935s01sl7vtp"},
                                {"oauth_signature_method", "HMAC-SHA1"},
                                {"oauth_timestamp", "1191242096"},
                                {"oauth_nonce", "kllo9940pd9333jh"},
                                {"oauth_version", "1.0"}};
    // The query's parameters are sorted in with the oauth ones, so file lands before them and size
    // after. The joined list is then encoded as a whole, which turns = into %3D and & into %26.
    const QByteArray base = qvoauth::signatureBaseString("GET", url, oauth);
    EXPECT_EQ(base, "GET&http%3A%2F%2Fphotos.example.net%2Fphotos&file%3Dvacation.jpg%26oauth_consumer_key%3Ddpf43f3p2l4k3l03"
                    "%26oauth_nonce%3Dkllo9940pd9333jh%26oauth_signature_method%3DHMAC-SHA1%26oauth_timestamp%3D1191242096"
                    "%26oauth_token%3Dnnpp935s01sl7vtp%26oauth_version%3D1.0%26size%3Doriginal");
    EXPECT_EQ(qvoauth::signature(base, "kd94hf93k423kf44", "pfsferu6ol9j7j98"), "tR3+Ty81lMeYAr/Fid0kMTYa/WM=");
    // OAuth encodes a space as %20 and not as +, and leaves ~ alone; form encoding would differ on
    // both and break the signature.
    EXPECT_EQ(qvoauth::percentEncode("a b+c~/"), "a%20b%2Bc~%2F");
}

// A loopback HTTP server playing SmugMug: it checks every request's
// signature with the secrets it shares with the test, and answers by path.
class FakeSmugMug : public QObject {
public:
    static inline const QString kKey = "testkey0123456789abcdefghijklmnop";
    static inline const QString kSecret = "testsecret";
    struct Request {
        QByteArray method, path;
        QHash<QByteArray, QByteArray> headers;
        QByteArray body;
        bool signatureValid = false;
    };
    QList<Request> requests;
    // Tests set this before an upload to make the server refuse it; the other replies are not
    // affected.
    int uploadStatus = 200;

    // No port is given, so the system picks a free one and servers in parallel runs do not
    // collide. url() must therefore ask the server for the number.
    FakeSmugMug() { server.listen(QHostAddress::LocalHost); connect(&server, &QTcpServer::newConnection, this, [this] { accept(); }); }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort())); }

private:
    QTcpServer server;
    // Bytes received so far, per connection, because one request may arrive in several pieces.
    QHash<QTcpSocket*, QByteArray> buffers;
    QString tokenSecret;

    void accept()
    {
        // One newConnection signal may stand for several waiting sockets, so they are taken until
        // none is left.
        while (QTcpSocket* socket = server.nextPendingConnection())
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
    }
    // Runs on every arrival of data and returns early until the request is complete. It is then
    // checked, recorded and answered once, and the recorded copy already holds the result of the
    // signature check.
    void read(QTcpSocket* socket)
    {
        QByteArray& buffer = buffers[socket];
        buffer += socket->readAll();
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        Request r;
        // Splitting at the line feed leaves a carriage return on the lines, which the trimmed
        // calls below remove.
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines[0].trimmed().split(' ');
        r.method = first.value(0);
        r.path = first.value(1);
        for (int i = 1; i < lines.size(); ++i) {
            // The first colon ends the name, so a value with its own colon, such as a host with a
            // port, stays whole. Names are stored in lower case because HTTP ignores their case,
            // and the lookups here rely on that.
            const int colon = lines[i].indexOf(':');
            r.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // A request without this header gives 0 and counts as complete once its headers have
        // ended.
        const int length = r.headers.value("content-length").toInt();
        // The 4 is the blank line after the headers. With end at 100 and a body of 50, the buffer
        // must hold 154 bytes.
        if (buffer.size() < end + 4 + length)
            return;
        r.body = buffer.mid(end + 4, length);
        buffer.clear();
        r.signatureValid = verify(r);
        requests.append(r);
        answer(socket, r);
    }
    // Rebuilds the signature from what arrived and compares it with the one sent. A difference in
    // method, address, query, parameters or secrets between client and server makes it fail.
    bool verify(const Request& r)
    {
        QByteArray header = r.headers.value("authorization");
        if (!header.startsWith("OAuth "))
            return false;
        qvoauth::Params params;
        QByteArray signature;
        // Skips the six characters of the scheme name and its space. Splitting at commas works
        // because a comma inside a value is percent-encoded.
        for (const QByteArray& part : header.mid(6).split(',')) {
            const QByteArray item = part.trimmed();
            const int eq = item.indexOf('=');
            const QString key = QString::fromLatin1(QByteArray::fromPercentEncoding(item.left(eq)));
            // Values are quoted, so two characters are skipped after the name and one is dropped
            // at the end. For oauth_token="accesstoken" the equals sign is at 11 and the value
            // starts at 13.
            const QString value = QString::fromLatin1(QByteArray::fromPercentEncoding(item.mid(eq + 2).chopped(1)));
            // A signature cannot cover itself, so it is kept out of the parameters that are
            // signed.
            if (key == "oauth_signature")
                signature = value.toLatin1();
            else
                params.append({key, value});
        }
        const QString token = [&] {
            for (const auto& p : params)
                if (p.first == "oauth_token")
                    return p.second;
            return QString();
        }();
        // The token tells which stage the client is in, and so which secret it must have signed
        // with: the request secret while trading the code, the access secret afterwards.
        const QString secret = token == "requesttoken" ? "requestsecret" : token == "accesstoken" ? "accesssecret" : "";
        const QByteArray base = qvoauth::signatureBaseString(r.method, QUrl(url().toString() + r.path), params);
        return qvoauth::signature(base, kSecret, secret) == signature;
    }
    // Picks the reply by path, then lets a bad signature override it, so no route can succeed
    // unsigned. A wrong verifier is answered with status 200 and an empty body, which the client
    // has to recognise as a failure by itself.
    void answer(QTcpSocket* socket, const Request& r)
    {
        int status = 200;
        QByteArray body;
        if (r.path.startsWith("/services/oauth/1.0a/getRequestToken"))
            body = "oauth_token=requesttoken&oauth_token_secret=requestsecret&oauth_callback_confirmed=true";
        else if (r.path.startsWith("/services/oauth/1.0a/getAccessToken"))
            body = r.headers.value("authorization").contains("oauth_verifier=\"123456\"")
                       ? "oauth_token=accesstoken&oauth_token_secret=accesssecret"
                       : QByteArray();
        else if (r.path == "/api/v2!authuser")
            body = R"({"Response":{"User":{"NickName":"ann","Uris":{"UserAlbums":{"Uri":"/api/v2/user/ann!albums"}}}}})";
        else if (r.path == "/api/v2/user/ann!albums")
            body = R"({"Response":{"Album":[{"Name":"Holidays","Uri":"/api/v2/album/h1"},{"Name":"Work","Uri":"/api/v2/album/w2"}]}})";
        else if (r.path == "/") {
            status = uploadStatus;
            body = status == 200 ? R"({"stat":"ok","Image":{"ImageUri":"/api/v2/image/xyz-0"}})" : "busy";
        } else
            status = 404;
        // The comma joins both assignments under the one condition; splitting them without braces
        // would replace the body every time.
        if (!r.signatureValid)
            status = 401, body = "bad signature";
        socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        // The socket closes after the pending bytes have been sent, so the reply is not cut off.
        socket->disconnectFromHost();
    }
};

// Both hosts point at the one server, which tells API calls and uploads apart by path. Key and
// secret are the server's own, so signatures can match.
QVSmugMugConfig configFor(const FakeSmugMug& server)
{
    QVSmugMugConfig config;
    config.apiKey = FakeSmugMug::kKey;
    config.apiSecret = FakeSmugMug::kSecret;
    config.apiHost = server.url();
    config.uploadHost = server.url();
    return config;
}

// Holds a pointer to an optional owned by the test. The store itself goes to a sheet and dies with
// it, while the tokens stay behind for the test to inspect or to give to the next sheet.
class MemoryTokenStore : public QVSmugMugTokenStore {
public:
    explicit MemoryTokenStore(std::optional<QVSmugMugTokens>* kept) : m_kept(kept) {}
    // The completion runs before read returns, so callers see the answer at once.
    void read(std::function<void(std::optional<QVSmugMugTokens>)> completion) override { completion(*m_kept); }
    void write(const QVSmugMugTokens& tokens) override { *m_kept = tokens; }
    void remove() override { m_kept->reset(); }

private:
    std::optional<QVSmugMugTokens>* m_kept;
};

// The whole sequence on one client: get a request token, trade the code for an access token, list
// the albums, then upload to the first one. Later steps need the tokens from earlier ones, so the
// order is fixed.
TEST(SmugMugClientTest, SignsInListsAlbumsAndUploads)
{
    FakeSmugMug server;
    QVSmugMugClient client(configFor(server));
    QUrl authorize;
    bool signedIn = false;
    client.requestSignIn([&](std::optional<QVError> error, const QUrl& url) {
        EXPECT_FALSE(error);
        authorize = url;
    });
    ASSERT_TRUE(waitUntil([&] { return !authorize.isEmpty(); }));
    EXPECT_EQ(QUrlQuery(authorize).queryItemValue("oauth_token"), "requesttoken");
    client.completeSignIn("123456", [&](std::optional<QVError> error, const QVSmugMugTokens& tokens) {
        EXPECT_FALSE(error);
        EXPECT_EQ(tokens.token, "accesstoken");
        signedIn = true;
    });
    ASSERT_TRUE(waitUntil([&] { return signedIn; }));

    QList<QVSmugMugAlbum> albums;
    client.fetchAlbums([&](std::optional<QVError> error, const QList<QVSmugMugAlbum>& list) {
        EXPECT_FALSE(error);
        albums = list;
    });
    ASSERT_TRUE(waitUntil([&] { return !albums.isEmpty(); }));
    EXPECT_EQ(albums[1].name, "Work");

    const QString photo = QDir(vantorel::test::makeTempDir()).filePath("up.jpg");
    fixtures::writePhoto(photo, 64, 64);
    QString imageUri;
    qint64 lastSent = 0;
    // Keeping the highest value makes the final check depend on how far the progress got, not on
    // which report came last.
    client.upload(photo, albums[0].uri, "up", [&](qint64 sent, qint64) { lastSent = std::max(lastSent, sent); },
                  [&](std::optional<QVError> error, const QString& uri) {
                      EXPECT_FALSE(error);
                      imageUri = uri;
                  });
    ASSERT_TRUE(waitUntil([&] { return !imageUri.isEmpty(); }));
    EXPECT_EQ(imageUri, "/api/v2/image/xyz-0");
    const FakeSmugMug::Request& upload = server.requests.last();
    EXPECT_EQ(upload.headers.value("x-smug-albumuri"), "/api/v2/album/h1");
    // The checksum is recomputed from the bytes the server received, so it also shows that the
    // body arrived intact.
    EXPECT_EQ(upload.headers.value("content-md5"), QCryptographicHash::hash(upload.body, QCryptographicHash::Md5).toHex());
    EXPECT_EQ(lastSent, upload.body.size());
    for (const auto& r : server.requests)
        EXPECT_TRUE(r.signatureValid) << r.path.toStdString();
}

TEST(SmugMugClientTest, AFailedUploadAndAWrongCodeAreErrors)
{
    FakeSmugMug server;
    server.uploadStatus = 503;
    QVSmugMugClient client(configFor(server));
    // This is the pair the server knows. With other tokens the signature check would turn the
    // planned 503 into a 401.
    client.setTokens({"accesstoken", "accesssecret"});
    const QString photo = QDir(vantorel::test::makeTempDir()).filePath("up.jpg");
    fixtures::writePhoto(photo, 16, 16);
    std::optional<QVError> failure;
    bool done = false;
    // No progress callback is given here, so the client has to cope with an empty one.
    client.upload(photo, "/api/v2/album/h1", "up", {}, [&](std::optional<QVError> error, const QString&) {
        failure = error;
        done = true;
    });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->localizedDescription().contains("503"));

    // A second client starts with no tokens and goes through sign-in itself. The code 999999 is
    // properly signed but wrong, so the error must come from the empty reply.
    QVSmugMugClient fresh(configFor(server));
    bool asked = false, answered = false;
    fresh.requestSignIn([&](std::optional<QVError>, const QUrl&) { asked = true; });
    ASSERT_TRUE(waitUntil([&] { return asked; }));
    fresh.completeSignIn("999999", [&](std::optional<QVError> error, const QVSmugMugTokens&) {
        EXPECT_TRUE(error);
        answered = true;
    });
    ASSERT_TRUE(waitUntil([&] { return answered; }));
}

// A default configuration is enough to stop the sheet: start reaches the NotSetUp page directly,
// so there is nothing to wait for.
TEST(SmugMugSheetTest, NotSetUpWithoutKeyAndSecret)
{
    std::optional<QVSmugMugTokens> kept;
    QVSmugMugUploadSheet sheet("/nonexistent.jpg", "photo", std::make_unique<QVSmugMugClient>(QVSmugMugConfig{}),
                               std::make_unique<MemoryTokenStore>(&kept));
    sheet.start();
    EXPECT_EQ(sheet.page(), QVSmugMugUploadSheet::Page::NotSetUp);
    EXPECT_TRUE(sheet.message().contains("not set up"));
}

TEST(SmugMugSheetTest, SignInChooseAnAlbumAndUploadWithProgress)
{
    FakeSmugMug server;
    std::optional<QVSmugMugTokens> kept;
    QUrl opened;
    // Catches the authorisation page's address instead of opening a browser. A filled opened is
    // also the sign that the request token has arrived.
    QVURLOpener::setHandler([&](const QUrl& url) {
        opened = url;
        return true;
    });
    const QString file = QVShareTempFolder::shared().createFile("sheet", "jpg");
    fixtures::writePhoto(file, 200, 150);
    {
        // The sheet lives in an inner block so that it is destroyed before the file is checked
        // below.
        QVSmugMugUploadSheet sheet(file, "sheet", std::make_unique<QVSmugMugClient>(configFor(server)),
                                   std::make_unique<MemoryTokenStore>(&kept));
        sheet.start();
        EXPECT_EQ(sheet.page(), QVSmugMugUploadSheet::Page::SignIn);
        sheet.signIn();
        ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
        sheet.continueWithCode("123456");
        ASSERT_TRUE(waitUntil([&] { return sheet.page() == QVSmugMugUploadSheet::Page::Albums; }));
        ASSERT_TRUE(kept.has_value());
        EXPECT_EQ(kept->token, "accesstoken");
        EXPECT_EQ(sheet.albumCount(), 2);
        const QString shots = vantorel::test::binaryDir() + "/shots";
        QDir().mkpath(shots);
        // The pictures are saved for people to look at; nothing compares them.
        sheet.grab().save(shots + "/smugmug-albums.png");
        // Index 1 is the second album, Work, so the server must see the address ending in w2.
        sheet.uploadToAlbum(1);
        ASSERT_TRUE(waitUntil([&] { return sheet.page() == QVSmugMugUploadSheet::Page::Result; }));
        EXPECT_EQ(sheet.progressValue(), 100);
        EXPECT_EQ(server.requests.last().headers.value("x-smug-albumuri"), "/api/v2/album/w2");
        sheet.grab().save(shots + "/smugmug-done.png");
    }
    EXPECT_FALSE(QFileInfo::exists(file)) << "the upload file goes with the sheet";
    // The handler refers to the local opened, so it has to be removed before the test ends.
    QVURLOpener::setHandler({});

    // Signed in already: the sheet goes straight to the albums.
    QVSmugMugUploadSheet again("/nonexistent.jpg", "x", std::make_unique<QVSmugMugClient>(configFor(server)),
                               std::make_unique<MemoryTokenStore>(&kept));
    again.start();
    ASSERT_TRUE(waitUntil([&] { return again.page() == QVSmugMugUploadSheet::Page::Albums; }));
}

} // namespace
