/*
 * Keeps a list of registrations and calls the matching ones on the posting thread. post() picks
 * its targets under the state's mutex, then delivers with no lock held, bracketing each callback
 * with beginDelivery() and endDelivery(). The unregister closure built in add() serves both the
 * token and the context's destroyed signal: it takes the entry off the list, then waits in
 * deactivate() for deliveries on other threads. Entries are shared, so one removed during a post
 * lives until that post lets go of it.
 */
#include "foundation/QVNotificationCenter.h"

#include "foundation/QVLog.h"

#include <QObject>
#include <QPointer>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

struct QVNotificationCenter::Entry {
    QString name;
    QVariant filter;
    Callback callback;
    bool hasContext = false;
    QPointer<QObject> context;

    std::mutex mutex;
    std::condition_variable idle;
    bool active = true;
    // A thread appears once per nested delivery: a callback on thread A that posts its own name
    // again gives [A, A], and endDelivery() removes one of them.
    std::vector<std::thread::id> running; // threads inside the callback now
    QMetaObject::Connection contextConnection;

    // Needs no entry lock, because name and filter are set before the entry is listed and stay
    // unchanged.
    bool matches(const QVNotification& notification) const
    {
        return (name.isEmpty() || name == notification.name) &&
               (filter.isNull() || filter == notification.object);
    }

    bool beginDelivery()
    {
        std::lock_guard lock(mutex);
        if (!active)
            return false;
        running.push_back(std::this_thread::get_id());
        return true;
    }

    void endDelivery()
    {
        std::lock_guard lock(mutex);
        running.erase(std::find(running.begin(), running.end(), std::this_thread::get_id()));
        idle.notify_all();
    }

    // After this returns the callback runs nowhere but, possibly, further up the
    // calling thread's own stack (a callback ending its own registration).
    void deactivate()
    {
        std::unique_lock lock(mutex);
        active = false;
        const auto self = std::this_thread::get_id();
        // With running [A, A], thread A passes at once; with [A, B] it waits until B has left.
        // Waiting for its own id would never end.
        idle.wait(lock, [&] {
            return std::all_of(running.begin(), running.end(), [&](auto id) { return id == self; });
        });
    }
};

struct QVNotificationCenter::State {
    mutable std::mutex mutex;
    std::vector<std::shared_ptr<Entry>> entries;

    void remove(const std::shared_ptr<Entry>& entry)
    {
        std::lock_guard lock(mutex);
        entries.erase(std::remove(entries.begin(), entries.end(), entry), entries.end());
    }
};

QVNotificationCenter::QVNotificationCenter() : m_state(std::make_shared<State>()) {}

QVNotificationCenter::~QVNotificationCenter() = default;

QVNotificationCenter& QVNotificationCenter::defaultCenter()
{
    // Allocated and not deleted, so code that runs during static destruction can still use it.
    static QVNotificationCenter* center = new QVNotificationCenter;
    return *center;
}

void QVNotificationCenter::post(const QString& name, const QVariant& object, const QVariantMap& userInfo)
{
    post(QVNotification{name, object, userInfo});
}

void QVNotificationCenter::post(const QVNotification& notification)
{
    std::vector<std::shared_ptr<Entry>> targets;
    {
        std::lock_guard lock(m_state->mutex);
        for (const std::shared_ptr<Entry>& entry : m_state->entries)
            if (entry->matches(notification))
                targets.push_back(entry);
    }
    for (const std::shared_ptr<Entry>& entry : targets) {
        // An entry ended since the targets were picked, perhaps by an earlier callback of this
        // same post, is skipped here.
        if (!entry->beginDelivery())
            continue;
        // Runs on continue and on an exception too; an id left in running would make a
        // deactivate() on another thread wait forever.
        struct EndDelivery {
            Entry& entry;
            ~EndDelivery() { entry.endDelivery(); }
        } end{*entry};
        // Qt clears a QPointer before it emits destroyed, so this catches a context that is going
        // away but whose unregister has not run yet.
        if (entry->hasContext && entry->context.isNull())
            continue;
        entry->callback(notification);
    }
}

std::shared_ptr<QVNotificationCenter::Entry> QVNotificationCenter::makeEntry(const QString& name,
                                                                           const QVariant& objectFilter,
                                                                           Callback callback)
{
    auto entry = std::make_shared<Entry>();
    entry->name = name;
    entry->filter = objectFilter;
    entry->callback = std::move(callback);
    return entry;
}

QVObserverToken QVNotificationCenter::addObserver(const QString& name, const QVariant& objectFilter,
                                                  Callback callback)
{
    return add(makeEntry(name, objectFilter, std::move(callback)), nullptr);
}

QVObserverToken QVNotificationCenter::addObserver(const QString& name, const QVariant& objectFilter,
                                                  QObject* context, Callback callback)
{
    std::shared_ptr<Entry> entry = makeEntry(name, objectFilter, std::move(callback));
    entry->hasContext = true;
    entry->context = context;
    if (!context) {
        QVLogWarning("observer of \"%s\" added with a null context; ignored", qPrintable(name));
        return {};
    }
    return add(std::move(entry), context);
}

QVObserverToken QVNotificationCenter::add(std::shared_ptr<Entry> entry, QObject* context)
{
    if (!entry->callback) {
        QVLogWarning("observer of \"%s\" added without a callback; ignored", qPrintable(entry->name));
        return {};
    }
    // Weak, so neither the token nor the connection keeps the callback alive, and a token may
    // outlive the centre.
    const std::weak_ptr<State> weakState = m_state;
    const std::weak_ptr<Entry> weakEntry = entry;
    auto unregister = [weakState, weakEntry] {
        const std::shared_ptr<Entry> entry = weakEntry.lock();
        if (!entry)
            return;
        QMetaObject::Connection connection;
        {
            std::lock_guard lock(entry->mutex);
            connection = std::exchange(entry->contextConnection, {});
        }
        QObject::disconnect(connection);
        // Taken off the list before deactivate() waits, so that later posts no longer find the
        // entry.
        if (const std::shared_ptr<State> state = weakState.lock())
            state->remove(entry);
        entry->deactivate();
    };
    if (context) {
        // Held across connect() so that an unregister started by a destruction on another thread
        // finds the connection already stored.
        std::lock_guard lock(entry->mutex);
        entry->contextConnection = QObject::connect(context, &QObject::destroyed, unregister);
    }
    {
        std::lock_guard lock(m_state->mutex);
        m_state->entries.push_back(entry);
    }
    return QVObserverToken(unregister);
}

int QVNotificationCenter::observerCount() const
{
    std::lock_guard lock(m_state->mutex);
    return static_cast<int>(m_state->entries.size());
}
