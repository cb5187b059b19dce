/*
 * Connects effects to the files and data their presets name: it finds an effect's optional data,
 * routes preparation by whether the operation accepts such data, extracts a path and reads the
 * file under a byte limit.
 */
#include "vexa/ops/style/QVResourceOp.h"

#include "vexa/QVAdjustmentLayer.h"

#include <QFile>
#include <QFileInfo>

namespace qvresource {

QVariant optionalDataOf(const QVImageEffect& effect)
{
    for (const auto& parameter : effect.parameters()) {
        if (parameter->optionalData().isValid())
            return parameter->optionalData();
    }
    return {};
}

std::shared_ptr<const QVOpState> prepare(const QVEffectOp& op, const QVFloatImage& input, const std::vector<double>& values,
                                         const QVariant& optionalData)
{
    // Operations that take optional data have QVResourceOp as a further base, which the cast
    // detects at run time. For the others the data is ignored.
    if (const auto* resource = dynamic_cast<const QVResourceOp*>(&op))
        return resource->prepare(input, values, optionalData);
    return op.prepare(input, values);
}

QString pathOf(const QVariant& optionalData)
{
    if (optionalData.typeId() == QMetaType::QString)
        return optionalData.toString();
    // A dictionary without the key gives an empty path, which readBounded refuses.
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
    // Asking for one byte more than allowed exposes a file that grew after the size check, while
    // memory use stays bounded.
    bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes)
        return fail(QStringLiteral("\"%1\" is larger than %2 bytes").arg(path).arg(maxBytes));
    return true;
}

} // namespace qvresource
