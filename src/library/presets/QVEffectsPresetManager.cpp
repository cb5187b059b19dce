/*
 * Builds the list of presets applied to a photo from preset files in two resource folders. The
 * additional folder is loaded into a shared table at construction, while the default folder is
 * listed again for each request. Since the table's entries are shared, the list takes copies of
 * them before it changes any value.
 */
#include "library/presets/QVEffectsPresetManager.h"

#include "foundation/QVBundle.h"
#include "library/presets/QVPresetHelpers.h"
#include "library/validation/PathRAW.h"
#include "vexa/QVPreset.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Entries directly inside the folder, in listing order, whose extension is
// exactly the preset extension (case-sensitive), with their preset names.
QList<std::pair<QString, QString>> presetEntries(const QString& folder)
{
    QList<std::pair<QString, QString>> entries;
    // An empty folder must stop here, because QDir takes an empty path as the current directory
    // and would list presets from there.
    if (folder.isEmpty())
        return entries;
    const QFileInfoList infos = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& info : infos) {
        if (info.suffix() != QVEffectsPresetManager::kPresetExtension)
            continue;
        // Cuts the extension and its dot, 5 + 1 characters: "Settings1.vntrl" becomes "Settings1",
        // and "a.b.vntrl" becomes "a.b".
        const QString name = info.fileName().chopped(QVEffectsPresetManager::kPresetExtension.size() + 1);
        entries.append({name, info.absoluteFilePath()});
    }
    return entries;
}

} // namespace

QVEffectsPresetManager::QVEffectsPresetManager(const QString& defaultDirName, const QString& additionalDirectortyName,
                                               const QString& resourcesPath)
    : m_defaultDirName(defaultDirName)
    , m_additionalDirName(additionalDirectortyName)
    , m_resourcesPath(resourcesPath.isEmpty() ? QVBundle::mainBundle().resourcePath() : resourcesPath)
{
    for (const auto& [name, path] : presetEntries(folderPath(m_additionalDirName))) {
        // A file that gives no preset is left out of the table, so looking up its name later
        // returns null.
        if (auto preset = QVPreset::initWithPath(path))
            m_additionalPresets.insert(name, std::move(preset));
    }
}

// Returns an empty path for a refused name, which presetEntries() turns into an empty list. The
// test for two dots covers the whole name, so "a..b" is refused too.
QString QVEffectsPresetManager::folderPath(const QString& dirName) const
{
    // Folder names are ours, but keep them inside the resources all the same.
    if (dirName.isEmpty() || dirName.contains(QLatin1String("..")) || QDir::isAbsolutePath(dirName))
        return QString();
    return QDir(m_resourcesPath).filePath(dirName);
}

std::shared_ptr<QVPreset> QVEffectsPresetManager::autoColorTemperaturePreset() const
{
    return m_additionalPresets.value(QStringLiteral("AutoColorTemperature"));
}

std::shared_ptr<QVPreset> QVEffectsPresetManager::lensCorrectionPreset() const
{
    return m_additionalPresets.value(QStringLiteral("LensCorrection"));
}

QString QVEffectsPresetManager::defaultPresetNameForImagePath(const QString& path, bool withFaceRecognition)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    // The extension was lowered above, so "scan.TIF" with faces gives "Settings3", while
    // "photo.jpg" without faces gives "Settings2".
    const bool rawOrTiff = isRAW(path) || extension == QLatin1String("tiff") || extension == QLatin1String("tif");
    if (rawOrTiff)
        return withFaceRecognition ? QStringLiteral("Settings3") : QStringLiteral("Settings4");
    return withFaceRecognition ? QStringLiteral("Settings1") : QStringLiteral("Settings2");
}

std::shared_ptr<QVPreset> QVEffectsPresetManager::defaultPresetForImagePath(const QString& path,
                                                                            bool withFaceRecognition) const
{
    const QString name = defaultPresetNameForImagePath(path, withFaceRecognition);
    for (const auto& [entryName, entryPath] : presetEntries(folderPath(m_defaultDirName))) {
        if (entryName == name)
            return QVPreset::initWithPath(entryPath);
    }
    return QVPreset::initWithPath(QString());
}

QList<std::shared_ptr<QVPreset>> QVEffectsPresetManager::effectsPresetsForImagePath(
    const QString& path, bool includingFaceRecognition, const QVEffectsPresetOptions& options,
    const std::shared_ptr<QVPreset>& style) const
{
    QList<std::shared_ptr<QVPreset>> presets;
    if (options.autoColorTemperatureEnabled) {
        // Copied because the eye value is written into it below; the original is shared by all
        // requests. The default preset needs no copy, as it is read anew.
        if (auto preset = QVPresetHelpers::copyOfPreset(autoColorTemperaturePreset()))
            presets.append(std::move(preset));
    }
    if (auto preset = defaultPresetForImagePath(path, includingFaceRecognition))
        presets.append(std::move(preset));

    const bool enlargeEyes = includingFaceRecognition && options.faceEnhancerEnabled && options.eyesEnlargeEnabled;
    // Must run before the style is appended, or the style's own eye value would be overwritten.
    // Zero is written too, replacing a value that came from the preset file: with both options on
    // but no face recognition, the result is 0.
    for (const auto& preset : presets)
        QVPresetHelpers::setEyesEnlargeParam(enlargeEyes ? kEyesEnlargeValue : 0.0, *preset);

    if (auto copy = QVPresetHelpers::copyOfPreset(style))
        presets.append(std::move(copy));
    return presets;
}
