#pragma once

#include "export/batch/QVBatchTitleParams.h"

#include <QList>
#include <QString>
#include <QStringList>

struct QVSaveTypeSetting {
    QString identifier;
    QString title;
    static QVSaveTypeSetting saveTypeWithIdentifier(const QString& identifier, const QString& title)
    {
        return {identifier, title};
    }
};

struct QVColorSpaceSetting {
    qint64 identifier = 0;
    QString title;
    static QVColorSpaceSetting colorSpaceSettingWithIdentifier(qint64 identifier, const QString& title)
    {
        return {identifier, title};
    }
};

// The choice lists of the save-panel accessory and the batch settings
// editors: output types (those the image writer can write), colour spaces,
// resize types, TIFF compressions and depths. Lists are built once. Main
// thread; shared() is safe from any thread.
class QVExportSettingsDatasourceManager {
public:
    QVExportSettingsDatasourceManager();
    static QVExportSettingsDatasourceManager& shared();

    const QList<QVSaveTypeSetting>& saveTypes() const { return m_saveTypes; }
    QStringList saveTypeTitles() const;
    // Ignoring case; empty when none.
    QString saveTypeIdentifierForTitle(const QString& title) const;
    // 0 when not offered.
    int indexOfSaveTypeWithIdentifier(const QString& identifier) const;

    const QList<QVColorSpaceSetting>& colorSpaceSettings() const { return m_colorSpaces; }
    QStringList colorSpaceTitles() const;
    // 0 when unknown.
    int indexForColorSpace(qint64 identifier) const;
    // sRGB for an index outside the list.
    qint64 colorSpaceAtIndex(int index) const;

    const QList<QVBatchTitleParams>& resizeTypes() const { return m_resizeTypes; }
    QStringList resizeTypesTitles() const;

    QStringList compressionTypesTitles() const;
    QList<qint64> compressionTypesValues() const { return {1, 5, 32773}; }
    QStringList depthsTitles() const { return {QStringLiteral("8 Bits"), QStringLiteral("16 Bits")}; }
    QList<qint64> depthValues() const { return {8, 16}; }

private:
    QList<QVSaveTypeSetting> m_saveTypes;
    QList<QVColorSpaceSetting> m_colorSpaces;
    QList<QVBatchTitleParams> m_resizeTypes;
};
