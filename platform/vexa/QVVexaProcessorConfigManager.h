#pragma once

#include "foundation/QVError.h"

#include <QString>

#include <mutex>

// Limits and sizes the engine works with. Every field has a safe default; the
// configuration file may only change them within sane bounds.
struct QVVexaProcessorConfig {
    qint64 maxImagePixels = 250'000'000; // refused before decoding above this
    int maxImageSide = 65'500;
    int statisticsSize = 512;             // longer side of the statistics image
    int vipsCacheMaxMemoryMB = 256;
    int vipsCacheMaxOperations = 200;
    int vipsCacheMaxFiles = 50;
    int renderThreads = 0;                // 0: one per core, at most 16
    int rawMaxMemoryMB = 2048;
    qint64 maxArchiveEntryBytes = 512LL * 1024 * 1024;
    qint64 maxArchiveTotalBytes = 2LL * 1024 * 1024 * 1024;
    int maxArchiveEntries = 10'000;
};

// The processor configuration, loaded from "QVVexaConfig.json". A missing or
// malformed file is logged and the defaults stay in force.
class QVVexaProcessorConfigManager {
public:
    static QVVexaProcessorConfigManager& shared();
    QVVexaProcessorConfigManager() = default;

    // Returns false (and fills error) when the file cannot be used; the
    // configuration is then the defaults. Unknown keys are ignored, values out
    // of their bounds are clamped.
    bool loadFromFile(const QString& path, QVError* error = nullptr);

    QVVexaProcessorConfig config() const;
    void setConfig(const QVVexaProcessorConfig& config);

private:
    mutable std::mutex m_mutex;
    QVVexaProcessorConfig m_config;
};
