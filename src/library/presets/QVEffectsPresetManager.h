#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

class QVPreset;

// What decides the eye value and the optional presets of a photo's list;
// the facade fills it from the application settings.
struct QVEffectsPresetOptions {
    bool autoColorTemperatureEnabled = false;
    bool faceEnhancerEnabled = false;
    bool eyesEnlargeEnabled = false;
};

// The automatic presets shipped in the bundle: the default preset of a photo
// ("Settings1" to "Settings4" by faces and RAW/TIFF) and the additional
// presets "AutoColorTemperature" and "LensCorrection". Preset files are the
// entries directly inside a folder whose extension is exactly "vntrl".
//
// The additional presets are read once at creation and never changed here;
// default presets are read afresh per request. Thread-safe after creation.
class QVEffectsPresetManager {
public:
    static inline const QString kPresetExtension = QStringLiteral("vntrl");
    static constexpr double kEyesEnlargeValue = 40.0;

    // resourcesPath: the bundle's resources (empty: the main bundle's).
    QVEffectsPresetManager(const QString& defaultDirName, const QString& additionalDirectortyName,
                           const QString& resourcesPath = QString());

    const QString& defaultDirName() const { return m_defaultDirName; }
    const QString& additionalDirName() const { return m_additionalDirName; }
    const QHash<QString, std::shared_ptr<QVPreset>>& additionalPresets() const { return m_additionalPresets; }

    // The shared additional presets, or null.
    std::shared_ptr<QVPreset> autoColorTemperaturePreset() const;
    std::shared_ptr<QVPreset> lensCorrectionPreset() const;

    // "Settings3"/"Settings4" for RAW or TIFF (any case), else "Settings1"/"Settings2";
    // the odd numbers with faces.
    static QString defaultPresetNameForImagePath(const QString& path, bool withFaceRecognition);
    // A new preset read from the default folder, or null when none matches.
    std::shared_ptr<QVPreset> defaultPresetForImagePath(const QString& path, bool withFaceRecognition) const;

    // A photo's preset list, each entry a private copy: the colour-temperature
    // preset (when on), the default preset, then the style (when given). The
    // automatic presets get the eye value set explicitly in every list: 40
    // when faces are recognised and the face enhancer and eye enlargement are
    // on, else 0. So no value set for one list reaches another, and the
    // shared presets are never edited. The style keeps its own values.
    QList<std::shared_ptr<QVPreset>> effectsPresetsForImagePath(const QString& path, bool includingFaceRecognition,
                                                                const QVEffectsPresetOptions& options,
                                                                const std::shared_ptr<QVPreset>& style) const;

private:
    QString folderPath(const QString& dirName) const;

    QString m_defaultDirName;
    QString m_additionalDirName;
    QString m_resourcesPath;
    QHash<QString, std::shared_ptr<QVPreset>> m_additionalPresets;
};
