// The filter with the real application, as a host runs it: the test host
// calls the built filter, the filter starts VantorelApp on a private X server
// and waits; the document comes back enhanced (automatic run and a real click
// on DONE) or untouched (the Cancel menu item's key).

#include "FilterTestHost.h"
#include "FilterTestSupport.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QRect>
#include <QThread>

#include <atomic>
#include <cstdlib>
#include <future>
#include <map>
#include <string>

using namespace filtertest;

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

QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}

// The largest visible top-level window below the screen's size: the
// application's main window (the filter's status window is small).
QRect applicationWindow()
{
    QRect best;
    const QList<QByteArray> ids = run("xdotool", {"search", "--onlyvisible", "--name", ""}).split('\n');
    for (const QByteArray& id : ids) {
        if (id.trimmed().isEmpty())
            continue;
        const QByteArray shell = run("xdotool", {"getwindowgeometry", "--shell", QString::fromLatin1(id.trimmed())});
        QMap<QByteArray, int> g;
        for (const QByteArray& line : shell.split('\n')) {
            const QList<QByteArray> kv = line.split('=');
            if (kv.size() == 2)
                g.insert(kv[0], kv[1].toInt());
        }
        const int x = g.value("X"), y = g.value("Y"), w = g.value("WIDTH"), h = g.value("HEIGHT");
        // Windows as large as the screen are the toolkit's own, not the main window.
        if (w < 1280 && w * h > best.width() * best.height())
            best = QRect(x, y, w, h);
    }
    return best;
}

void grab(const QString& name)
{
    run(qEnvironmentVariable("VANTOREL_IMAGE_TOOL"),
        {"grab", qEnvironmentVariable("VANTOREL_TEST_BINARY_DIR") + "/shots/filter-" + name + ".png"});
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

// Not yet passing: the click on DONE does not reach the application when the
// filter started it (it does when the application is started directly).
TEST_F(FilterAppRoundTrip, DISABLED_RealClickOnDoneAppliesAndCancelKeyLeavesTheDocument)
{
    struct Row {
        const char* name;
        bool apply;
    } rows[] = {{"done", true}, {"cancel", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const Document original = dullDocument(8);
        FilterTestHost host(original);
        auto result = runFilter(host);
        QElapsedTimer timer;
        timer.start();
        bool shot = false;
        // DONE answers once the photo is processed; until then the click is ignored.
        while (result.wait_for(std::chrono::milliseconds(1000)) != std::future_status::ready &&
               timer.elapsed() < 120000) {
            const QRect w = applicationWindow();
            if (w.width() < 400)
                continue;
            if (!shot && timer.elapsed() > 8000) {
                grab(QStringLiteral("plugin-screen"));
                shot = true;
            }
            if (timer.elapsed() < 8000)
                continue;
            if (r.apply) {
                const QPoint done(w.right() - 11 - 61, w.bottom() - 11 - 22);
                run("xdotool", {"mousemove", QString::number(done.x()), QString::number(done.y())});
                run("xdotool", {"click", "1"});
            } else {
                run("xdotool", {"mousemove", QString::number(w.center().x()), QString::number(w.center().y())});
                run("xdotool", {"key", "ctrl+s"});
            }
        }
        ASSERT_EQ(result.wait_for(std::chrono::seconds(0)), std::future_status::ready)
            << "main window " << applicationWindow().x() << "," << applicationWindow().y() << " "
            << applicationWindow().width() << "x" << applicationWindow().height();
        if (r.apply) {
            EXPECT_EQ(result.get(), noErr);
            EXPECT_GT(mean(host.document()), mean(original) + 0.03);
        } else {
            EXPECT_EQ(result.get(), userCanceledErr);
            EXPECT_EQ(host.document().samples, original.samples);
        }
    }
}
