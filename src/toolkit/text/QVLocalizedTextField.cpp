#include "toolkit/text/QVLocalizedTextField.h"

#include "services/QVSLocalization.h"

void QVLocalizedTextField::setStringValue(const QString& key)
{
    m_key = key;
    setTitle(QVSLocalization::localizedStringForKey(key));
}

void QVLocalizedTextField::setKerning(double kerning)
{
    m_kerning = kerning;
    updateAttributes();
}

void QVLocalizedTextField::updateAttributes()
{
    setSpacing(m_kerning);
    if (!m_key.isEmpty())
        setTitle(QVSLocalization::localizedStringForKey(m_key));
    // The font again from its name, as the factory now answers it.
    setFontName(fontName());
    setFontSize(fontSize());
}
