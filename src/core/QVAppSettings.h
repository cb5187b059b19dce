#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QVUserDefaults;
class QVImageProcessorProtocol;

// The one settings object of the facade: the four processing toggles that
// survive a restart (standard user defaults), the export quality per format,
// the flags of this launch and the image processors kept per source photo.
//
// Threads: toggles and flags may be read from any thread (atomics); toggles
// are written on the main thread. The processor map is behind one lock and
// no processor code runs while it is held.
class QVAppSettings {
public:
    using ProcessorRef = std::shared_ptr<QVImageProcessorProtocol>;
    using PluginModeProbe = std::function<bool()>;

    static inline const QString kLensCorrectionKey = QStringLiteral("LensCorrectionKey");
    static inline const QString kAutoColorTemperatureKey = QStringLiteral("AutoColorTemperatureKey");
    static inline const QString kFaceEnhancerKey = QStringLiteral("FaceEnhancerKey");
    static inline const QString kEyesEnlargeKey = QStringLiteral("EyesEnlargeKey");

    // Export qualities outside this range make unusable files; stored and read
    // values are held inside it.
    static constexpr double kMinExportQuality = 0.2;
    static constexpr double kMaxExportQuality = 1.0;
    // Each kept processor holds a decoded photo; keep the few most recent.
    static constexpr int kMaxKeptProcessors = 8;

    // defaults: the standard user defaults unless a test hands in its own.
    // pluginMode: answers isPluginMode(); the services' plug-in manager by default.
    explicit QVAppSettings(QVUserDefaults* defaults = nullptr, PluginModeProbe pluginMode = {});
    ~QVAppSettings();
    QVAppSettings(const QVAppSettings&) = delete;
    QVAppSettings& operator=(const QVAppSettings&) = delete;

    bool autoLensCorrectionEnabled() const { return m_lensCorrection.load(); }
    void setAutoLensCorrectionEnabled(bool enabled);
    bool autoColorTemperatureEnabled() const { return m_colorTemperature.load(); }
    void setAutoColorTemperatureEnabled(bool enabled);
    bool faceEnhancerEnabled() const { return m_faceEnhancer.load(); }
    void setFaceEnhancerEnabled(bool enabled);
    bool eyesEnlargeEnabled() const { return m_eyesEnlarge.load(); }
    void setEyesEnlargeEnabled(bool enabled);

    // First-start defaults: written only when the key holds nothing at all.
    void saveDefaultLensCorrectionEnabledIfNeeded(bool enabled);
    void saveDefaultColorTemperatureEnabledIfNeeded(bool enabled);

    bool exporting() const { return m_exporting.load(); }
    void setExporting(bool exporting) { m_exporting = exporting; }
    bool exported() const { return m_exported.load(); }
    void setExported(bool exported) { m_exported = exported; }
    QString sessionID() const;
    void setSessionID(const QString& sessionID);
    bool isPluginMode() const;
    unsigned appLocationType() const { return isPluginMode() ? 1u : 0u; }

    // The quality stored for a type identifier ("public.jpeg"), clamped to
    // 0.2-1; nothing when none is stored or the value is not a number.
    std::optional<double> exportCompressionQualityForImageType(const QString& typeIdentifier) const;
    void saveExportImageCompressionQuality(double quality, const QString& typeIdentifier);

    ProcessorRef imageProcessorForPath(const QString& path) const;
    // Ignored when either is missing. Beyond kMaxKeptProcessors the processor
    // set longest ago is dropped.
    void setImageProcessor(const ProcessorRef& processor, const QString& path);
    // The photo left the source list: its processor goes with it.
    void removeImageProcessorForPath(const QString& path);
    // Every kept processor is cancelled and cleared, then the map is emptied.
    void cleanImageProcessors();
    QHash<QString, ProcessorRef> processors() const;
    void setProcessors(const QHash<QString, ProcessorRef>& processors);

    void saveBool(bool value, const QString& key);
    bool boolForKey(const QString& key) const;
    // True when it wrote (the key held no value of any kind).
    bool saveDefaultBoolIfAbsent(bool value, const QString& key);

private:
    void setToggle(std::atomic<bool>& field, bool value, const QString& key);

    QVUserDefaults& m_defaults;
    PluginModeProbe m_pluginMode;
    std::atomic<bool> m_lensCorrection{false};
    std::atomic<bool> m_colorTemperature{false};
    std::atomic<bool> m_faceEnhancer{false};
    std::atomic<bool> m_eyesEnlarge{false};
    std::atomic<bool> m_exporting{false};
    std::atomic<bool> m_exported{false};

    mutable std::mutex m_mutex;
    QString m_sessionID;
    QHash<QString, ProcessorRef> m_processors;
    QList<QString> m_processorOrder; // oldest first
};
