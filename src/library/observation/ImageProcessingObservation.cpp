/*
 * Waits for the notice that one photo of one image type was processed and hands its result to a
 * one-shot completion. A matching notice passes through two stages: the key is compared on the
 * posting thread, then a delivery queued to the main thread checks that the same observation still
 * runs. Both stages share a mutex-guarded state block, which the observer and the queued
 * deliveries reference weakly. A generation number ties each delivery to the start it belongs to.
 */
#include "library/observation/ImageProcessingObservation.h"

#include "foundation/QVDispatchOnMainThread.h"
#include "foundation/QVLog.h"
#include "foundation/QVNotificationCenter.h"
#include "library/services/QVLibraryImageServices.h"
#include "library/tasks/QVImageProcessingResult.h"
#include "library/tasks/QVImageTypes.h"

#include <mutex>

struct QVImageProcessingObservation::State {
    QVNotificationCenter* center = nullptr;
    QPointer<QObject> owner;
    // Tells an observation made without an owner from one whose owner was destroyed; the pointer
    // is null in both cases.
    bool hasOwner = false;
    mutable std::mutex mutex;
    QString key;
    bool observing = false;
    Completion completion;
    QVObserverToken token;
    // Changes at every start and stop, so a delivery queued for an earlier
    // observation never takes a later one's completion.
    quint64 generation = 0;
    // Needed besides the weak pointer: a delivery holding a strong reference keeps this block in
    // existence after the observation object is gone.
    bool alive = true;
};

QVImageProcessingObservation::QVImageProcessingObservation(QObject* owner, QVNotificationCenter* center)
    : m_state(std::make_shared<State>())
{
    m_state->center = center ? center : &QVNotificationCenter::defaultCenter();
    m_state->owner = owner;
    m_state->hasOwner = owner != nullptr;
}

QVImageProcessingObservation::~QVImageProcessingObservation()
{
    stopImageProcessingObservation();
    std::lock_guard lock(m_state->mutex);
    m_state->alive = false;
}

void QVImageProcessingObservation::startImageProcessingObservationForPath(const QString& path, qint64 imageType,
                                                                          Completion completion)
{
    // Ends the previous registration first; otherwise the flag would still be set and the call at
    // the end would return without registering.
    setObservingImageProcessing(false);
    const QString key = imageKeyAtPath(path, imageType);
    {
        // Key, completion and generation are in place before the observer is:
        // a notice posted on a worker the moment it registers must find this
        // observation, not be dropped as one that was replaced.
        std::lock_guard lock(m_state->mutex);
        m_state->key = key;
        m_state->completion = std::move(completion);
        ++m_state->generation;
    }
    QVLogDebug("Will observe key: %s", qPrintable(key));
    setObservingImageProcessing(true);
}

void QVImageProcessingObservation::stopImageProcessingObservation()
{
    // Unregistering comes first, then the new generation makes deliveries already queued drop out.
    // For example, a delivery matched at generation 1 finds 2 and returns.
    setObservingImageProcessing(false);
    std::lock_guard lock(m_state->mutex);
    m_state->key.clear();
    m_state->completion = nullptr;
    ++m_state->generation;
}

bool QVImageProcessingObservation::observingImageProcessing() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->observing;
}

// Switches the registration alone: key, completion and generation stay, so unlike a stop this does
// not drop a delivery already queued.
void QVImageProcessingObservation::setObservingImageProcessing(bool observing)
{
    QVObserverToken ended;
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->observing == observing)
            return;
        m_state->observing = observing;
        if (!observing)
            ended = std::move(m_state->token);
    }
    if (!observing) {
        // Ended outside the lock: the reset waits for a delivery running elsewhere.
        ended.reset();
        // Reads the key through the locking getter, so this must stay outside the locked block.
        // During a stop the key is cleared after this call, so the log still shows it.
        QVLogDebug("UnSigned for %s", qPrintable(observableImageKey()));
        return;
    }
    const std::weak_ptr<State> weak = m_state;
    // Registered without the mutex held, because the handler locks it. The photo is not given
    // here; the handler compares the key itself.
    QVObserverToken token = m_state->center->addObserver(
        QVLibraryImageServices::kDidProcessImageNotification, QVariant(), [this, weak](const QVNotification& n) {
            if (weak.lock())
                onImageProcessingDidFinish(n);
        });
    std::lock_guard lock(m_state->mutex);
    m_state->token = std::move(token);
    QVLogDebug("Signed for %s", qPrintable(m_state->key));
}

QString QVImageProcessingObservation::observableImageKey() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->key;
}

void QVImageProcessingObservation::setObservableImageKey(const QString& key)
{
    std::lock_guard lock(m_state->mutex);
    m_state->key = key;
}

QVImageProcessingObservation::Completion QVImageProcessingObservation::imageProcessingCompletion() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->completion;
}

void QVImageProcessingObservation::setImageProcessingCompletion(Completion completion)
{
    std::lock_guard lock(m_state->mutex);
    m_state->completion = std::move(completion);
}

void QVImageProcessingObservation::onImageProcessingDidFinish(const QVNotification& notification)
{
    quint64 generation = 0;
    {
        std::lock_guard lock(m_state->mutex);
        // An empty key must match nothing: a notice without an object also converts to an empty
        // string and would otherwise compare equal.
        if (m_state->key.isEmpty() || notification.object.toString() != m_state->key)
            return;
        generation = m_state->generation;
    }
    const auto result = notification.userInfo.value(QVLibraryImageServices::kResultKey).value<QVImageProcessingResult>();
    const std::weak_ptr<State> weak = m_state;
    QVDispatchOnMainThread([this, weak, generation, result] {
        const auto state = weak.lock();
        if (!state || (state->hasOwner && !state->owner))
            return; // the observer or its screen went away meanwhile
        Completion completion;
        {
            std::lock_guard lock(state->mutex);
            if (!state->alive || state->generation != generation)
                return; // ended or replaced since the match
            // Moved out under the lock but called outside it, so the completion can itself call
            // start or stop, which take the same mutex. With the member emptied, it cannot be run
            // twice.
            completion = std::move(state->completion);
            state->completion = nullptr;
        }
        if (completion)
            completion(result.path, result.image, result.processedImage);
        // The completion may have released the observation or started a new one.
        {
            std::lock_guard lock(state->mutex);
            // Decides whether the observation object may still be touched. If the completion
            // destroyed it, alive is false; if it started a new observation, the generation has
            // moved on, and stopping now would end the new one.
            if (!state->alive || state->generation != generation)
                return;
        }
        stopImageProcessingObservation();
    });
}
