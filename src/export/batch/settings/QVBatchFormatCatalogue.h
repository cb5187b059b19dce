#pragma once

#include "export/batch/QVBatchTitleParams.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The choice lists of the format and resize editors, read from the export's
// settings catalogue (the types the image writer writes, colour spaces, TIFF
// compressions and depths, resize types) in the forms the editors use.
namespace QVBatchFormatCatalogue {

struct SaveType {
    QString identifier;
    QString title;
};

QList<SaveType> saveTypes();
QStringList saveTypeTitles();
// Ignoring case; none when no type has that title.
std::optional<QString> saveTypeIdentifierForTitle(const QString& title);
// 0 when none matches (ignoring case).
qint64 indexOfSaveTypeWithIdentifier(const QString& identifier);

QList<QVBatchTitleParams> colorSpaces();
QStringList colorSpaceTitles();
qint64 indexForColorSpace(qint64 colorSpace);
qint64 colorSpaceAtIndex(qint64 index);

QStringList compressionTypesTitles();
QList<qint64> compressionTypesValues();
QStringList depthsTitles();
QList<qint64> depthValues();

QList<QVBatchTitleParams> resizeTypes();
QStringList resizeTypesTitles();

} // namespace QVBatchFormatCatalogue
