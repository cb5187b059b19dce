#pragma once

#include <QString>
#include <QVariantMap>

// An expected failure: a string domain, an integer code and user info.
// Completions take std::optional<QVError> first.
struct QVError {
    QString domain;
    int code = 0;
    QVariantMap userInfo;

    QVError() = default;
    QVError(QString domain, int code, QVariantMap userInfo = {})
        : domain(std::move(domain)), code(code), userInfo(std::move(userInfo)) {}

    // The readable description under "NSLocalizedDescription", when present.
    QString localizedDescription() const
    {
        const QString text = userInfo.value(QStringLiteral("NSLocalizedDescription")).toString();
        return text.isEmpty() ? QStringLiteral("%1 error %2").arg(domain).arg(code) : text;
    }

    bool operator==(const QVError& other) const
    {
        return domain == other.domain && code == other.code;
    }
};
