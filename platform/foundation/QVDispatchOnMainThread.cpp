#include "foundation/QVDispatchOnMainThread.h"

#include "foundation/QVLog.h"
#include "foundation/QVThreadHandOff.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

namespace {

// Work for the main thread travels in an event of its own, through Qt's event
// queue (a hand-over, QVThreadHandOff.h). Work still queued when the
// application ends is destroyed on the main thread without being run.
class MainThreadWork : public QEvent {
public:
    static QEvent::Type workType()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    explicit MainThreadWork(std::function<void()> work) : QEvent(workType()), fn(std::move(work)) {}
    ~MainThreadWork() override { QVThreadHandOffAcquire(this); }
    std::function<void()> fn;
};

class MainThreadReceiver : public QObject {
public:
    bool event(QEvent* e) override
    {
        QVThreadHandOffAcquire(e); // before the first read; a no-op for events not released below
        if (e->type() != MainThreadWork::workType())
            return QObject::event(e);
        const std::function<void()> fn = std::move(static_cast<MainThreadWork*>(e)->fn);
        fn();
        return true;
    }
};

// Lives on the main thread for the rest of the process.
QObject* mainThreadReceiver(QCoreApplication* app)
{
    static QObject* receiver = [app] {
        auto* made = new MainThreadReceiver;
        made->moveToThread(app->thread());
        return made;
    }();
    return receiver;
}

} // namespace

bool QVIsMainThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void QVDispatchAsyncMain(std::function<void()> fn)
{
    if (!fn)
        return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        QVLogWarning("no application object: work for the main thread is dropped");
        return;
    }
    auto* work = new MainThreadWork(std::move(fn));
    QVThreadHandOffRelease(work);
    QCoreApplication::postEvent(mainThreadReceiver(app), work);
}

void QVDispatchOnMainThread(std::function<void()> fn)
{
    if (!fn)
        return;
    if (QVIsMainThread()) {
        fn();
        return;
    }
    QVDispatchAsyncMain(std::move(fn));
}
