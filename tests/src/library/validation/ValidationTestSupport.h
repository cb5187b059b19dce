/*
 * Supplies what the validation tests run against: real files on disk, a reporter that turns calls
 * into lines of text, and a gallery whose answers can be held back. The two fakes guard their
 * records with a mutex, so validation may call them from another thread than the test's. A held
 * reload passes through three calls: reloadItems records the paths and stores the completion,
 * waitForReloads lets the test see that it arrived, and releaseOne runs the completion.
 */
#pragma once

#include "library/validation/QVGalleryReloading.h"
#include "library/validation/QVImageValidationReporting.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace vantorel::test {

// Photos and broken files in a private folder.
class Photos {
public:
    Photos() : m_dir(makeTempDir()) {}

    // The content is PNG whatever extension the name carries. A failed save is reported as a test
    // failure, but the path is still returned.
    QString image(const QString& name, int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(QColor(90, 120, 150));
        const QString path = m_dir + QLatin1Char('/') + name;
        EXPECT_TRUE(image.save(path, "PNG")) << qPrintable(path);
        return path;
    }
    // The bytes stay as they are, so a readable PNG can be given a refused extension. QFile::copy
    // does not overwrite, so use each name once per folder.
    QString copy(const QString& source, const QString& name)
    {
        const QString path = m_dir + QLatin1Char('/') + name;
        QFile::copy(source, path);
        return path;
    }
    // An empty content gives a file of zero bytes. QFile closes and flushes when it goes out of
    // scope, so the data is in place once the caller has the path.
    QString text(const QString& name, const QByteArray& content = "not an image")
    {
        const QString path = m_dir + QLatin1Char('/') + name;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return path;
    }

private:
    QString m_dir;
};

// Records what validation reports; alerts go through the injected main queue
// straight into the same log, so their order is the posting order.
class FakeReporter : public QVImageValidationReporting {
public:
    void trackEvent(qint64 type, qint64 code) override { add(QStringLiteral("event %1 %2").arg(type).arg(code)); }
    void showAllertNotSupportExtension(const QString& extension) override { add("alert format " + extension); }
    void showAlertSourceNotAvailable() override { add(QStringLiteral("alert unreadable")); }
    void showAlertLessThanMinimumSize() override { add(QStringLiteral("alert small")); }
    // Kept apart from the log, so cancellations do not disturb the comparison of events and
    // alerts. Only the file name is stored, since the folder changes between runs.
    void cancelLoadingImageAtPath(const QString& path, qint64 type) override
    {
        std::lock_guard lock(m_mutex);
        cancelledLoads.append(QStringLiteral("%1 %2").arg(QFileInfo(path).fileName()).arg(type));
    }

    QStringList log() const
    {
        std::lock_guard lock(m_mutex);
        return m_log;
    }
    // The filter matches a word anywhere in a line and keeps the order, so new kinds of lines must
    // not contain "alert" or "event" by accident.
    QStringList alerts() const { return log().filter(QStringLiteral("alert")); }
    QStringList events() const { return log().filter(QStringLiteral("event")); }
    QStringList cancelledLoads;

private:
    void add(const QString& line)
    {
        std::lock_guard lock(m_mutex);
        m_log.append(line);
    }
    mutable std::mutex m_mutex;
    QStringList m_log;
};

// A gallery that answers at once, or holds every reload until the test releases it.
class FakeGallery : public QVGalleryReloading {
public:
    explicit FakeGallery(bool hold = false) : m_hold(hold) {}

    void reloadItems(const QStringList& paths, std::function<void(bool)> completion) override
    {
        std::unique_lock lock(m_mutex);
        reloads.append(paths);
        if (!m_hold) {
            // The lock is given up before the call because the completion may lead straight to
            // another reload on this thread, and std::mutex cannot be locked twice.
            lock.unlock();
            completion(true);
            return;
        }
        m_pending.push_back(std::move(completion));
        m_condition.notify_all();
    }
    // Counts every reload so far, answered ones included, not just those pending.
    bool waitForReloads(qsizetype count)
    {
        std::unique_lock lock(m_mutex);
        return m_condition.wait_for(lock, std::chrono::seconds(10), [&] { return reloads.size() >= count; });
    }
    // Answers the oldest held reload. At least one must be pending, so call waitForReloads first.
    // The completion runs outside the lock for the same reason as in reloadItems.
    void releaseOne()
    {
        std::function<void(bool)> completion;
        {
            std::lock_guard lock(m_mutex);
            completion = std::move(m_pending.front());
            m_pending.erase(m_pending.begin());
        }
        completion(true);
    }
    QList<QStringList> reloadsSnapshot()
    {
        std::lock_guard lock(m_mutex);
        return reloads;
    }

    QList<QStringList> reloads;

private:
    bool m_hold;
    std::mutex m_mutex;
    std::condition_variable m_condition;
    std::vector<std::function<void(bool)>> m_pending;
};

} // namespace vantorel::test
