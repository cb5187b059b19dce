// The filter with the real application, as a host runs it: the test host
// calls the built filter, the filter starts VantorelApp on a private X server
// and waits; the document comes back enhanced (automatic run and a real click
// on DONE) or untouched (the Cancel menu item's key).

#include "E2ESupport.h"
#include "FilterTestHost.h"
#include "FilterTestSupport.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRect>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <future>
#include <map>
#include <string>
#include <unistd.h>

using namespace filtertest;
using vantorel::e2e::clickAt;
using vantorel::e2e::run;
using vantorel::e2e::Window;
using vantorel::e2e::waitForLogFile;
using vantorel::e2e::waitForSettledWindow;

namespace {

// A dark, flat, cool document that the enhancement visibly brightens; the
// application refuses photos under 800 × 600.
Document dullDocument(int depth)
{
    const double scale = depth == 16 ? 32768.0 / 255.0 : 1.0;
    return Document::make(800, 600, depth, 3, [scale](int k, int x, int y) {
        const int v = 40 + x * 30 / 800 + ((x / 40 + y / 40) % 2) * 12 + (k == 1 ? 4 : k == 2 ? 22 : 0);
        return int(v * scale + 0.5);
    });
}

DescriptorKeyID qvprKey() { return PI_FOURCC('q', 'v', 'p', 'r'); }

// A recorded-choices file as an earlier run wrote it.
std::vector<uint8_t> presetBytes(double boost)
{
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                             "<key>Version</key><integer>1</integer><key>BoostAmount</key><real>" +
                             std::to_string(boost) + "</real></dict></plist>\n";
    return std::vector<uint8_t>(text.begin(), text.end());
}

double mean(const Document& d)
{
    double sum = 0;
    size_t n = 0;
    for (const auto& plane : d.samples)
        for (uint16_t v : plane) {
            sum += v;
            ++n;
        }
    return sum / double(n) / (d.depth == 16 ? 32768.0 : 255.0);
}

// The filter and the application it starts write to this process's standard
// error: for as long as it lives, that goes to a file the test can read.
class StandardErrorToFile {
public:
    explicit StandardErrorToFile(const QString& path) : m_path(path)
    {
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        const int fd = open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            dup2(fd, STDERR_FILENO);
            close(fd);
        }
    }
    ~StandardErrorToFile()
    {
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
    }
    QString path() const { return m_path; }
    std::string text() const
    {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }

private:
    QString m_path;
    int m_saved = -1;
};

// A failed step leaves the application waiting for the user, and the host
// with it: on the way out it is asked to end (SIGTERM), as a user would quit.
struct EndApplicationOnExit {
    std::future<int16_t>& result;
    ~EndApplicationOnExit()
    {
        if (!result.valid() || result.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            return;
        if (const std::optional<Window> window = vantorel::e2e::largestWindow())
            if (const qint64 pid = run("xdotool", {"getwindowpid", window->id}).trimmed().toLongLong(); pid > 0)
                kill(pid_t(pid), SIGTERM);
    }
};

std::function<bool(const QByteArray&)> logHas(const char* text)
{
    return [text](const QByteArray& read) { return read.contains(text); };
}

class FilterAppRoundTrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The filter tests hide every display; this one runs on its own server.
        const QByteArray display = qgetenv("E2E_DISPLAY");
        ASSERT_FALSE(display.isEmpty()) << "run under xvfb-run";
        setenv("DISPLAY", display.constData(), 1);
        app.setApplicationPath(VANTOREL_REAL_APPLICATION);
        app.set("VANTOREL_RESOURCES", qEnvironmentVariable("VANTOREL_RESOURCES").toStdString());
        app.set("QT_QPA_PLATFORM", "xcb");
        // The interactive runs follow the application's debug log.
        app.set("VANTOREL_LOG_LEVEL", "8");
        QDir().mkpath(qEnvironmentVariable("VANTOREL_TEST_BINARY_DIR") + "/shots");
    }
    void TearDown() override { unsetenv("DISPLAY"); }

    // Runs the filter on another thread while the test drives the X server.
    std::future<int16_t> runFilter(FilterTestHost& host)
    {
        return std::async(std::launch::async, [&host] { return host.run(); });
    }

    FakeApplication app{"keep"};
};

} // namespace

