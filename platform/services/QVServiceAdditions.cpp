#include "services/QVServiceAdditions.h"

#include "foundation/QVLog.h"

#include <QMetaMethod>
#include <QUuid>

QString QVUUIDString()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QList<QUrl> QVURLsArray(const QStringList& paths)
{
    return QVMap(paths, [](const QString& path) { return QUrl::fromLocalFile(path); });
}

QStringList QVPathsArray(const QList<QUrl>& urls)
{
    QStringList paths;
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    return paths;
}

const QVBundle& QVAppBundle() { return QVBundle::mainBundle(); }

bool QVPerformSelector(QObject* target, const char* action, QObject* sender)
{
    if (!target || !action || !*action)
        return false;
    const QMetaObject* meta = target->metaObject();
    const QByteArray name(action);
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() != name)
            continue;
        if (method.parameterCount() == 1 && method.parameterMetaType(0) == QMetaType::fromType<QObject*>())
            return method.invoke(target, Qt::DirectConnection, Q_ARG(QObject*, sender));
        if (method.parameterCount() == 0)
            return method.invoke(target, Qt::DirectConnection);
    }
    QVLogWarning("%s has no action %s", meta->className(), action);
    return false;
}
