#pragma once

#include "foundation/QVCancellable.h"
#include "foundation/QVClock.h"

#include <QStringList>

#include <functional>

// Gathers files the system asks the application to open one request at a
// time: each request restarts the quiet interval, and once no request has
// come for that long the completion gets every file collected so far.
// Main thread only; the clock must deliver there.
class QVFileTimedCollector {
public:
    using Completion = std::function<void(const QStringList& files)>;

    // clock: null for the main thread's clock; it must outlive the collector.
    QVFileTimedCollector(double fireTimeInterval, Completion completion, QVClock* clock = nullptr);
    ~QVFileTimedCollector();
    QVFileTimedCollector(const QVFileTimedCollector&) = delete;
    QVFileTimedCollector& operator=(const QVFileTimedCollector&) = delete;

    void queueFiles(const QStringList& files);
    // The list is not emptied.
    void endQueue();

    const QStringList& files() const { return m_files; }
    double ti() const { return m_ti; }

private:
    QVClock& m_clock;
    QStringList m_files;
    double m_ti;
    Completion m_completion;
    QVCancellable m_queueTimer;
};
