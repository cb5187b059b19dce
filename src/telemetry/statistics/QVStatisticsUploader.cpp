#include "telemetry/statistics/QVStatisticsUploader.h"

#include "foundation/QVBundle.h"
#include "foundation/QVLog.h"
#include "foundation/QVUserDefaults.h"
#include "telemetry/network/QVNetworkManager.h"
#include "telemetry/network/QVVantorelURL.h"

#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QSysInfo>
#include <QUuid>

namespace {

const QString kInstallationIdKey = QStringLiteral("QVTelemetryInstallationID");

} // namespace

QVStatisticsUploader::QVStatisticsUploader(QVNetworkManager& network)
    : QVStatisticsUploader(
          network, [](QVAppEventType type) { return QVVantorelURL::toURL(QVVantorelURL::statsForEventType(type)); },
          applicationSpecificMachineHash(QSysInfo::machineUniqueId(), QVBundle::mainBundle().bundleIdentifier(),
                                         QVUserDefaults::standard()))
{
}

QVStatisticsUploader::QVStatisticsUploader(QVNetworkManager& network, URLForType urlForType, QString pcIdentifier)
    : m_network(network), m_urlForType(std::move(urlForType)), m_pcIdentifier(std::move(pcIdentifier))
{
}

QString QVStatisticsUploader::applicationSpecificMachineHash(const QByteArray& machineId, const QString& bundleIdentifier,
                                                             QVUserDefaults& defaults)
{
    QByteArray id = machineId;
    if (id.isEmpty()) {
        QString stored = defaults.stringForKey(kInstallationIdKey);
        if (stored.isEmpty()) {
            stored = QUuid::createUuid().toString(QUuid::WithoutBraces);
            defaults.setObject(stored, kInstallationIdKey);
        }
        id = stored.toUtf8();
    }
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(id, bundleIdentifier.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QVariantMap QVStatisticsUploader::payloadForEvents(const QList<QVAppEvent>& events, const QString& pcIdentifier)
{
    QVariantList objects;
    for (const QVAppEvent& event : events)
        objects << event.serializeDic();
    return {
        {QStringLiteral("os"), QStringLiteral("mac")},
        {QStringLiteral("pc_id"), pcIdentifier},
        {QStringLiteral("objects"), objects},
        {QStringLiteral("marketplace"), 0},
    };
}

void QVStatisticsUploader::eventTrackerDidTrackEventsOnlineSendCompletion(QVAppEventTracker& tracker,
                                                                          const QList<QVAppEvent>& events,
                                                                          SendCompletion completion)
{
    (void)tracker;
    if (events.isEmpty()) {
        completion(std::nullopt);
        return;
    }
    // A log holds records of one type.
    sendEventsPayloadToURL(payloadForEvents(events, m_pcIdentifier), m_urlForType(events.first().type()),
                           std::move(completion));
}

void QVStatisticsUploader::sendEventsPayloadToURL(const QVariantMap& payload, const QUrl& url,
                                                  SendCompletion completion)
{
    const QJsonDocument document = QJsonDocument::fromVariant(payload);
    if (document.isNull()) {
        completion(QVError(QStringLiteral("QVJSONErrorDomain"), 1,
                           {{QStringLiteral("NSLocalizedDescription"), QStringLiteral("The payload cannot be encoded")}}));
        return;
    }
    const QByteArray body = document.toJson(QJsonDocument::Indented);
    m_network.performRequestWithURL(
        url, QVRequestMethodPOST, std::optional<QByteArray>(body),
        [url, payload, completion = std::move(completion)](std::optional<QVError> error, QVariant reply) {
            if (!error && !(reply.metaType().id() == QMetaType::QVariantMap
                            && reply.toMap().value(QStringLiteral("success")).toBool()))
                error = QVError(QVNetworkErrorDomain, 102,
                                {{QStringLiteral("NSLocalizedDescription"), QStringLiteral("Server returned an error")}});
            if (QVLogIsEnabled(QVLogLevel::Debug)) {
                // The machine hash stays out of the log.
                QVariantMap logged = payload;
                logged.insert(QStringLiteral("pc_id"), QStringLiteral("<hidden>"));
                const QString outcome = error ? QStringLiteral("NO, error: %1").arg(error->localizedDescription())
                                              : QStringLiteral("YES");
                QVLogDebug("Events sent to: %s\nSuccess response: %s\nPayload:\n %s", qPrintable(url.toString()),
                           qPrintable(outcome), QJsonDocument::fromVariant(logged).toJson().constData());
            }
            completion(error);
        });
}
