#pragma once

#include <QVariantMap>

#include <optional>

// Base of request payload objects (the feedback sheet is one): serialize()
// gives the payload as form fields for sendMutlipartFormWithURL(). The base
// has no payload.
class QVSerializableNetworkItem {
public:
    virtual ~QVSerializableNetworkItem() = default;
    virtual std::optional<QVariantMap> serialize() const { return std::nullopt; }
};
