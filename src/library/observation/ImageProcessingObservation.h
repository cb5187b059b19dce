#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QVNotificationCenter;
struct QVNotification;

// Lets a screen wait for one photo's processed image without a completion of
// its own: it observes "QVAppDidProcessImage" for one photo and image type
// and gets a one-shot completion on the main thread. A request with a UUID
// matches too, since the notice never carries the UUID.
//
// At most one photo and type at a time; starting again replaces the key and
// the completion. The observation ends after the first delivery, at stop,
// when the observation object goes away, and when its owner (a QObject, if
// given) is destroyed: a completion already queued to the main thread is then
// dropped.
//
// Threads: start and stop on the main thread; notices arrive on any thread
// and are compared there; the completion always runs on the main thread.
class QVImageProcessingObservation {
public:
    using Completion = std::function<void(const QString& path, const QImage& original, const QImage& processed)>;

    // center: null for the default centre.
    explicit QVImageProcessingObservation(QObject* owner = nullptr, QVNotificationCenter* center = nullptr);
    ~QVImageProcessingObservation();
    QVImageProcessingObservation(const QVImageProcessingObservation&) = delete;
    QVImageProcessingObservation& operator=(const QVImageProcessingObservation&) = delete;

    void startImageProcessingObservationForPath(const QString& path, qint64 imageType, Completion completion);
    void stopImageProcessingObservation();

    bool observingImageProcessing() const;
    // An unchanged flag does nothing; YES registers once, NO unregisters.
    void setObservingImageProcessing(bool observing);
    QString observableImageKey() const;
    void setObservableImageKey(const QString& key);
    Completion imageProcessingCompletion() const;
    void setImageProcessingCompletion(Completion completion);

    void onImageProcessingDidFinish(const QVNotification& notification);

private:
    struct State;
    std::shared_ptr<State> m_state;
};
