#pragma once

#include "export/QVExportHost.h"
#include "export/QVExportManagable.h"
#include "export/share/QVSharingService.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// What the application would have been told.
class RecordingHost : public QVExportHost {
public:
    void setExporting(bool e) override { exporting = e; }
    void setExported(bool e) override { exported = e; }
    void cancelExportProcessing() override { ++cancels; }
    void trackExport(const QStringList& paths, QVExportType type) override { tracked.append({paths, type}); }

    bool exporting = false;
    bool exported = false;
    int cancels = 0;
    struct Track {
        QStringList paths;
        QVExportType type;
    };
    QList<Track> tracked;
};

// Everything the panel hears, as short strings: "start", "0/3", "finish",
// "cancel", "dialog-cancel".
class RecordingUpdater : public QVExportProgressUpdatable {
public:
    void updateProgress(unsigned current, unsigned parts) override
    {
        events << QStringLiteral("%1/%2").arg(current).arg(parts);
    }
    void onExportStarted(QVExportManagable*) override { events << QStringLiteral("start"); }
    void onExportFinished(QVExportManagable*) override { events << QStringLiteral("finish"); }
    void onExportCanceled(QVExportManagable*) override { events << QStringLiteral("cancel"); }
    void exportOnDiskDialogDidCancel() override { events << QStringLiteral("dialog-cancel"); }
    QStringList events;
};

// A service that records what it was given and answers as told.
class FakeSharingService : public QVSharingService {
public:
    explicit FakeSharingService(QString name, bool available = true) : m_name(std::move(name)), available(available) {}
    QString name() const override { return m_name; }
    bool canPerformWithItems(const QStringList&) const override { return available; }
    void performWithItems(const QStringList& items, const QString& text, Completion completion) override;

    QString m_name;
    bool available = true;
    std::optional<QVError> answer; // the outcome to report
    bool readLater = false;
    int performs = 0;
    QStringList items;
    QString text;
    // The items' existence when the service was asked.
    bool itemsExisted = false;
};

class FakeSharingRegistry : public QVSharingServiceRegistry {
public:
    std::shared_ptr<QVSharingService> serviceNamed(const QString& name) const override { return services.value(name); }
    std::shared_ptr<FakeSharingService> add(const QString& name, bool available = true)
    {
        auto service = std::make_shared<FakeSharingService>(name, available);
        services.insert(name, service);
        return service;
    }
    QHash<QString, std::shared_ptr<QVSharingService>> services;
};

#include "export/QVExportEngine.h"

#include <QImage>
#include <mutex>

// An engine the test answers by hand, in any order, from any thread.
class FakeExportEngine : public QVExportEngine {
public:
    void requestImage(const QVExportImageRequest& request, Completion completion) override;
    void cancelAll() override;

    // Answers the pending request for path (an image of that size, or an
    // error when size is empty); false when none is pending.
    bool complete(const QString& path, QSize size = QSize(24, 16));
    int pendingCount() const;
    QStringList pendingPaths() const;

    int maxPending = 0;
    int cancels = 0;
    QList<QVExportImageRequest> requests;
    // Answer every request at once with an image of this size.
    QSize answerAtOnce;

private:
    mutable std::mutex m_mutex;
    QList<std::pair<QString, Completion>> m_pending;
};

// Runs the event loop until pred holds or the bound passes.
bool waitUntil(const std::function<bool()>& pred, int milliseconds = 10000);
