/*
 * Builds export file names from naming entries and supplies the naming editor's lists.
 * formatFilename() resolves prefix, base and suffix through applyNamingParams(), joins them, then
 * capitalizes and cleans the whole. uniqueFilename() is a separate step whose set of taken names
 * belongs to the caller. The tags in popupParamsFromOption() are the numbers the two apply methods
 * switch on, so they have to change together.
 */
#include "export/batch/QVBatchNamingUIDatasource.h"

#include "services/QVSLocalization.h"

#include <QRegularExpression>

#include <limits>

namespace {

QString localizedUpper(const QString& text) { return QVSLocalization::localizedStringForKey(text).toUpper(); }

// The whole number a counter value starts with ("12", " 7px"); 0 for no
// number. A negative start counts as 0, so no name shows a wrapped number.
quint64 counterStart(const QString& value)
{
    // Group 1 is the sign and group 2 the digits. Text after the digits is ignored, but text
    // before them means no match: "+5px" gives 5, "px5" gives 0.
    static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?)(\\d+)"));
    const auto match = leading.match(value);
    if (!match.hasMatch() || match.captured(1) == QLatin1String("-"))
        return 0;
    bool ok = false;
    const quint64 n = match.captured(2).toULongLong(&ok);
    // Digits that don't fit in 64 bits fail to convert and are clamped to the largest value.
    return ok ? n : std::numeric_limits<quint64>::max();
}

} // namespace

QVBatchNamingUIDatasource& QVBatchNamingUIDatasource::shared()
{
    static auto* const instance = new QVBatchNamingUIDatasource();
    return *instance;
}

QVBatchNamingUIDatasource::QVBatchNamingUIDatasource(Now now) : m_now(std::move(now))
{
    // These tags are the segment numbers that popupParamsFromOption() takes.
    m_segments = {QVBatchTitleParams::paramsWithTag(0, QStringLiteral("Prefix")),
                  QVBatchTitleParams::paramsWithTag(1, QStringLiteral("Base")),
                  QVBatchTitleParams::paramsWithTag(2, QStringLiteral("Suffix")),
                  QVBatchTitleParams::paramsWithTag(3, QStringLiteral("Letters"))};
    // Each pair is the title shown and the QDateTime pattern, where MM is the month and mm would
    // be minutes. The first entry doubles as the default timestamp format and as the fallback of
    // indexOfDateFormat().
    m_dateFormats = {
        QVDateFormatPresenter::dateFormatPresenterWithTitle(QStringLiteral("DDMMYYYY"), QStringLiteral("ddMMyyyy")),
        QVDateFormatPresenter::dateFormatPresenterWithTitle(QStringLiteral("MMDDYYYY"), QStringLiteral("MMddyyyy")),
        QVDateFormatPresenter::dateFormatPresenterWithTitle(QStringLiteral("DD_MM_YYYY"), QStringLiteral("dd_MM_yyyy")),
        QVDateFormatPresenter::dateFormatPresenterWithTitle(QStringLiteral("MM_DD_YYYY"), QStringLiteral("MM_dd_yyyy")),
    };
}

QString QVBatchNamingUIDatasource::applyNamingParams(const QVBatchName* name, const QString& filename,
                                                     quint64 number) const
{
    if (!name)
        return QString();
    switch (name->type()) {
    case 1:
        return filename;
    case 2:
        return name->value().value_or(QString());
    case 3: {
        if (!name->value())
            return QStringLiteral("0");
        const quint64 start = counterStart(*name->value());
        // Compares by subtraction because start + number could itself wrap. Start "12" with number
        // 3 gives 15; a sum past the limit stays at the limit.
        const quint64 sum = start > std::numeric_limits<quint64>::max() - number
                                ? std::numeric_limits<quint64>::max()
                                : start + number;
        return QString::number(sum);
    }
    case 4:
        return m_now().toString(name->value().value_or(QString()));
    // Type 0 and unknown types contribute nothing, so formatFilename() also leaves out the
    // separator.
    default:
        return QString();
    }
}

QString QVBatchNamingUIDatasource::applyCapitalizationParams(const QVBatchName* name, const QString& filename) const
{
    // Without an entry the name passes through unchanged, whereas applyNamingParams() returns an
    // empty part.
    if (!name)
        return filename;
    switch (name->type()) {
    case 1:
        return filename.toUpper();
    case 2:
        return filename.toLower();
    default:
        return filename;
    }
}

