// Shows the EXPORT OPTIONS window over a preset store in the folders given,
// announces where the window is, and writes the preset the window hands back
// (or nothing) to the result file when the window finishes.
//
//   export_options_window_host <defaults> <user> <interim> <user defaults.ini> <result>
#include "export/batch/ui/QVBatchSettingsWindowController.h"
#include "foundation/QVPropertyList.h"
#include "foundation/QVUserDefaults.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s defaults user interim defaults.ini result\n", argv[0]);
        return 2;
    }
    QVUserDefaults defaults(QString::fromLocal8Bit(argv[4]));
    QVBatchPresetManager store(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                               QString::fromLocal8Bit(argv[3]), &defaults);
    const QString result = QString::fromLocal8Bit(argv[5]);

    auto env = QVBatchSettingsWindowController::defaultEnvironment();
    env.confirmDelete = [](const QString&) { return true; };
    std::unique_ptr<QVBatchSettingsWindowController> controller(
        QVMakeWindowController<QVBatchSettingsWindowController>(false, &store, env));
    controller->showWithExportProperties(std::nullopt, [result](std::shared_ptr<QVBatchPreset> preset) {
        if (preset) {
            QVariantMap dic = preset->serialize();
            dic.insert(QStringLiteral("name"), preset->name());
            QVPropertyList::writeFile(result, dic, QVPropertyList::Format::XML);
        } else {
            QFile none(result);
            if (none.open(QIODevice::WriteOnly))
                none.write("none");
        }
        QTimer::singleShot(0, qApp, &QApplication::quit);
    });
    QTimer::singleShot(500, &app, [&controller] {
        const QRect frame = controller->window()->geometry();
        std::fprintf(stderr, "window at %d %d %d %d\n", frame.x(), frame.y(), frame.width(), frame.height());
        std::fflush(stderr);
    });
    return app.exec();
}
