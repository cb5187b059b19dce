/*
 * Reshapes the lists of the shared export settings manager for the preset editors and keeps no
 * data of its own. Titles and values of compressions and depths come as separate lists, which
 * callers pair by index, so both must keep the same order.
 */
#include "export/batch/settings/QVBatchFormatCatalogue.h"

#include "export/QVExportSettingsDatasourceManager.h"

namespace QVBatchFormatCatalogue {

namespace {

const QVExportSettingsDatasourceManager& lists() { return QVExportSettingsDatasourceManager::shared(); }

} // namespace

QList<SaveType> saveTypes()
{
    QList<SaveType> types;
    for (const QVSaveTypeSetting& t : lists().saveTypes())
        types.append({t.identifier, t.title});
    return types;
}

QStringList saveTypeTitles() { return lists().saveTypeTitles(); }

std::optional<QString> saveTypeIdentifierForTitle(const QString& title)
{
    const QString identifier = lists().saveTypeIdentifierForTitle(title);
    // The manager's empty text means no match; turning it into nullopt keeps callers from storing
    // an empty type.
    return identifier.isEmpty() ? std::nullopt : std::optional<QString>(identifier);
}

qint64 indexOfSaveTypeWithIdentifier(const QString& identifier)
{
    // Type identifiers compare without regard to case, as the quality rule does.
    const auto& types = lists().saveTypes();
    for (qsizetype i = 0; i < types.size(); ++i)
        if (types[i].identifier.compare(identifier, Qt::CaseInsensitive) == 0)
            return i;
    // This is also the first type's index, so a caller cannot tell a miss from a match on the
    // first item.
    return 0;
}

QList<QVBatchTitleParams> colorSpaces()
{
    QList<QVBatchTitleParams> spaces;
    for (const QVColorSpaceSetting& c : lists().colorSpaceSettings())
        spaces << QVBatchTitleParams::paramsWithTag(c.identifier, c.title);
    return spaces;
}

QStringList colorSpaceTitles() { return lists().colorSpaceTitles(); }
qint64 indexForColorSpace(qint64 colorSpace) { return lists().indexForColorSpace(colorSpace); }
// The index narrows to int here, so callers check its range first, as
// QVBatchFormatPresenter::colorProfileSelectionChanged does.
qint64 colorSpaceAtIndex(qint64 index) { return lists().colorSpaceAtIndex(int(index)); }
QStringList compressionTypesTitles() { return lists().compressionTypesTitles(); }
QList<qint64> compressionTypesValues() { return lists().compressionTypesValues(); }
QStringList depthsTitles() { return lists().depthsTitles(); }
QList<qint64> depthValues() { return lists().depthValues(); }
QList<QVBatchTitleParams> resizeTypes() { return lists().resizeTypes(); }
QStringList resizeTypesTitles() { return lists().resizeTypesTitles(); }

} // namespace QVBatchFormatCatalogue
