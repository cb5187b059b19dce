#pragma once

#include "telemetry/tracker/QVAppEventTracker.h"

#include <QUrl>
#include <QVariantMap>

#include <functional>

class QVNetworkManager;
class QVUserDefaults;

// Posts a log's records to the statistics path of their type as one JSON
// payload. The facade, as the tracker's delegate, forwards its delegate call
// here (or hands this object to the tracker itself). Calls may come from any
// thread; the completion runs on the main thread once the reply is in, or at
// once on the calling thread when nothing could be sent (payload not
// encodable, offline). The network manager must outlive this object.
class QVStatisticsUploader : public QVAppEventTrackerDelegate {
public:
    using URLForType = std::function<QUrl(QVAppEventType type)>;

    // The backend's stats URLs; the machine hash from the standard user defaults.
    explicit QVStatisticsUploader(QVNetworkManager& network);
    QVStatisticsUploader(QVNetworkManager& network, URLForType urlForType, QString pcIdentifier);

    bool respondsToEventTrackerDidTrackEventsOnline() const override { return true; }
    void eventTrackerDidTrackEventsOnlineSendCompletion(QVAppEventTracker& tracker, const QList<QVAppEvent>& events,
                                                        SendCompletion completion) override;
    // Encodes, posts and interprets the reply: no error only when it says "success".
    void sendEventsPayloadToURL(const QVariantMap& payload, const QUrl& url, SendCompletion completion);

    // {"os", "pc_id", "objects": upload forms in order, "marketplace": 0}.
    static QVariantMap payloadForEvents(const QList<QVAppEvent>& events, const QString& pcIdentifier);

    // Stands in for a hardware id: HMAC-SHA-256 of the machine id keyed with
    // the bundle identifier, so it is stable here and useless elsewhere.
    // Without a machine id, a random id kept in the defaults.
    static QString applicationSpecificMachineHash(const QByteArray& machineId, const QString& bundleIdentifier,
                                                  QVUserDefaults& defaults);

private:
    QVNetworkManager& m_network;
    URLForType m_urlForType;
    QString m_pcIdentifier;
};
