/*
 * Runs the preset list window: the rows of two tables, the selection, editing, saving, deletion
 * and the preset handed to the export. The rows are lists fetched from m_store, and m_selection is
 * a table and row within them, so code that changes the rows must also correct the selection.
 * Edits in m_settings return through its delegate and become the store's interim preset. Saving
 * takes two steps, saveClicked and namingDidEnd, with m_mode at 1 in between. viewDidLoad must
 * come before viewWillAppear, which needs the rows.
 */
#include "export/batch/settings/QVBatchPresetSelectorPresenter.h"

#include "export/batch/settings/QVBatchFormatCatalogue.h"

QVBatchPresetSelectorPresenter::QVBatchPresetSelectorPresenter(QVBatchPresetManager& store, Environment environment,
                                                               const QVBatchNamingUIDatasource& names)
    : m_store(store), m_environment(std::move(environment)), m_settings(names)
{
    // The callbacks capture this, so the presenter must stay at its address as long as m_settings
    // can call them.
    m_settings.setDelegate({
        [this] { setEditingMode(false); },
        [this] { setEditingMode(true); },
        [this](const std::shared_ptr<QVBatchPreset>& amended) {
            // The amended preset takes over as the interim one, so the stored selection is
            // cleared.
            m_store.setSelectedPresetUUID(std::nullopt);
            if (auto failed = m_store.setInterimPreset(amended); failed && m_environment.showError)
                m_environment.showError(*failed);
        },
    });
}

void QVBatchPresetSelectorPresenter::changed()
{
    if (m_changed)
        m_changed();
}

const QList<std::shared_ptr<QVBatchPreset>>& QVBatchPresetSelectorPresenter::rows(qint64 table) const
{
    // Any number but kDefaultTable gives the user rows, which is why selectRow tests the table
    // before calling this.
    return table == kDefaultTable ? m_defaultRows : m_userRows;
}

void QVBatchPresetSelectorPresenter::updateDataSource()
{
    m_defaultRows = m_store.presetsWithType(kDefaultTable);
    m_userRows = m_store.presetsWithType(kUserTable);
}

void QVBatchPresetSelectorPresenter::viewDidLoad()
{
    updateDataSource();
    m_editingMode = false;
    changed();
}

void QVBatchPresetSelectorPresenter::setEditingMode(bool editing)
{
    if (editing == m_editingMode)
        return;
    m_editingMode = editing;
    // A preset being edited differs from its row, so no row stays selected.
    if (editing)
        m_selection = {};
    changed();
}

void QVBatchPresetSelectorPresenter::selectRow(qint64 table, qint64 row)
{
    if ((table != kDefaultTable && table != kUserTable) || row < 0 || row >= rows(table).size())
        return;
    // The preset comes from the list's data, whatever a cell shows.
    const auto preset = rows(table)[row];
    m_settings.setPreset(preset);
    m_store.setSelectedPresetUUID(preset->uuid());
    // Set after setPreset, because the settings' delegate can clear the selection through
    // setEditingMode(true).
    m_selection = {table, row};
    changed();
}

bool QVBatchPresetSelectorPresenter::selectionShouldChange(qint64 table, bool userClickedRow) const
{
    // Outside editing, a change without a click passes only in the table that does not hold the
    // selection. With a user row selected, the default table may change and the user table may
    // not; with nothing selected (table 0), both refuse.
    if (userClickedRow || m_editingMode)
        return true;
    return m_selection.table != 0 && m_selection.table != table;
}

// Changes the preset in place with the save panel's folder and the current image's type, quality
// and TIFF values. The preset must hold a saving and a format record, as both are dereferenced.
void QVBatchPresetSelectorPresenter::prefillInterimPreset(QVBatchPreset& interim) const
{
    // The folder and its bookmark change together.
    const auto folder = m_environment.savePanelDirectory ? m_environment.savePanelDirectory() : std::nullopt;
    // With no folder from the environment, a path the preset held before is cleared.
    interim.saving()->setPath(folder);
    interim.saving()->setOutputFolderURLBookmark(folder ? QVBatchSettingsSaving::bookmarkForFolder(*folder)
                                                        : std::nullopt);
    if (!m_properties)
        return;
    auto& format = *interim.format();
    const QVariant type = m_properties->value(kQVExportImageType);
    // Setting the type again still applies the quality rule.
    format.setExportType(type.typeId() == QMetaType::QString ? type.toString() : format.exportType());
    const QVariant quality = m_properties->value(QVImageProperty::LossyCompressionQuality);
    bool ok = false;
    // ok stays false for a missing or non-numeric quality, and the present one is then kept. Going
    // through float leaves a trace: 0.8 is stored as about 0.800000012, which the slider still
    // rounds to 80.
    const float q = quality.isValid() ? quality.toFloat(&ok) : 0.f;
    format.setQuality(ok ? double(q) : format.quality());
    const auto& tiff = format.tiffImageProperties();
    if (!tiff)
        return;
    namespace Catalogue = QVBatchFormatCatalogue;
    const QVariant depth = m_properties->value(QVImageProperty::Depth);
    // toLongLong turns a missing value into 0, so validity is tested as well. A depth outside the
    // list gives -1 and leaves the preset's choice as it was.
    if (const qint64 i = Catalogue::depthValues().indexOf(depth.toLongLong()); depth.isValid() && i >= 0)
        tiff->setDepth(QVBatchTitledValue{Catalogue::depthsTitles()[i], Catalogue::depthValues()[i]});
    // A missing TIFF dictionary becomes an empty map and then an invalid value, which the test
    // below skips.
    const QVariant compression =
        m_properties->value(QVImageProperty::TIFF).toMap().value(QVImageProperty::TIFFCompression);
    if (const qint64 i = Catalogue::compressionTypesValues().indexOf(compression.toLongLong());
        compression.isValid() && i >= 0)
        tiff->setCompressionType(
            QVBatchTitledValue{Catalogue::compressionTypesTitles()[i], Catalogue::compressionTypesValues()[i]});
}

