/*
 * Keeps the presets in a map by uuid, beside a second map from uuid to the user file behind each
 * one. The constructor fills both from the default folder and then the user folder, so a later
 * preset with the same uuid replaces an earlier one. Saving checks the name, writes the file and
 * only then updates the maps; removing drops the entry from both maps and then deletes the file.
 * The interim preset and the remembered selection live outside these maps, in a file of their own
 * and in the user defaults.
 */
#include "export/batch/QVBatchPresetManager.h"

#include "core/QVApp.h"
#include "foundation/QVLog.h"
#include "foundation/QVPropertyList.h"
#include "foundation/QVUserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace {

const QString kExtension = QStringLiteral("plist");
// Leaves room for ".plist" within the usual 255-byte file-name limit.
constexpr qsizetype kMaxNameBytes = 240;

QVError error(int code, const QString& text)
{
    return QVError(QVBatchPresetManager::kErrorDomain, code, {{QStringLiteral("NSLocalizedDescription"), text}});
}

bool sameFile(const QString& a, const QString& b)
{
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

} // namespace

QVBatchPresetManager::QVBatchPresetManager(const QString& defaultPresetsPath, const QString& customPresetsPath,
                                           const QString& interimPresetPath, QVUserDefaults* defaults)
    : m_customPresetsPath(customPresetsPath), m_interimPresetPath(interimPresetPath),
      m_defaults(defaults ? *defaults : QVUserDefaults::standard())
{
    createCustomPresetDirectoryIfNeeded(m_customPresetsPath);
    loadBatchPresetsAtPath(defaultPresetsPath);
    loadBatchPresetsAtPath(m_customPresetsPath);
    const QString remembered = m_defaults.stringForKey(kLastPresetSelectedUUIDKey);
    // An empty stored string leaves the selection unset, so "nothing selected" has one form only.
    if (!remembered.isEmpty())
        m_selectedUUID = remembered;
    if (!m_interimPresetPath.isEmpty()) {
        m_interimPreset = loadBatchPresetAtPath(m_interimPresetPath);
        // Loading names a preset after its file, but the interim file's name is not a display
        // name, so it is cleared.
        if (m_interimPreset)
            m_interimPreset->setName(QString());
    }
}

QVBatchPresetManager* QVBatchPresetManager::appManager()
{
    // The cast also gives null when the facade holds a component of another class.
    return dynamic_cast<QVBatchPresetManager*>(QVApp::batchPresetManager());
}

void QVBatchPresetManager::createCustomPresetDirectoryIfNeeded(const QString& path)
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return;
    if (!QDir().mkpath(path))
        QVLogWarning("cannot create the user presets folder %s", qPrintable(path));
}

std::shared_ptr<QVBatchPreset> QVBatchPresetManager::loadBatchPresetAtPath(const QString& path)
{
    const auto dic = QVPropertyList::readDictionaryFile(path);
    if (!dic)
        return nullptr;
    auto preset = QVBatchPreset::initWithDic(*dic);
    // Only the last extension is dropped: "Web 1.5.plist" is named "Web 1.5".
    if (preset)
        preset->setName(QFileInfo(path).completeBaseName());
    return preset;
}

void QVBatchPresetManager::loadBatchPresetsAtPath(const QString& path)
{
    // QDir takes an empty path as the current directory, whose files would otherwise be loaded.
    if (path.isEmpty())
        return;
    QDir dir(path);
    // Sorted, so which of two files with one uuid wins does not depend on
    // the file system's order.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    // Only files of the user folder are recorded in m_files. savePreset() and removePreset()
    // delete what is recorded there, so a default preset's file must not get in.
    const bool userFolder = !m_customPresetsPath.isEmpty() && sameFile(path, m_customPresetsPath);
    // Each file is tried whatever its extension, and one that does not read as a preset is
    // skipped. With a.plist and b.plist sharing a uuid, b.plist comes later and wins.
    for (const QFileInfo& entry : entries) {
        auto preset = loadBatchPresetAtPath(entry.filePath());
        if (!preset)
            continue;
        m_presets.insert(preset->uuid(), preset);
        // A preset that replaces a listed one from outside the user folder also drops the recorded
        // path. A stale path would make a later removal delete a file that no longer belongs to
        // the listed preset.
        if (userFolder)
            m_files.insert(preset->uuid(), entry.absoluteFilePath());
        else
            m_files.remove(preset->uuid());
    }
}