TEST_F(FilterAppRoundTrip, AutomaticRunReplaysTheRecordedChoicesAtEachDepth)
{
    struct Row {
        int depth;
        double boost;
    } rows[] = {{8, 1.0}, {16, 1.0}, {8, 0.5}};
    std::map<std::pair<int, double>, double> lifted;
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.depth << " bits, boost " << r.boost);
        const Document original = dullDocument(r.depth);
        FilterTestHost host(original);
        // A recorded action replayed without its dialog: -QVShouldProcessAutomatically.
        host.playInfo = kNoDialog;
        host.setDescriptor({{qvprKey(), presetBytes(r.boost)}});
        auto result = runFilter(host);
        ASSERT_EQ(result.wait_for(std::chrono::seconds(120)), std::future_status::ready);
        EXPECT_EQ(result.get(), noErr);
        const Document& after = host.document();
        EXPECT_EQ(after.width, original.width);
        EXPECT_EQ(after.height, original.height);
        EXPECT_EQ(after.mode, original.mode);
        EXPECT_EQ(after.samples.size(), original.samples.size());
        lifted[{r.depth, r.boost}] = mean(after) - mean(original);
        // The choices go back into the action for the next replay.
        ASSERT_TRUE(host.hasNewDescriptor);
        ASSERT_EQ(host.writtenDescriptor.size(), 1u);
        const std::string recorded(host.writtenDescriptor[0].bytes.begin(), host.writtenDescriptor[0].bytes.end());
        EXPECT_NE(recorded.find("<key>Version</key>"), std::string::npos);
    }
    // The dull photo is lifted by a clear margin, not rounding; half the boost lifts it less.
    const double full8 = lifted[{8, 1.0}], full16 = lifted[{16, 1.0}], half8 = lifted[{8, 0.5}];
    EXPECT_GT(full8, 0.03);
    EXPECT_GT(full16, 0.03);
    EXPECT_GT(half8, 0.01);
    EXPECT_LT(half8, full8 - 0.01);
}

TEST_F(FilterAppRoundTrip, RealClickOnDoneAppliesAndCancelKeyLeavesTheDocument)
{
    struct Row {
        const char* name;
        int depth;
        bool apply;
    } rows[] = {{"done-8", 8, true}, {"done-16", 16, true}, {"cancel", 8, false}};
    const QString shots = qEnvironmentVariable("VANTOREL_TEST_BINARY_DIR") + "/shots";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const Document original = dullDocument(r.depth);
        FilterTestHost host(original);
        const StandardErrorToFile log(QDir(vantorel::test::makeTempDir("roundtrip")).filePath("application.log"));
        auto result = runFilter(host);
        const EndApplicationOnExit end{result};

        // The overlay takes the mouse once the photo is processed; the click
        // waits for the screen and the window to come to rest.
        ASSERT_TRUE(waitForLogFile(log.path(), logHas("plug-in overlay takes the mouse"), 60000)) << log.text();
        const std::optional<Window> window =
            waitForSettledWindow(shots + QStringLiteral("/filter-plugin-screen-%1.png").arg(r.name));
        ASSERT_TRUE(window && window->frame.width() > 400) << log.text();
        const QRect w = window->frame;
        if (r.apply) {
            // DONE: 123 × 44 at 11 from the bottom right.
            const QPoint done(w.right() - 11 - 61, w.bottom() - 11 - 22);
            bool applied = false;
            for (int attempt = 0; attempt < 5 && !applied; ++attempt) {
                clickAt(done);
                applied = waitForLogFile(log.path(), logHas("export state: QVExportImageViewControllerState_Exporting"), 3000);
            }
            ASSERT_TRUE(applied) << log.text();
        } else {
            // The Cancel menu item's key, with the pointer over the window that takes the keys.
            run("xdotool", {"mousemove", "--sync", QString::number(w.center().x()), QString::number(w.center().y())});
            bool cancelled = false;
            for (int attempt = 0; attempt < 5 && !cancelled; ++attempt) {
                run("xdotool", {"key", "ctrl+s"});
                cancelled = waitForLogFile(log.path(), logHas("\"app_termination_cancel\""), 3000);
            }
            ASSERT_TRUE(cancelled) << log.text();
        }
        ASSERT_EQ(result.wait_for(std::chrono::seconds(60)), std::future_status::ready) << log.text();
        const Document& after = host.document();
        EXPECT_EQ(after.width, original.width);
        EXPECT_EQ(after.height, original.height);
        EXPECT_EQ(after.mode, original.mode);
        EXPECT_EQ(after.depth, original.depth);
        if (r.apply) {
            EXPECT_EQ(result.get(), noErr);
            EXPECT_GT(mean(after), mean(original) + 0.03) << log.text();
        } else {
            EXPECT_EQ(result.get(), userCanceledErr);
            EXPECT_EQ(after.samples, original.samples);
        }
    }
}
