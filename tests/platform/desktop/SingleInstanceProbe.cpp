// One launch of the single-instance decision, for the test that starts many
// at once: "probe SOCKET FILE COUNT". The instance prints "instance" and
// every file that reached it (its own first), once COUNT files are in or
// after a bound; a launch that handed its file over prints "forwarded".
#include "desktop/QVSingleInstance.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const QString file = QString::fromLocal8Bit(argv[2]);
    const int count = QString::fromLocal8Bit(argv[3]).toInt();
    QVSingleInstance instance(QStringLiteral("com.vntrl3.na"), QString::fromLocal8Bit(argv[1]));
    if (!instance.becomeRunningInstanceOrForward({file})) {
        std::puts("forwarded");
        return 0;
    }
    QStringList reached{file};
    const auto finish = [&] {
        std::printf("instance\n%s\n", qPrintable(reached.join('\n')));
        std::fflush(stdout);
        app.quit();
    };
    QObject::connect(&instance, &QVSingleInstance::filesReceived, [&](const QStringList& paths) {
        reached += paths;
        if (reached.size() >= count)
            finish();
    });
    QTimer::singleShot(20000, finish);
    return app.exec();
}