QString QVBatchNamingUIDatasource::formatFilename(const QString& filename, const QVBatchSettingsNaming* naming,
                                                  quint64 number) const
{
    if (!naming)
        return QString();
    QString name;
    const QString prefix = applyNamingParams(naming->prefix().get(), filename, number);
    // With prefix text "A", the file name "img" as base and a counter suffix starting at "5",
    // number 2 gives "A_img_7"; without the prefix it is "img_7".
    if (!prefix.isEmpty())
        name = prefix + QLatin1Char('_');
    name += applyNamingParams(naming->base().get(), filename, number);
    const QString suffix = applyNamingParams(naming->suffix().get(), filename, number);
    if (!suffix.isEmpty())
        name += QLatin1Char('_') + suffix;
    // Runs on the joined name, so custom text is changed as well: upper case makes "A_img_7" into
    // "A_IMG_7".
    name = applyCapitalizationParams(naming->capitalization().get(), name);
    // Done last so that it covers the parts from every source, custom text and date patterns
    // included. The result can be empty, for instance when the base is a lone "/".
    name.remove(QLatin1Char('/'));
    name.remove(QChar(0));
    return name;
}

QString QVBatchNamingUIDatasource::uniqueFilename(const QString& name, QSet<QString>& taken)
{
    // Generated names are recorded too, so they can't be handed out again: "img", "img", "img_1"
    // become "img", "img_1", "img_1_1".
    QString candidate = name;
    for (quint64 n = 1; taken.contains(candidate); ++n)
        candidate = name + QLatin1Char('_') + QString::number(n);
    taken.insert(candidate);
    return candidate;
}

QStringList QVBatchNamingUIDatasource::segmentTitles() const
{
    QStringList titles;
    for (const auto& segment : m_segments)
        titles << localizedUpper(segment.title);
    return titles;
}

QList<QVBatchTitleParams> QVBatchNamingUIDatasource::popupParamsFromOption(qint64 segment) const
{
    using P = QVBatchTitleParams;
    switch (segment) {
    case 0:
    case 2:
        return {P::paramsWithTag(0, QStringLiteral("None")), P::paramsWithTag(1, QStringLiteral("File Name")),
                P::paramsWithTag(2, QStringLiteral("Custom Text")), P::paramsWithTag(3, QStringLiteral("Counter")),
                P::paramsWithTag(4, QStringLiteral("Timestamp"))};
    // The base has no "None", so its positions are one below the tags: Counter has tag 3 but
    // position 2. Positions and types therefore need the two conversion methods below.
    case 1:
        return {P::paramsWithTag(1, QStringLiteral("File Name")), P::paramsWithTag(2, QStringLiteral("Custom Text")),
                P::paramsWithTag(3, QStringLiteral("Counter")), P::paramsWithTag(4, QStringLiteral("Timestamp"))};
    case 3:
        return {P::paramsWithTag(0, QStringLiteral("Leave As It Is")), P::paramsWithTag(1, QStringLiteral("Upper Case")),
                P::paramsWithTag(2, QStringLiteral("Lower Case"))};
    default:
        return {};
    }
}

QStringList QVBatchNamingUIDatasource::popupTitlesWithNameOption(qint64 segment) const
{
    QStringList titles;
    for (const auto& option : popupParamsFromOption(segment))
        titles << localizedUpper(option.title);
    return titles;
}

qint64 QVBatchNamingUIDatasource::selectedIndexForBatchNameType(quint64 type, qint64 segment) const
{
    const auto options = popupParamsFromOption(segment);
    for (qsizetype i = 0; i < options.size(); ++i)
        if (quint64(options[i].tag) == type)
            return i;
    return 0;
}

quint64 QVBatchNamingUIDatasource::batchNameTypeForSelectedIndex(qint64 index, qint64 segment) const
{
    const auto options = popupParamsFromOption(segment);
    // Position 0 gives type 1 for the base but type 0 for the other segments.
    return index >= 0 && index < options.size() ? quint64(options[index].tag) : 0;
}

QStringList QVBatchNamingUIDatasource::dateTitles() const
{
    QStringList titles;
    for (const auto& f : m_dateFormats)
        titles << f.title;
    return titles;
}

QStringList QVBatchNamingUIDatasource::dateFormats() const
{
    // Same order as dateTitles(), so one position serves both lists.
    QStringList formats;
    for (const auto& f : m_dateFormats)
        formats << f.format;
    return formats;
}

std::optional<QString> QVBatchNamingUIDatasource::dateFormatFromTitle(const QString& title) const
{
    for (const auto& f : m_dateFormats)
        if (f.title == title)
            return f.format;
    return std::nullopt;
}

qint64 QVBatchNamingUIDatasource::indexOfDateFormat(const QString& format) const
{
    // The comparison is exact, including case; an unknown format selects the first entry.
    const qint64 index = dateFormats().indexOf(format);
    return index < 0 ? 0 : index;
}

std::optional<QString> QVBatchNamingUIDatasource::defaultValueForBatchNameType(quint64 type) const
{
    switch (type) {
    case 1:
    case 2:
        // A present value, unlike the nullopt below: stored in a QVBatchName, it makes serialize()
        // write the "value" key.
        return QString(QLatin1String(""));
    case 3:
        return QStringLiteral("0");
    case 4:
        return m_dateFormats.first().format;
    default:
        return std::nullopt;
    }
}
