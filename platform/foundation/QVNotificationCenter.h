#pragma once

#include "foundation/QVNotification.h"
#include "foundation/QVObserverToken.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>

class QObject;

// In-process broadcast of named notifications.
//
// post() delivers synchronously, on the posting thread, to every observer whose
// name matches (an empty name observes every notification) and whose object
// filter matches (QVariant equality; a null filter matches any object), in the
// order the observers were added. No lock is held while callbacks run, so a
// callback may post, add observers or end registrations, its own included.
//
// Ending a registration (QVObserverToken) guarantees the callback is not called
// afterwards: when a delivery of it is running on another thread, reset() waits
// for that delivery to return. Any thread may add, post and reset. The centre
// keeps the callback, and what it captures, until its registration ends and
// any delivery still running returns.
class QVNotificationCenter {
public:
    using Callback = std::function<void(const QVNotification&)>;

    QVNotificationCenter();
    ~QVNotificationCenter();
    QVNotificationCenter(const QVNotificationCenter&) = delete;
    QVNotificationCenter& operator=(const QVNotificationCenter&) = delete;

    // The application's centre; never destroyed.
    static QVNotificationCenter& defaultCenter();

    void post(const QString& name, const QVariant& object = {}, const QVariantMap& userInfo = {});
    void post(const QVNotification& notification);

    [[nodiscard]] QVObserverToken addObserver(const QString& name, const QVariant& objectFilter,
                                              Callback callback);
    // As above, and delivery stops for good once context is destroyed, so an
    // observer owned by a UI object never runs on a dead one. A delivery from
    // another thread that is already running when the context's destruction
    // begins is waited for, and may meet the object half destroyed: such
    // callbacks should only hop to the context's thread.
    [[nodiscard]] QVObserverToken addObserver(const QString& name, const QVariant& objectFilter,
                                              QObject* context, Callback callback);

    // Registrations currently alive.
    int observerCount() const;

private:
    struct Entry;
    struct State;
    static std::shared_ptr<Entry> makeEntry(const QString& name, const QVariant& objectFilter,
                                            Callback callback);
    QVObserverToken add(std::shared_ptr<Entry> entry, QObject* context);

    std::shared_ptr<State> m_state;
};
