/*
 * Stands in for the sharing service and the image engine in export tests, so that the test decides
 * how and when each one answers. The engine fake either replies inside requestImage, when
 * answerAtOnce holds a non-empty size, or parks the completion under its path until the test calls
 * complete. Parked completions, recorded requests and the engine's counters are changed under one
 * mutex, while completions run after it is released. waitUntil pumps Qt events on the calling
 * thread until a condition holds.
 */
#include "ExportFakes.h"

#include <QFileInfo>

void FakeSharingService::performWithItems(const QStringList& given, const QString& givenText, Completion completion)
{
    ++performs;
    items = given;
    text = givenText;
    // An empty list counts as not existing, and one missing file is enough to clear the flag. The
    // check runs before the completion, which may lead to the files being removed.
    itemsExisted = !given.isEmpty();
    for (const QString& item : given)
        itemsExisted = itemsExisted && QFileInfo::exists(item);
    completion(answer, readLater);
}

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace {
QImage imageOfSize(QSize size)
{
    QImage image(size, QImage::Format_RGB888);
    // Colours repeat every 128 pixels at the latest: x = 26 gives red 260 % 256 = 4.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, y, QColor(x * 10 % 256, y * 10 % 256, 90));
    return image;
}
} // namespace

void FakeExportEngine::requestImage(const QVExportImageRequest& request, Completion completion)
{
    if (!answerAtOnce.isEmpty()) {
        // The lock covers the append alone. The completion below may call back into this engine,
        // and a std::mutex cannot be locked twice by one thread.
        std::lock_guard lock(m_mutex);
        requests.append(request);
    }
    if (!answerAtOnce.isEmpty()) {
        completion(imageOfSize(answerAtOnce), std::nullopt);
        return;
    }
    std::lock_guard lock(m_mutex);
    requests.append(request);
    m_pending.append({request.path, std::move(completion)});
    maxPending = std::max(maxPending, int(m_pending.size()));
}

void FakeExportEngine::cancelAll()
{
    std::lock_guard lock(m_mutex);
    // Cancelling is only counted: parked completions stay in the list and can still be answered
    // through complete.
    ++cancels;
}

bool FakeExportEngine::complete(const QString& path, QSize size)
{
    Completion completion;
    {
        std::lock_guard lock(m_mutex);
        for (int i = 0; i < m_pending.size(); ++i) {
            if (m_pending[i].first == path) {
                // The first match is taken, so two requests for one path are answered in order of
                // arrival, one for each call. Moving it out of the list lets it run below without
                // the lock.
                completion = m_pending.takeAt(i).second;
                break;
            }
        }
    }
    if (!completion)
        return false;
    // QSize counts as empty when either side is zero or less, so QSize(24, 0) also reports the
    // error.
    if (size.isEmpty())
        completion(QImage(), QVError("test", 7, {{"NSLocalizedDescription", "engine failed"}}));
    else
        completion(imageOfSize(size), std::nullopt);
    return true;
}

int FakeExportEngine::pendingCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_pending.size());
}

QStringList FakeExportEngine::pendingPaths() const
{
    std::lock_guard lock(m_mutex);
    QStringList paths;
    for (const auto& p : m_pending)
        paths << p.first;
    return paths;
}

bool waitUntil(const std::function<bool()>& pred, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!pred()) {
        // The condition is tested before the time, so one that already holds succeeds even with a
        // bound of 0.
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}
