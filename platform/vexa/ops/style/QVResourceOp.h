#pragma once

#include "vexa/engine/QVFloatImage.h"
#include "vexa/ops/QVEffectOp.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

// A per-row operation whose state also comes from a file the preset names
// (a lookup table, a texture, a camera profile) or from structured optional
// data (curve points). The optional data arrives as the layer building leaves
// it: a path (type 4), a dictionary with "QVParameterOptionalDataPathKey"
// (type 5), or any other value. Without usable data the state is empty and
// the kernel passes the pixels through; why is logged once per prepare, unless
// there is no data at all (an effect the preset does not use).
class QVResourceOp {
public:
    virtual ~QVResourceOp() = default;
    virtual std::shared_ptr<const QVOpState> prepare(const QVFloatImage& input, const std::vector<double>& values,
                                                     const QVariant& optionalData) const = 0;
};

class QVImageEffect;

namespace qvresource {

// The optional data an effect's parameters carry (the first one that has
// any), for the render snapshot.
QVariant optionalDataOf(const QVImageEffect& effect);

// Prepares an operation: with its optional data when it reads resources.
std::shared_ptr<const QVOpState> prepare(const QVEffectOp& op, const QVFloatImage& input, const std::vector<double>& values,
                                         const QVariant& optionalData);

// The file path optional data names, or an empty string.
QString pathOf(const QVariant& optionalData);

// Reads a whole file of at most maxBytes; false with a message otherwise.
bool readBounded(const QString& path, qint64 maxBytes, QByteArray& bytes, QString* error);

} // namespace qvresource
