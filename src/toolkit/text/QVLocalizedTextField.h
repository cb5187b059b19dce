#pragma once

#include "toolkit/text/QVLabel.h"

// A label-style text field whose text is a localization key: it shows the
// text in the current interface language, with its font (through the font
// factory) and kerning, which updateAttributes applies again (after a
// language switch swapped the fonts).
class QVLocalizedTextField : public QVLabel {
    Q_OBJECT
public:
    using QVLabel::QVLabel;

    QString stringValueKey() const { return m_key; }
    // The English text; what shows is its localized form.
    void setStringValue(const QString& key);
    QString stringValue() const { return title(); }
    double kerning() const { return m_kerning; }
    void setKerning(double kerning);
    void updateAttributes();

private:
    QString m_key;
    double m_kerning = 0;
};
