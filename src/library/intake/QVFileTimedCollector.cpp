#include "library/intake/QVFileTimedCollector.h"

#include "foundation/QVSystemClock.h"

#include <cmath>

QVFileTimedCollector::QVFileTimedCollector(double fireTimeInterval, Completion completion, QVClock* clock)
    : m_clock(clock ? *clock : QVSystemClock::mainThreadClock()), m_ti(fireTimeInterval),
      m_completion(std::move(completion))
{
}

QVFileTimedCollector::~QVFileTimedCollector()
{
    m_queueTimer.cancel();
    m_completion = nullptr;
    m_files.clear();
}

void QVFileTimedCollector::queueFiles(const QStringList& files)
{
    m_files.append(files);
    m_queueTimer.cancel();
    // The call is dropped by the cancel in the destructor, so `this` is alive when it runs.
    m_queueTimer = m_clock.schedule(QVClock::Duration(std::llround(m_ti * 1000.0)), [this] { endQueue(); });
}

void QVFileTimedCollector::endQueue()
{
    // The completion may release the collector: call a copy.
    const Completion completion = m_completion;
    const QStringList files = m_files;
    if (completion)
        completion(files);
}
