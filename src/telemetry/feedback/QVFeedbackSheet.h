#pragma once

#include "telemetry/network/QVSerializableNetworkItem.h"

#include <QString>

#include <optional>

// The feedback form as sent: the three texts and the optional attachment.
class QVFeedbackSheet : public QVSerializableNetworkItem {
public:
    static inline const QString kImagePartName = QStringLiteral("FeedBack[file]");

    std::optional<QString> name;
    std::optional<QString> email;
    std::optional<QString> message;
    std::optional<QString> imagePath;

    // "name", "email", "text" (each only when present) and, with an
    // attachment, "image" = {"imagePath", "name": "FeedBack[file]"}.
    std::optional<QVariantMap> serialize() const override;
};