QList<std::shared_ptr<QVBatchPreset>> QVBatchPresetManager::presetsWithType(qint64 type) const
{
    QList<std::shared_ptr<QVBatchPreset>> list;
    for (const auto& preset : m_presets)
        if (preset->type() == type)
            list << preset;
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        const int byName = a->name().compare(b->name(), Qt::CaseInsensitive);
        // The uuid breaks ties between equal names. The hash has no fixed order and std::sort is
        // not stable, so without it equal names could change places between calls.
        return byName != 0 ? byName < 0 : a->uuid() < b->uuid();
    });
    return list;
}

std::shared_ptr<QVBatchPreset> QVBatchPresetManager::presetWithUUID(const QString& uuid) const
{
    return m_presets.value(uuid);
}

QVBatchPresetManager::Selection QVBatchPresetManager::selectionForPresetWithUUID(
    const std::optional<QString>& uuid) const
{
    const auto preset = uuid ? presetWithUUID(*uuid) : nullptr;
    if (!preset)
        return {};
    // The index counts within the list of the preset's own type, not the whole store: for user
    // presets Alpha and Web, the uuid of Web gives type 2, index 1.
    const auto list = presetsWithType(preset->type());
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i]->uuid() == *uuid)
            return {list[i]->type(), i};
    return {};
}

bool QVBatchPresetManager::isValidPresetName(const QString& name)
{
    // The length is counted in UTF-8 bytes, not characters: 121 letters "é" take 242 bytes and are
    // refused.
    return !name.trimmed().isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0))
        && name != QLatin1String(".") && name != QLatin1String("..") && name.toUtf8().size() <= kMaxNameBytes;
}

bool QVBatchPresetManager::nameTakenByOther(const QString& name, const QString& uuid) const
{
    // A file on disk decides first. If no listed preset owns it, key() returns an empty string,
    // which differs from the non-empty uuid savePreset() insists on, so a save does not overwrite
    // a file the store could not load.
    if (QFileInfo::exists(customPresetsPathForName(name))) {
        const QString owner = m_files.key(QFileInfo(customPresetsPathForName(name)).absoluteFilePath());
        return owner != uuid;
    }
    // Reached when no such file exists: a listed user preset whose file has vanished still holds
    // its name.
    for (const auto& preset : m_presets)
        if (preset->type() == QVBatchPreset::kTypeUser && preset->uuid() != uuid && preset->name() == name)
            return true;
    return false;
}

QString QVBatchPresetManager::uniquePresetName(const QString& name, const QString& forUUID) const
{
    const QString base = isValidPresetName(name) ? name : QStringLiteral("Unknown");
    QString candidate = base;
    // The number is added to the base, not to the previous candidate: with "Web" and "Web 2" taken
    // the result is "Web 3", not "Web 2 3".
    for (int n = 2; nameTakenByOther(candidate, forUUID); ++n)
        candidate = QStringLiteral("%1 %2").arg(base).arg(n);
    return candidate;
}

QString QVBatchPresetManager::customPresetsPathForName(const QString& name) const
{
    return presetPathForDirectory(m_customPresetsPath, name);
}

QString QVBatchPresetManager::presetPathForDirectory(const QString& directory, const QString& presetName)
{
    return QDir(directory).filePath(presetName + QLatin1Char('.') + kExtension);
}

std::optional<QVError> QVBatchPresetManager::writePreset(const QVBatchPreset& preset, const QString& path)
{
    QVError encodeError;
    const auto data = QVPropertyList::toData(preset.serialize(), QVPropertyList::Format::XML, &encodeError);
    if (!data)
        return error(ErrorWriteFailed, encodeError.localizedDescription());
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target in commit(), which runs only
    // after a complete write. On failure an existing file at the path keeps its content.
    if (!file.open(QIODevice::WriteOnly) || file.write(*data) != data->size() || !file.commit())
        return error(ErrorWriteFailed, QStringLiteral("The preset could not be written to %1: %2")
                                           .arg(path, file.errorString()));
    return std::nullopt;
}

