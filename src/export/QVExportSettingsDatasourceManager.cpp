/*
 * Builds the choice lists in the constructor and then only reads them, translating between a list
 * position, an identifier and a title. The title lists keep the order of their entries, so a
 * position in a list shown to the user is also a position in the matching settings list. Failed
 * lookups return a fallback and report no error: position 0, colour space 1 or an empty string.
 */
#include "export/QVExportSettingsDatasourceManager.h"

#include "core/QVStringHelpers.h"
#include "export/saving/QVExportManagerHelper.h"
#include "export/saving/QVImageWriter.h"

QVExportSettingsDatasourceManager::QVExportSettingsDatasourceManager()
{
    // The order of the writable types becomes the order of the titles, and the first one is what
    // indexOfSaveTypeWithIdentifier() falls back to.
    for (const QString& type : QVImageWriter::writableTypes())
        m_saveTypes.append(QVSaveTypeSetting::saveTypeWithIdentifier(type, QVExportManagerHelper::displayNameForType(type)));
    m_colorSpaces = {QVColorSpaceSetting::colorSpaceSettingWithIdentifier(1, QStringLiteral("sRGB")),
                     QVColorSpaceSetting::colorSpaceSettingWithIdentifier(2, QStringLiteral("Adobe RGB")),
                     QVColorSpaceSetting::colorSpaceSettingWithIdentifier(3, QStringLiteral("ProPhoto RGB"))};
    m_resizeTypes = {QVBatchTitleParams::paramsWithTag(0, QStringLiteral("Original")),
                     QVBatchTitleParams::paramsWithTag(1, QStringLiteral("Long Edge")),
                     QVBatchTitleParams::paramsWithTag(2, QStringLiteral("Short Edge")),
                     QVBatchTitleParams::paramsWithTag(3, QStringLiteral("Dimensions"))};
}

QVExportSettingsDatasourceManager& QVExportSettingsDatasourceManager::shared()
{
    // Allocated once, even when threads race here, and never deleted, so the reference stays valid
    // while other statics are destroyed at exit.
    static auto* manager = new QVExportSettingsDatasourceManager;
    return *manager;
}

QStringList QVExportSettingsDatasourceManager::saveTypeTitles() const
{
    QStringList titles;
    for (const QVSaveTypeSetting& type : m_saveTypes)
        titles << type.title;
    return titles;
}

QString QVExportSettingsDatasourceManager::saveTypeIdentifierForTitle(const QString& title) const
{
    // The first match wins, so of two types with the same title only the earlier can be reached.
    for (const QVSaveTypeSetting& type : m_saveTypes)
        if (type.title.compare(title, Qt::CaseInsensitive) == 0)
            return type.identifier;
    return QString();
}

int QVExportSettingsDatasourceManager::indexOfSaveTypeWithIdentifier(const QString& identifier) const
{
    for (int i = 0; i < m_saveTypes.size(); ++i)
        if (m_saveTypes[i].identifier == identifier)
            return i;
    // Also the answer for a genuine first entry, so a caller can't tell the two cases apart.
    return 0;
}

QStringList QVExportSettingsDatasourceManager::colorSpaceTitles() const
{
    QStringList titles;
    for (const QVColorSpaceSetting& space : m_colorSpaces)
        titles << space.title;
    return titles;
}

int QVExportSettingsDatasourceManager::indexForColorSpace(qint64 identifier) const
{
    for (int i = 0; i < m_colorSpaces.size(); ++i)
        if (m_colorSpaces[i].identifier == identifier)
            return i;
    return 0;
}

qint64 QVExportSettingsDatasourceManager::colorSpaceAtIndex(int index) const
{
    // Index 2 gives identifier 3, while -1 or 3 gives 1.
    return index >= 0 && index < m_colorSpaces.size() ? m_colorSpaces[index].identifier : 1;
}

QStringList QVExportSettingsDatasourceManager::resizeTypesTitles() const
{
    QStringList titles;
    // Translation comes before upper-casing, because the title as stored is the lookup key.
    for (const QVBatchTitleParams& type : m_resizeTypes)
        titles << QVLocalized(type.title).toUpper();
    return titles;
}

QStringList QVExportSettingsDatasourceManager::compressionTypesTitles() const
{
    // Same order as compressionTypesValues(): position 1 is LZW there too, with value 5.
    return {QVLocalized(QStringLiteral("None")).toUpper(), QStringLiteral("LZW"), QStringLiteral("PackBits")};
}
