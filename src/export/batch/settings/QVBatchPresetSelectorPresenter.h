#pragma once

#include "export/batch/QVBatchPresetManager.h"
#include "export/batch/settings/QVBatchPresetSettingsPresenter.h"
#include "export/saving/QVImagePropertyKeys.h"

#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

// The save panel's options the export options window starts from: the
// accessory's image properties plus the chosen type.
inline const QString kQVExportImageType = QStringLiteral("kQVExportImageType");

// The left side of the export options window and what ties it together: the
// default and user preset lists, the selection, the editing and naming
// states, saving, deleting and the preset handed back by "Continue".
// Rows are the presenter's data; the view asks it for everything it shows
// and reports the user's acts. Widget-free; main thread.
class QVBatchPresetSelectorPresenter {
public:
    static constexpr qint64 kDefaultTable = QVBatchPreset::kTypeDefault;
    static constexpr qint64 kUserTable = QVBatchPreset::kTypeUser;

    struct Environment {
        // The folder of the last save panel, if one was shown.
        std::function<std::optional<QString>()> savePanelDirectory;
        // Asks before the Delete key removes a preset; true: delete.
        std::function<bool(const QString& presetName)> confirmDelete;
        std::function<void(const QVError& error)> showError;
    };
    struct Selection {
        qint64 table = 0; // 0: no row selected
        qint64 row = -1;
        bool operator==(const Selection&) const = default;
    };
    // The user list is about to name its row `row` in place.
    using BeginNaming = std::function<void(qint64 row)>;

    QVBatchPresetSelectorPresenter(QVBatchPresetManager& store, Environment environment,
                                   const QVBatchNamingUIDatasource& names = QVBatchNamingUIDatasource::shared());
    QVBatchPresetSelectorPresenter(const QVBatchPresetSelectorPresenter&) = delete;
    QVBatchPresetSelectorPresenter& operator=(const QVBatchPresetSelectorPresenter&) = delete;

    QVBatchPresetSettingsPresenter& settings() { return m_settings; }
    QVBatchPresetManager& store() { return m_store; }
    void setExportOptionProperties(std::optional<QVariantMap> properties) { m_properties = std::move(properties); }
    // The view's refresh: lists, selection, save button.
    void setChanged(std::function<void()> changed) { m_changed = std::move(changed); }
    void setBeginNaming(BeginNaming beginNaming) { m_beginNaming = std::move(beginNaming); }

    void viewDidLoad();
    // The remembered preset, else the interim preset (filled from the save
    // panel's folder and options), else the first default preset.
    void viewWillAppear();

    const QList<std::shared_ptr<QVBatchPreset>>& rows(qint64 table) const;
    Selection selection() const { return m_selection; }
    bool editingMode() const { return m_editingMode; }
    bool saveButtonVisible() const { return m_editingMode; }
    // 1 while a new preset is being named, else 0.
    quint64 currentBatchOptionsMode() const { return m_mode; }

    void selectRow(qint64 table, qint64 row);
    // A click beside the rows may empty a list only while another list holds
    // the selection or while editing.
    bool selectionShouldChange(qint64 table, bool userClickedRow) const;
    void saveClicked();
    // The name as typed; an unusable or taken name is made usable.
    void namingDidEnd(const QString& text);
    void deleteKeyPressed();
    // A row's own delete button: no question asked.
    void cellDidDelete(const std::shared_ptr<QVBatchPreset>& preset);
    // The preset "Continue" hands back: a copy of the amended preset, or none.
    std::shared_ptr<QVBatchPreset> okClicked();
    std::shared_ptr<QVBatchPreset> selectedPreset() { return m_settings.amendedPreset(); }

private:
    void updateDataSource();
    void setEditingMode(bool editing);
    void prefillInterimPreset(QVBatchPreset& interim) const;
    void changed();

    QVBatchPresetManager& m_store;
    Environment m_environment;
    QVBatchPresetSettingsPresenter m_settings;
    std::optional<QVariantMap> m_properties;
    QList<std::shared_ptr<QVBatchPreset>> m_defaultRows, m_userRows;
    Selection m_selection;
    bool m_editingMode = false;
    quint64 m_mode = 0;
    std::shared_ptr<QVBatchPreset> m_naming;
    std::function<void()> m_changed;
    BeginNaming m_beginNaming;
};
