// Runs on a private session bus (dbus-run-session): a stand-in file manager
// on the bus receives the request; without one, the folder is opened.
#include "export/panel/QVFileRevealer.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Stands in for the desktop's file manager and keeps the URIs it was last asked to show. The class
// info gives the exported slot the interface name callers address; without it Qt would derive a
// name from the class.
class FileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList shown;
public slots:
    void ShowItems(const QStringList& uris, const QString&) { shown = uris; }
};

// Runs the event loop by hand, because the calls and replies on the bus are delivered through it.
// Gives up after ten seconds, and asks once more at the end so that a result arriving just at the
// deadline still counts.
bool waitFor(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

TEST(FileRevealer, AskTheFileManagerAndFallBackToTheFolder)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "run under dbus-run-session";

    // No file manager on the bus yet: the folder opens.
    std::optional<QUrl> opened;
    // Empty means no answer yet, which a plain bool could not tell from an answer of false.
    std::optional<bool> viaFileManager;
    QVFileRevealer::revealPaths({"/tmp/out/a.jpg", "/tmp/out/b.jpg"}, bus,
                                [&](const QUrl& url) { opened = url; return true; },
                                [&](bool via) { viaFileManager = via; });
    ASSERT_TRUE(waitFor([&] { return viaFileManager.has_value(); }));
    EXPECT_FALSE(*viaFileManager);
    EXPECT_EQ(opened, QUrl::fromLocalFile("/tmp/out"));

    FileManager manager;
    // The object goes up before the name, so a caller that finds the name also finds something to
    // call.
    ASSERT_TRUE(bus.registerObject("/org/freedesktop/FileManager1", &manager, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService("org.freedesktop.FileManager1"));
    opened.reset();
    viaFileManager.reset();
    QVFileRevealer::revealPaths({"/tmp/out/a b.jpg", "/tmp/out/c.jpg"}, bus,
                                [&](const QUrl& url) { opened = url; return true; },
                                [&](bool via) { viaFileManager = via; });
    ASSERT_TRUE(waitFor([&] { return viaFileManager.has_value(); }));
    EXPECT_TRUE(*viaFileManager);
    EXPECT_FALSE(opened.has_value());
    EXPECT_EQ(manager.shown, (QStringList{"file:///tmp/out/a%20b.jpg", "file:///tmp/out/c.jpg"}));

    // A disconnected bus falls back at once.
    QDBusConnection none("no-bus");
    // No waiting here: the fallback must have run by the time the call returns.
    QVFileRevealer::revealPaths({"/tmp/x/y.jpg"}, none, [&](const QUrl& url) { opened = url; return true; });
    EXPECT_EQ(opened, QUrl::fromLocalFile("/tmp/x"));
    bus.unregisterService("org.freedesktop.FileManager1");
}

} // namespace

#include "QVFileRevealerBusCheck.moc"
