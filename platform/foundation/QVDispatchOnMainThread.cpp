#include "foundation/QVDispatchOnMainThread.h"

#include "foundation/QVLog.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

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
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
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
