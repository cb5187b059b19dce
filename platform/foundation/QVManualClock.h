#pragma once

#include "foundation/QVClock.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

// A clock that moves only when told. Scheduled calls run inside advance(), on
// the thread that calls it, in order of due time and then of scheduling.
// Thread-safe; never sleeps.
class QVManualClock : public QVClock {
public:
    explicit QVManualClock(Duration start = Duration(0));

    Duration now() const override;
    QVCancellable schedule(Duration delay, std::function<void()> fn) override;

    // Moves time forward by `by`, running every call that falls due on the way,
    // also calls scheduled by those calls when they fall due inside the window;
    // now() reads each call's due time while it runs. Advances from several
    // threads run one after the other, each by its own amount; a call that
    // advances the clock from inside one of its own callbacks is refused (logged).
    void advance(Duration by);
    // Calls not yet run and not cancelled.
    int pendingCount() const;

private:
    struct Pending {
        QVCancellable handle;
        std::function<void()> fn;
    };

    std::mutex m_advanceMutex; // one advance at a time; taken before m_mutex
    mutable std::mutex m_mutex;
    Duration m_now;
    std::uint64_t m_sequence = 0;
    std::thread::id m_advancingThread; // inside advance(), else none
    std::map<std::pair<Duration, std::uint64_t>, Pending> m_pending;
};