void QVBatchPresetSelectorPresenter::viewWillAppear()
{
    // A stored selection takes precedence over the interim preset, and the first default preset
    // comes last.
    const auto found = m_store.selectionForPresetWithUUID(m_store.selectedPresetUUID());
    // The index comes from the store but the rows date from the last updateDataSource, so it is
    // checked against them.
    if (found.found() && (found.type == kDefaultTable || found.type == kUserTable)
        && found.index < rows(found.type).size()) {
        selectRow(found.type, found.index);
        return;
    }
    if (const auto& interim = m_store.interimPreset()) {
        // In memory only; the interim file changes with the user's first edit.
        prefillInterimPreset(*interim);
        m_settings.setPreset(interim);
        setEditingMode(true);
        // Needed as well, because setEditingMode reports nothing when editing was already on.
        changed();
        return;
    }
    if (!m_defaultRows.isEmpty())
        selectRow(kDefaultTable, 0);
    changed();
}

void QVBatchPresetSelectorPresenter::saveClicked()
{
    const auto amended = m_settings.amendedPreset();
    // While a name is being entered, another save would append a second provisional row.
    if (!amended || m_mode == 1)
        return;
    m_mode = 1;
    m_naming = amended;
    // The row exists in this list only, so that there is a cell to name; the store receives the
    // preset in namingDidEnd.
    m_userRows.append(amended);
    selectRow(kUserTable, m_userRows.size() - 1);
    if (m_beginNaming)
        m_beginNaming(m_userRows.size() - 1);
}

void QVBatchPresetSelectorPresenter::namingDidEnd(const QString& text)
{
    if (m_mode != 1 || !m_naming)
        return;
    // Taking the pointer out first makes a second end-of-naming report stop at the test above,
    // even if it arrives during the calls below.
    const auto preset = std::exchange(m_naming, nullptr);
    QString name = text.trimmed();
    // A slash and a null character cannot be part of a Unix file name. Both are removed, not
    // replaced: " a/b " becomes "ab".
    name.remove(QLatin1Char('/'));
    name.remove(QChar(0));
    preset->setName(m_store.uniquePresetName(name, preset->uuid()));
    const auto failed = m_store.savePreset(preset);
    // Fetching the rows again discards the provisional one, whether or not the save succeeded.
    updateDataSource();
    m_mode = 0;
    if (failed) {
        m_selection = {};
        if (m_environment.showError)
            m_environment.showError(*failed);
        // Still unsaved: the save button comes back for another try.
        m_editingMode = true;
        changed();
        return;
    }
    m_selection = {};
    // The fetched list may place the preset elsewhere than last, so its row is looked up by UUID.
    for (qsizetype i = 0; i < m_userRows.size(); ++i)
        if (m_userRows[i]->uuid() == preset->uuid())
            m_selection = {kUserTable, i};
    changed();
}

void QVBatchPresetSelectorPresenter::deleteKeyPressed()
{
    if (m_selection.table != kUserTable || m_selection.row < 0 || m_selection.row >= m_userRows.size())
        return;
    // A shared pointer of its own keeps the preset alive when updateDataSource replaces the rows.
    const auto preset = m_userRows[m_selection.row];
    // Without a confirmDelete callback the deletion goes ahead unasked.
    if (m_environment.confirmDelete && !m_environment.confirmDelete(preset->name()))
        return;
    const auto failed = m_store.removePreset(preset);
    m_store.setSelectedPresetUUID(std::nullopt);
    updateDataSource();
    m_selection = {};
    // The error waits until rows and selection have been brought up to date, so the window is
    // consistent while the message shows.
    if (failed && m_environment.showError)
        m_environment.showError(*failed);
    changed();
}

void QVBatchPresetSelectorPresenter::cellDidDelete(const std::shared_ptr<QVBatchPreset>& preset)
{
    // Default presets are refused, and so is a deletion during naming, which could shift the row
    // being named.
    if (!preset || preset->type() != QVBatchPreset::kTypeUser || m_mode == 1)
        return;
    qsizetype row = -1;
    // Compared by UUID because the cell may hold another object for the same preset.
    for (qsizetype i = 0; i < m_userRows.size(); ++i)
        if (m_userRows[i]->uuid() == preset->uuid())
            row = i;
    if (row < 0)
        return;
    const auto failed = m_store.removePreset(m_userRows[row]);
    m_userRows.removeAt(row);
    // Keeps the selection on the same preset. With row 4 selected, removing row 2 moves it to 3,
    // removing row 4 clears it and removing row 6 changes nothing.
    if (m_selection.table == kUserTable) {
        if (m_selection.row == row)
            m_selection = {};
        else if (m_selection.row > row)
            --m_selection.row;
    }
    if (failed && m_environment.showError)
        m_environment.showError(*failed);
    changed();
}

// Null means that there is no preset to export with.
std::shared_ptr<QVBatchPreset> QVBatchPresetSelectorPresenter::okClicked()
{
    const auto amended = selectedPreset();
    // The export gets its own copy; the window's objects stay the window's.
    return amended ? amended->deepCopy() : nullptr;
}
