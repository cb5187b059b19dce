/*
 * Turns the resize record into what the pop-up, checkbox and number fields show, and turns the
 * user's input back into record values. The type selects the editor, and the editor decides how
 * the single value string is read and written. Changes of type or checkbox refresh the view and
 * then report; typing only reports.
 */
#include "export/batch/settings/QVBatchResizePresenter.h"

#include "export/batch/settings/QVBatchFormatCatalogue.h"

#include <QLocale>

#include <cmath>

namespace {

// Rounds to the nearest whole number, halves away from zero: 99.5 shows as 100.
QString wholeNumber(double n) { return QString::number(qint64(std::llround(n))); }

} // namespace

qint64 QVBatchResizePresenter::resizeIndex() const
{
    if (!m_record)
        return 0;
    // Compared while still unsigned, so a huge type gives -1 instead of wrapping in the cast.
    return m_record->type() < quint64(QVBatchFormatCatalogue::resizeTypes().size()) ? qint64(m_record->type()) : -1;
}

bool QVBatchResizePresenter::dontEnlargeChecked() const { return m_record && !m_record->shouldEnlarge(); }

quint64 QVBatchResizePresenter::visibleEditor() const
{
    // A result other than 0 also means there is a record; the field methods rely on this when they
    // use m_record unchecked.
    return m_record && m_record->type() >= 1 && m_record->type() <= 3 ? m_record->type() : 0;
}

QString QVBatchResizePresenter::field1Text() const
{
    const quint64 editor = visibleEditor();
    if (editor == 1 || editor == 2)
        return m_record->value().value_or(QString());
    if (editor == 3)
        return wholeNumber(QVBatchSettingsResizing::convertSizeFromValue(m_record->value().value_or(QString())).width());
    return QString();
}

QString QVBatchResizePresenter::field2Text() const
{
    if (visibleEditor() != 3)
        return QString();
    return wholeNumber(QVBatchSettingsResizing::convertSizeFromValue(m_record->value().value_or(QString())).height());
}

void QVBatchResizePresenter::resizePopupButtonSwitched(qint64 index)
{
    // Choosing the current type again stops here, so the typed value is kept.
    if (!m_record || index < 0 || index >= QVBatchFormatCatalogue::resizeTypes().size()
        || quint64(index) == m_record->type())
        return;
    m_record->setType(quint64(index));
    // The old value may not fit the new type: "800x600" from type 3 is not one number for type 1.
    m_record->setValue(QString(QLatin1String("")));
    refresh();
    notifyPresetSettingDidChange();
}

void QVBatchResizePresenter::dontEnlargeCheckboxClicked(bool checked)
{
    // The checkbox is the inverse of the stored flag: checking it while shouldEnlarge is true
    // stores false.
    if (!m_record || m_record->shouldEnlarge() == !checked)
        return;
    m_record->setShouldEnlarge(!checked);
    refresh();
    notifyPresetSettingDidChange();
}

QString QVBatchResizePresenter::pickupValueFromField(const QString& text)
{
    bool ok = false;
    const double n = QLocale::c().toDouble(text.trimmed(), &ok);
    // Text that is no number, and infinity or NaN, give an empty string. 17 digits keep the double
    // exact, so " 640 " becomes "640" but "0.1" becomes "0.10000000000000001".
    return ok && std::isfinite(n) ? QString::number(n, 'g', 17) : QString();
}

QString QVBatchResizePresenter::valueFromFields(quint64 type, const QString& field1, const QString& field2)
{
    if (type == 1 || type == 2)
        return pickupValueFromField(field1);
    if (type == 3)
        return pickupValueFromField(field1) + QLatin1Char('x') + pickupValueFromField(field2);
    return QString();
}

void QVBatchResizePresenter::fieldsDidChange(const QString& field1, const QString& field2)
{
    const quint64 editor = visibleEditor();
    if (editor == 0)
        return;
    batchOptionDidChangeValue(valueFromFields(editor, field1, field2));
}

void QVBatchResizePresenter::batchOptionDidChangeValue(const QString& value)
{
    // No null check is needed here because fieldsDidChange, the one caller, stops when there is no
    // editor.
    if (m_record->value() == value)
        return;
    m_record->setValue(value);
    // No refresh: the fields keep what the user is typing.
    notifyPresetSettingDidChange();
}
