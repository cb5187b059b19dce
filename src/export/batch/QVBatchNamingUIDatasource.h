#pragma once

#include "export/batch/QVBatchName.h"
#include "export/batch/QVBatchSettingsNaming.h"
#include "export/batch/QVBatchTitleParams.h"
#include "export/batch/QVDateFormatPresenter.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>

// The file-naming rule of batch presets and the choice lists of the naming
// editor. Segments: 0 prefix, 1 base, 2 suffix, 3 capitalization ("Letters").
// Main thread; the shared instance reads the system clock, tests hand in
// their own.
class QVBatchNamingUIDatasource {
public:
    using Now = std::function<QDateTime()>;

    static QVBatchNamingUIDatasource& shared();
    explicit QVBatchNamingUIDatasource(Now now = [] { return QDateTime::currentDateTime(); });

    // Prefix "_" base "_" suffix, the separators only beside a non-empty
    // prefix or suffix, then capitalized. Path separators and NUL are
    // dropped, so the result is usable as one file name (before its
    // extension).
    QString formatFilename(const QString& filename, const QVBatchSettingsNaming* naming, quint64 number) const;
    QString formatFilename(const QString& filename, const QVBatchSettingsNaming* naming) const
    {
        return formatFilename(filename, naming, 0);
    }
    QString applyNamingParams(const QVBatchName* name, const QString& filename, quint64 number) const;
    QString applyCapitalizationParams(const QVBatchName* name, const QString& filename) const;

    // Within one export: the name itself the first time, then "name_1",
    // "name_2", ... for repeats, so no photo overwrites another's file.
    static QString uniqueFilename(const QString& name, QSet<QString>& taken);

    const QList<QVBatchTitleParams>& segmentTitleParams() const { return m_segments; }
    const QList<QVDateFormatPresenter>& dateFormatsDatasource() const { return m_dateFormats; }

    // Localized and upper-cased.
    QStringList segmentTitles() const;
    QList<QVBatchTitleParams> popupParamsFromOption(qint64 segment) const;
    QStringList popupTitlesWithNameOption(qint64 segment) const;
    // 0 when the segment offers no such option.
    qint64 selectedIndexForBatchNameType(quint64 type, qint64 segment) const;
    // The index must lie inside the segment's list; 0 otherwise.
    quint64 batchNameTypeForSelectedIndex(qint64 index, qint64 segment) const;

    QStringList dateTitles() const;
    QStringList dateFormats() const;
    std::optional<QString> dateFormatFromTitle(const QString& title) const;
    qint64 indexOfDateFormat(const QString& format) const;
    std::optional<QString> defaultValueForBatchNameType(quint64 type) const;

private:
    Now m_now;
    QList<QVBatchTitleParams> m_segments;
    QList<QVDateFormatPresenter> m_dateFormats;
};
