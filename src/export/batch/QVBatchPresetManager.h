#pragma once

#include "export/batch/QVBatchPreset.h"
#include "foundation/QVError.h"
#include "library/interfaces/QVAppManagers.h"

#include <QHash>
#include <QList>
#include <QString>

#include <limits>
#include <memory>
#include <optional>

class QVUserDefaults;

// Every batch preset of the application by uuid: the bundle's default
// presets (read only), the user's presets (one "<name>.plist" each in the
// user folder), the interim preset (the settings last edited in the export
// options window) and the remembered selection.
//
// The store keeps its own copies: a preset handed to savePreset() or
// setInterimPreset() is copied, so later edits of the caller's object never
// reach the stored one. Files are replaced atomically. Main thread.
class QVBatchPresetManager : public QVAppComponent {
public:
    static inline const QString kLastPresetSelectedUUIDKey = QStringLiteral("QVLastPresetSelectedUUIDKey");
    static inline const QString kErrorDomain = QStringLiteral("QVBatchPresetManagerErrorDomain");
    enum ErrorCode { ErrorInvalidName = 1, ErrorNameTaken = 2, ErrorWriteFailed = 3, ErrorNotAUserPreset = 4 };
    static constexpr qint64 kNotFound = std::numeric_limits<qint64>::max();

    struct Selection {
        qint64 type = 0;
        qint64 index = kNotFound;
        bool found() const { return index != kNotFound; }
    };

    // Creates the user folder when missing, loads the default presets and
    // then the user presets (a user preset replaces a default one with its
    // uuid), reads the remembered uuid and the interim preset.
    QVBatchPresetManager(const QString& defaultPresetsPath, const QString& customPresetsPath,
                         const QString& interimPresetPath, QVUserDefaults* defaults = nullptr);

    // The facade's store, or null while the facade holds none.
    static QVBatchPresetManager* appManager();

    QString componentName() const override { return QStringLiteral("QVBatchPresetManager"); }

    const QHash<QString, std::shared_ptr<QVBatchPreset>>& presets() const { return m_presets; }
    // By display name (ignoring case), then uuid: the order of the lists and
    // of selectionForPresetWithUUID() alike.
    QList<std::shared_ptr<QVBatchPreset>> presetsWithType(qint64 type) const;
    std::shared_ptr<QVBatchPreset> presetWithUUID(const QString& uuid) const;
    Selection selectionForPresetWithUUID(const std::optional<QString>& uuid) const;

    // Writes "<name>.plist" into the user folder and lists a copy of the
    // preset. Refused, and nothing listed, when the name is not one safe file
    // name, belongs to another preset, or the file cannot be written.
    std::optional<QVError> savePreset(const std::shared_ptr<const QVBatchPreset>& preset);
    // Deletes the file this user preset was loaded from or saved to (never
    // another preset's file) and unlists it.
    std::optional<QVError> removePreset(const std::shared_ptr<const QVBatchPreset>& preset);

    const std::optional<QString>& selectedPresetUUID() const { return m_selectedUUID; }
    // Stored in the user defaults only when it changes; none removes the key.
    void setSelectedPresetUUID(const std::optional<QString>& uuid);

    const std::shared_ptr<QVBatchPreset>& interimPreset() const { return m_interimPreset; }
    // Holds a copy and writes it to the interim file; none leaves the file.
    std::optional<QVError> setInterimPreset(const std::shared_ptr<const QVBatchPreset>& preset);

    // One path component: not empty, no "/" or NUL, not "." or "..", short
    // enough for a file name with its extension.
    static bool isValidPresetName(const QString& name);
    // The name itself when no other user preset holds it, else "name 2",
    // "name 3", ...; "Unknown" stands in for an invalid name.
    QString uniquePresetName(const QString& name, const QString& forUUID = QString()) const;

    const QString& customPresetsPath() const { return m_customPresetsPath; }
    const QString& interimPresetPath() const { return m_interimPresetPath; }
    QString customPresetsPathForName(const QString& name) const;
    static QString presetPathForDirectory(const QString& directory, const QString& presetName);
    static void createCustomPresetDirectoryIfNeeded(const QString& path);
    void loadBatchPresetsAtPath(const QString& path);
    static std::shared_ptr<QVBatchPreset> loadBatchPresetAtPath(const QString& path);

private:
    static std::optional<QVError> writePreset(const QVBatchPreset& preset, const QString& path);
    bool nameTakenByOther(const QString& name, const QString& uuid) const;

    QHash<QString, std::shared_ptr<QVBatchPreset>> m_presets;
    // The user file each listed preset came from or went to.
    QHash<QString, QString> m_files;
    QString m_customPresetsPath;
    QString m_interimPresetPath;
    QVUserDefaults& m_defaults;
    std::optional<QString> m_selectedUUID;
    std::shared_ptr<QVBatchPreset> m_interimPreset;
};