std::optional<QVError> QVBatchPresetManager::savePreset(const std::shared_ptr<const QVBatchPreset>& preset)
{
    if (!preset || preset->uuid().isEmpty() || m_customPresetsPath.isEmpty())
        return error(ErrorWriteFailed, QStringLiteral("There is no folder for user presets."));
    if (!isValidPresetName(preset->name()))
        return error(ErrorInvalidName, QStringLiteral("\"%1\" cannot be a preset name.").arg(preset->name()));
    if (nameTakenByOther(preset->name(), preset->uuid()))
        return error(ErrorNameTaken, QStringLiteral("A preset named \"%1\" already exists.").arg(preset->name()));
    createCustomPresetDirectoryIfNeeded(m_customPresetsPath);
    // Absolute, like the paths recorded on loading, because the comparison below and the owner
    // lookup in nameTakenByOther() match paths as strings.
    const QString path = QFileInfo(customPresetsPathForName(preset->name())).absoluteFilePath();
    if (auto failed = writePreset(*preset, path)) {
        QVLogWarning("%s", qPrintable(failed->localizedDescription()));
        return failed;
    }
    // A renamed preset leaves no file behind under its old name.
    const QString previous = m_files.value(preset->uuid());
    // The old file goes only after the new one is committed, so a failed write loses nothing. With
    // an unchanged name both paths are equal, and removing would delete the file just written.
    if (!previous.isEmpty() && previous != path)
        QFile::remove(previous);
    m_presets.insert(preset->uuid(), preset->deepCopy());
    m_files.insert(preset->uuid(), path);
    return std::nullopt;
}

std::optional<QVError> QVBatchPresetManager::removePreset(const std::shared_ptr<const QVBatchPreset>& preset)
{
    if (!preset)
        return std::nullopt;
    // The listed preset's type decides, not that of the object passed in. Removing a user preset
    // that replaced a default one does not bring the default back until its folder is loaded
    // again.
    const auto listed = m_presets.value(preset->uuid());
    if (listed && listed->type() != QVBatchPreset::kTypeUser)
        return error(ErrorNotAUserPreset, QStringLiteral("Default presets cannot be deleted."));
    // Both maps let go before the file is deleted, so the preset is unlisted even when an error is
    // returned. A file that is already gone counts as success.
    const QString path = m_files.take(preset->uuid());
    m_presets.remove(preset->uuid());
    if (!path.isEmpty() && QFileInfo::exists(path) && !QFile::remove(path))
        return error(ErrorWriteFailed, QStringLiteral("The preset file %1 could not be deleted.").arg(path));
    return std::nullopt;
}

void QVBatchPresetManager::setSelectedPresetUUID(const std::optional<QString>& uuid)
{
    if (uuid == m_selectedUUID)
        return;
    // The uuid is not checked against the listed presets; selectionForPresetWithUUID() reports a
    // stale one as not found.
    m_selectedUUID = uuid;
    if (uuid)
        m_defaults.setObject(*uuid, kLastPresetSelectedUUIDKey);
    else
        m_defaults.removeObjectForKey(kLastPresetSelectedUUIDKey);
}

std::optional<QVError> QVBatchPresetManager::setInterimPreset(const std::shared_ptr<const QVBatchPreset>& preset)
{
    if (!preset) {
        // Since the file stays, the next manager built on the same path reads the old interim
        // preset back.
        m_interimPreset.reset();
        return std::nullopt;
    }
    // The copy is kept even if writing fails, so the session goes on with the new settings while
    // the caller gets the error.
    m_interimPreset = preset->deepCopy();
    if (m_interimPresetPath.isEmpty())
        return std::nullopt;
    auto failed = writePreset(*preset, m_interimPresetPath);
    if (failed)
        QVLogWarning("%s", qPrintable(failed->localizedDescription()));
    return failed;
}
