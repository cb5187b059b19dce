#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtGlobal>

#include <optional>

using QVAppEventType = quint64;
constexpr QVAppEventType QVAppEventTypeError = 0;
constexpr QVAppEventType QVAppEventTypeInfo = 1;
constexpr QVAppEventType QVAppEventTypeImageLoad = 2;
constexpr QVAppEventType QVAppEventTypeImageExport = 3;

// Info keys of the records.
inline const QString QVCodeName = QStringLiteral("QVCodeName");
inline const QString QVReasonName = QStringLiteral("QVReasonName");
inline const QString QVImageSizeKey = QStringLiteral("QVImageSizeKey");
inline const QString QVImageExtensionKey = QStringLiteral("QVImageExtensionKey");
inline const QString QVCountKey = QStringLiteral("QVCountKey");
inline const QString QVImageCountKey = QStringLiteral("QVImageCountKey");
inline const QString QVImageExportTypeKey = QStringLiteral("QVImageExportTypeKey");
inline const QString QVImageSliderValueKey = QStringLiteral("QVImageSliderValueKey");

// Where and when a record was made: versions, location and launch.
struct QVAppEventContext {
    QString appVersion;
    QString OSVersion;
    quint64 locationType = 0;
    QString sessionID;

    // The bundle's short version, the system version, and the shared
    // telemetry host's location and session (0 and empty before set-up).
    static QVAppEventContext current();
};

// One telemetry record. Immutable once made; safe to share between threads.
class QVAppEvent {
public:
    // Versions, location and session are those of the current launch.
    QVAppEvent(QVAppEventType type, QVariantMap info, std::optional<QStringList> callStackSymbols);
    QVAppEvent(QVAppEventType type, QVariantMap info, std::optional<QStringList> callStackSymbols,
               QVAppEventContext context);

    // Nullopt when the bytes are not a stored record.
    static std::optional<QVAppEvent> fromData(const QByteArray& data);
    // The stored form: a binary property list, root dictionary of class "QVAppEvent".
    QByteArray serialize() const;
    // The upload form; absent values leave their keys out.
    QVariantMap serializeDic() const;

    QVAppEventType type() const { return m_type; }
    const QVariantMap& info() const { return m_info; }
    const std::optional<QStringList>& callStack() const { return m_callStack; }
    const QVAppEventContext& context() const { return m_context; }
    QString appVersion() const { return m_context.appVersion; }
    QString OSVersion() const { return m_context.OSVersion; }
    quint64 locationType() const { return m_context.locationType; }
    QString sessionID() const { return m_context.sessionID; }

    // Upload forms keep this many call-stack lines.
    static constexpr int kUploadedCallStackLines = 10;

private:
    QVAppEventType m_type;
    QVariantMap m_info;
    std::optional<QStringList> m_callStack;
    QVAppEventContext m_context;
};
