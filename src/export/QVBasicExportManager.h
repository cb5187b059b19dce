#pragma once

#include "export/QVExportManagable.h"

#include <QStringList>

#include <deque>
#include <functional>

#include <memory>

class QVExportHost;
class QVSharingServiceRegistry;

// What the ordinary and the preset-driven managers share: the progress
// counter, start, finish and cancel, handing written files to a sharing
// service, the free name for "Create New" and the photo's temporary file.
//
// Main thread. Late work of an export checks its token (isCurrentExport)
// so that nothing of a cancelled or superseded export reaches the updater.
class QVBasicExportManager : public QVExportManagable, public QVExportSeparatable {
public:
    // host and shares: null means the application's.
    explicit QVBasicExportManager(QVExportHost* host = nullptr, QVSharingServiceRegistry* shares = nullptr);
    ~QVBasicExportManager() override;

    // QVExportManagable
    // The base step of every export: empties exportedPaths and the failures
    // and starts a new export token.
    void exportWithType(QVExportType type) override;
    void cancelProcessing() override;
    void finishExport() override;
    QVExportProgressUpdatable* progressUpdater() const override { return m_updater; }
    void setProgressUpdater(QVExportProgressUpdatable* updater) override { m_updater = updater; }
    QStringList paths() const override { return m_paths; }
    QVExportType type() const override { return m_type; }
    QVExportOptionsViewDelegate* exportOptionDelegate() const override { return m_optionDelegate; }
    void setExportOptionDelegate(QVExportOptionsViewDelegate* delegate) override { m_optionDelegate = delegate; }
    bool respondsToExportedPaths() const override { return true; }
    QStringList exportedPaths() const override { return m_exportedPaths; }
    QList<QVExportFailure> failures() const override { return m_failures; }

    // QVExportSeparatable
    void setPaths(const QStringList& paths) override { m_paths = paths; }
    void setType(QVExportType type) override { m_type = type; }
    unsigned parts() const override { return m_parts; }
    void setParts(unsigned parts) override;
    unsigned processingPart() const override { return m_processingPart; }
    void setProcessingPart(unsigned part) override;

    // Exporting flag on, onExportStarted, then the first updateProgress.
    void beginUpdateProgress();
    // Reports processingPart of parts, then advances it while below parts.
    void updateProgress();
    // A sharing service failed: exporting flag off, paths cleared,
    // onExportCanceled.
    void cancelExport();
    // Hands written files to the sharing service of the type; the text is
    // dropped for Flickr. Its outcome finishes or cancels the export. Files
    // are removed afterwards unless the service reads them later.
    void shareSavedTempPaths(const QStringList& paths, QVExportType type, const QString& text);

    // The first of path's folder / base + "_N" (+ "." + extension), N = 2, 3,
    // ..., for which no file exists and that this export has not written.
    QString duplicatePath(const QString& path) const;
    // The stable temporary export file of a source in the temporary image
    // folder ("<hash>.jpg"), the folder made when missing.
    static QString tempImagePath(const QString& sourcePath);

protected:
    quint64 exportToken() const { return m_token; }
    bool isCurrentExport(quint64 token) const { return token == m_token; }
    QVExportHost& host() const { return *m_host; }
    QVSharingServiceRegistry& shares() const { return *m_shares; }
    // A file written by the current export, at the path written.
    void recordWrittenPath(const QString& path);
    void recordFailure(const QString& sourcePath, const QString& reason);
    bool wasWrittenByThisExport(const QString& path) const;
    // Written, or decided for a photo still being written; duplicatePath
    // skips these.
    virtual bool isReservedByThisExport(const QString& path) const { return wasWrittenByThisExport(path); }
    // Called by cancelProcessing before the host is told; subclasses stop
    // their engine here.
    virtual void stopRunningWork() {}
    // Runs the step now, or after the step that is running when that one
    // waits in a nested event loop (the collision alert is modal): results
    // arriving meanwhile are decided one after another, in arrival order,
    // never as alerts stacked over an unanswered one. Steps still waiting
    // when the export is cancelled are dropped.
    void inTurn(std::function<void()> step);

private:
    QVExportHost* m_host;
    QVSharingServiceRegistry* m_shares;
    QVExportProgressUpdatable* m_updater = nullptr;
    QVExportOptionsViewDelegate* m_optionDelegate = nullptr;
    QStringList m_paths;
    QVExportType m_type = QVExportTypeDisk;
    unsigned m_parts = 0;
    unsigned m_processingPart = 0;
    QStringList m_exportedPaths;
    QList<QVExportFailure> m_failures;
    quint64 m_token = 0;
    std::deque<std::function<void()>> m_turns;
    bool m_inTurn = false;
    // Lets a share's completion find out that the manager is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
