#pragma once

#include "library/tasks/QVImageTypes.h"

#include <QList>
#include <QString>

#include <memory>

class QVPreset; // the engine's preset (platform/vexa)
class QVTaskBatchPreset;

using QVPresetList = QList<std::shared_ptr<QVPreset>>;

// One load or processing request and its task cache key: the image key of
// path and type, with a batch preset's resizing value and then the UUID
// appended when present. For a request without a resizing value the task
// cache key equals imageKeyAtPath(path, type, uuid), which cancellation
// relies on.
//
// Changed by one thread at a time: the caller builds it, the facade completes
// its preset lists, then operations only read it.
class QVImageTaskParams {
public:
    static std::shared_ptr<QVImageTaskParams> imageTaskParamsWithImagePath(
        const QString& path, qint64 imageType, qint64 processingPriority,
        std::shared_ptr<const QVTaskBatchPreset> batchPreset, bool enableFaceEnhancer);
    // Face enhancer on, no batch preset.
    static std::shared_ptr<QVImageTaskParams> imageTaskParamsWithImagePath(const QString& path, qint64 imageType,
                                                                           qint64 processingPriority);
    static std::shared_ptr<QVImageTaskParams> imageTaskParamsWithImagePath(const QString& path, qint64 imageType,
                                                                           qint64 processingPriority,
                                                                           bool enableFaceEnhancer);
    static std::shared_ptr<QVImageTaskParams> imageTaskParamsWithImagePath(
        const QString& path, qint64 imageType, qint64 processingPriority,
        std::shared_ptr<const QVTaskBatchPreset> batchPreset);

    // Recomputes cacheKey from path, type, resizing value and uuid. Setters
    // other than setUuid() only store; callers that change a key field call
    // this themselves.
    void createCacheKey();

    bool isFaceEnhancerEnabled() const { return m_isFaceEnhancerEnabled; }
    void setIsFaceEnhancerEnabled(bool enabled) { m_isFaceEnhancerEnabled = enabled; }
    const QString& cacheKey() const { return m_cacheKey; }
    void setCacheKey(const QString& key) { m_cacheKey = key; }
    const QString& path() const { return m_path; }
    void setPath(const QString& path) { m_path = path; }
    qint64 type() const { return m_type; }
    void setType(qint64 type) { m_type = type; }
    qint64 priority() const { return m_priority; }
    void setPriority(qint64 priority) { m_priority = priority; }
    const std::shared_ptr<QVPreset>& lensCorrectionPreset() const { return m_lensCorrectionPreset; }
    void setLensCorrectionPreset(std::shared_ptr<QVPreset> preset) { m_lensCorrectionPreset = std::move(preset); }
    const std::shared_ptr<const QVTaskBatchPreset>& batchPreset() const { return m_batchPreset; }
    void setBatchPreset(std::shared_ptr<const QVTaskBatchPreset> preset) { m_batchPreset = std::move(preset); }
    // A null string is no UUID.
    const QString& uuid() const { return m_uuid; }
    // Stores a different UUID and recomputes the key; the same one changes nothing.
    void setUuid(const QString& uuid);

    QVPresetList& effectsPresetsWithFaces() { return m_effectsPresetsWithFaces; }
    const QVPresetList& effectsPresetsWithFaces() const { return m_effectsPresetsWithFaces; }
    void setEffectsPresetsWithFaces(QVPresetList presets) { m_effectsPresetsWithFaces = std::move(presets); }
    QVPresetList& effectsPresetsWithoutFaces() { return m_effectsPresetsWithoutFaces; }
    const QVPresetList& effectsPresetsWithoutFaces() const { return m_effectsPresetsWithoutFaces; }
    void setEffectsPresetsWithoutFaces(QVPresetList presets) { m_effectsPresetsWithoutFaces = std::move(presets); }

    // A new request of the same path, type, priority, batch preset, flag,
    // presets and lens-correction preset; its key is made afresh, without UUID.
    std::shared_ptr<QVImageTaskParams> copy() const;

    // Equal when both keys are non-empty and equal; otherwise only to itself.
    bool isEqual(const QVImageTaskParams& other) const;

private:
    bool m_isFaceEnhancerEnabled = false;
    QString m_cacheKey;
    QString m_path;
    qint64 m_type = 0;
    qint64 m_priority = 0;
    std::shared_ptr<QVPreset> m_lensCorrectionPreset;
    std::shared_ptr<const QVTaskBatchPreset> m_batchPreset;
    QString m_uuid;
    QVPresetList m_effectsPresetsWithFaces;
    QVPresetList m_effectsPresetsWithoutFaces;
};
