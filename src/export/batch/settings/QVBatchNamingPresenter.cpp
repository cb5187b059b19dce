/*
 * Keeps the naming editor's state: the segment, its pop-up items, the chosen item and the visible
 * value editor. These depend on one another in that order, so reload must run whenever the segment
 * or the record changes, and it ends with updateEditor. Picks and typed values go into the
 * record's entry through entryForSegment, followed by refresh and notification.
 */
#include "export/batch/settings/QVBatchNamingPresenter.h"

#include "services/QVSLocalization.h"

#include <QLocale>

#include <cmath>

// The names are held by reference, so the datasource must outlive the presenter.
QVBatchNamingPresenter::QVBatchNamingPresenter(const QVBatchNamingUIDatasource& names) : m_names(names) {}

// The pointer is borrowed: the naming record owns the entry, so it must not be kept after the
// entry is replaced.
QVBatchName* QVBatchNamingPresenter::batchNameFromOption(qint64 segment, const QVBatchSettingsNaming* naming)
{
    if (!naming)
        return nullptr;
    switch (segment) {
    case 0:
        return naming->prefix().get();
    case 1:
        return naming->base().get();
    case 2:
        return naming->suffix().get();
    case 3:
        return naming->capitalization().get();
    default:
        return nullptr;
    }
}

std::shared_ptr<QVBatchName> QVBatchNamingPresenter::entryForSegment(bool create)
{
    if (!m_record)
        return nullptr;
    using Getter = const std::shared_ptr<QVBatchName>& (QVBatchSettingsNaming::*)() const;
    using Setter = void (QVBatchSettingsNaming::*)(std::shared_ptr<QVBatchName>);
    // The order must match the switch in batchNameFromOption, 0 prefix to 3 capitalization;
    // otherwise the text shown and the text edited would belong to different entries.
    static const std::pair<Getter, Setter> accessors[] = {
        {&QVBatchSettingsNaming::prefix, &QVBatchSettingsNaming::setPrefix},
        {&QVBatchSettingsNaming::base, &QVBatchSettingsNaming::setBase},
        {&QVBatchSettingsNaming::suffix, &QVBatchSettingsNaming::setSuffix},
        {&QVBatchSettingsNaming::capitalization, &QVBatchSettingsNaming::setCapitalization},
    };
    if (m_segment < 0 || m_segment > 3)
        return nullptr;
    const auto& [get, set] = accessors[m_segment];
    std::shared_ptr<QVBatchName> entry = ((*m_record).*get)();
    // A record read without this entry gets one on its first edit.
    if (!entry && create) {
        entry = std::make_shared<QVBatchName>();
        ((*m_record).*set)(entry);
    }
    return entry;
}

void QVBatchNamingPresenter::reload()
{
    m_popupItems.clear();
    for (const auto& option : m_names.popupParamsFromOption(m_segment))
        m_popupItems << QVBatchTitleParams::paramsWithTag(
            option.tag, QVSLocalization::localizedStringForKey(option.title).toUpper());
    // The first item stands in when the entry is missing or its type is not in the list; -1 is
    // left for an empty list.
    m_popupIndex = m_popupItems.isEmpty() ? -1 : 0;
    if (const auto entry = entryForSegment(false))
        for (qsizetype i = 0; i < m_popupItems.size(); ++i)
            if (quint64(m_popupItems[i].tag) == entry->type())
                m_popupIndex = i;
    updateEditor();
}

void QVBatchNamingPresenter::updateEditor()
{
    m_editor = 0;
    // The letters segment has no value editor, so its tags must not be read as editor numbers.
    if (m_segment == 3 || m_popupIndex < 0)
        return;
    const quint64 option = quint64(m_popupItems[m_popupIndex].tag);
    // The option's tag doubles as the editor number: 3 shows the counter, while 1 or 5 leaves 0.
    if (option >= 2 && option <= 4)
        m_editor = option;
}

QString QVBatchNamingPresenter::editorText() const
{
    const auto* entry = batchNameFromOption(m_segment, m_record.get());
    return entry ? entry->value().value_or(QString()) : QString();
}

qint64 QVBatchNamingPresenter::editorDateIndex() const { return m_names.indexOfDateFormat(editorText()); }

QString QVBatchNamingPresenter::exampleText() const
{
    if (!m_record)
        return QString();
    // Passing both texts in one arg call replaces them in a single pass, so a "%1" inside the
    // formatted name stays as it is.
    return QStringLiteral("%1: %2.jpeg")
        .arg(QVSLocalization::localizedStringForKey(QStringLiteral("Example")),
             m_names.formatFilename(QStringLiteral("Filename"), m_record.get()));
}

void QVBatchNamingPresenter::namingSegmentDidChange(qint64 segment)
{
    if (segment < 0 || segment > 3)
        return;
    m_segment = segment;
    // The items are rebuilt before the refresh. Changing the segment leaves the record alone, so
    // nothing is notified.
    reload();
    refresh();
}

void QVBatchNamingPresenter::namingPopupSelectionDidChange(qint64 index)
{
    if (!m_record || index < 0 || index >= m_popupItems.size())
        return;
    m_popupIndex = index;
    const quint64 option = quint64(m_popupItems[index].tag);
    // Not null here: the record was tested above and m_segment stays within 0 to 3.
    const auto entry = entryForSegment(true);
    entry->setType(option);
    // The value is replaced with the type, or a custom text would stay behind as the start of a
    // counter.
    entry->setValue(m_names.defaultValueForBatchNameType(option));
    updateEditor();
    refresh();
    notifyPresetSettingDidChange();
}

void QVBatchNamingPresenter::batchOptionDidChangeValue(const std::optional<QString>& value)
{
    const auto entry = entryForSegment(true);
    if (!entry)
        return;
    entry->setValue(value);
    refresh();
    notifyPresetSettingDidChange();
}

std::optional<QString> QVBatchNamingPresenter::counterValueFromText(const QString& text)
{
    bool ok = false;
    // The C locale reads a point as the decimal sign whatever the user's system setting.
    const double n = QLocale::c().toDouble(text.trimmed(), &ok);
    // Texts such as "inf" and "nan" parse successfully, so finiteness needs its own test.
    if (!ok || !std::isfinite(n))
        return std::nullopt;
    // 17 significant digits are enough to read the same double back: " 7 " becomes "7", and "0.1"
    // becomes "0.10000000000000001".
    return QString::number(n, 'g', 17);
}
