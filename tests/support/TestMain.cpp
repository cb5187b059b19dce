// Shared main for every test program: a private HOME and XDG folders, so no
// test ever reads or writes the real user's files, then GoogleTest.
#include <gtest/gtest.h>

#include <QDir>
#include <QByteArray>
#include <cstdlib>
#include <sys/stat.h>
#include <string>

#ifdef VANTOREL_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

namespace {

// Gives the test program a throwaway home, runs GoogleTest inside a Qt application and returns its
// result. The environment is redirected before the application is constructed, because Qt looks up
// its standard folders through these variables. The home is removed last, once the application is
// gone.
std::string makePrivateHome()
{
    // mkdtemp replaces the X's in place, so the template must be a writable array.
    char tmpl[] = "/tmp/vantorel-test-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    if (!dir) {
        perror("mkdtemp");
        std::exit(2);
    }
    return dir;
}

void setEnv(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

} // namespace

int main(int argc, char** argv)
{
    const std::string home = makePrivateHome();
    setEnv("HOME", home);
    setEnv("XDG_CONFIG_HOME", home + "/.config");
    setEnv("XDG_DATA_HOME", home + "/.local/share");
    setEnv("XDG_CACHE_HOME", home + "/.cache");
    setEnv("XDG_RUNTIME_DIR", home + "/.runtime");
    setEnv("TMPDIR", home + "/tmp");
    setEnv("VANTOREL_TEST", "1");
    for (const char* sub : {"/.config", "/.local/share", "/.cache", "/.runtime", "/tmp"})
        QDir().mkpath(QString::fromStdString(home + sub));
    // The XDG rules want the runtime folder open to its owner only.
    chmod((home + "/.runtime").c_str(), 0700);
    if (!getenv("QT_QPA_PLATFORM"))
        setEnv("QT_QPA_PLATFORM", "offscreen");

    ::testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        // Lives in its own block so that it is destroyed before the home is deleted below.
        TestApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    if (!getenv("VANTOREL_KEEP_TEST_HOME"))
        QDir(QString::fromStdString(home)).removeRecursively();
    return result;
}
