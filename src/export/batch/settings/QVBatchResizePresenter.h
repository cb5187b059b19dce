#pragma once

#include "export/batch/QVBatchSettingsResizing.h"
#include "export/batch/settings/QVBatchSectionPresenter.h"

#include <QString>

// The "RESIZE" section: the resize type, "Don't Enlarge", and the pixel
// editor of the type (one field for the edges, two for dimensions). The
// fields show whole numbers.
class QVBatchResizePresenter : public QVBatchSectionPresenter<QVBatchSettingsResizing> {
public:
    // The type's position in the pop-up; -1 for a type it does not list.
    qint64 resizeIndex() const;
    bool dontEnlargeChecked() const;
    // 1 or 2: one field, 3: width and height, 0: no editor.
    quint64 visibleEditor() const;
    QString field1Text() const;
    QString field2Text() const;

    void resizePopupButtonSwitched(qint64 index);
    void dontEnlargeCheckboxClicked(bool checked);
    // The editor's fields as typed; the value stored is what they read as.
    void fieldsDidChange(const QString& field1, const QString& field2);

    // A field's number as decimal text, or "" when it holds none.
    static QString pickupValueFromField(const QString& text);
    static QString valueFromFields(quint64 type, const QString& field1, const QString& field2);

private:
    void batchOptionDidChangeValue(const QString& value);
};
