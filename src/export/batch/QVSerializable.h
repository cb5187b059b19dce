#pragma once

#include <QVariantMap>

// A batch preset record in its property-list form. Reading is each type's
// static initWithDic(); writing gives a new dictionary every call.
class QVSerializable {
public:
    virtual ~QVSerializable() = default;
    virtual QVariantMap serialize() const = 0;
};
