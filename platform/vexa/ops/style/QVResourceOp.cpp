#include "vexa/ops/style/QVResourceOp.h"

#include <QFile>
#include <QFileInfo>

namespace qvresource {

QString pathOf(const QVariant& optionalData)
{
    if (optionalData.typeId() == QMetaType::QString)
        return optionalData.toString();
    if (optionalData.typeId() == QMetaType::QVariantMap)
        return optionalData.toMap().value(QStringLiteral("QVParameterOptionalDataPathKey")).toString();
    return {};
}

bool readBounded(const QString& path, qint64 maxBytes, QByteArray& bytes, QString* error)
{
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return fail(QStringLiteral("no file at \"%1\"").arg(path));
    if (info.size() > maxBytes)
        return fail(QStringLiteral("\"%1\" is larger than %2 bytes").arg(path).arg(maxBytes));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read \"%1\"").arg(path));
    bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes)
        return fail(QStringLiteral("\"%1\" is larger than %2 bytes").arg(path).arg(maxBytes));
    return true;
}

} // namespace qvresource
