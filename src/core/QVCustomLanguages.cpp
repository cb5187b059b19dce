/*
 * Separates the language of this run from the list stored for the next one. The constructor copies
 * the stored head into m_session, and the active checks look only there. Activating or
 * deactivating edits just the defaults, so those checks give the same answers until a restart.
 */
#include "core/QVCustomLanguages.h"

#include "foundation/QVUserDefaults.h"
#include "ui/text/QVLocalizationFontFactory.h"

#include <QLocale>

QList<QVCustomLanguageItem> QVCustomLanguagesDataSource::languageItems()
{
    // The code must equal the font factory's kCustomLanguageCode, or the language would be active
    // without its substitute font.
    return {QVCustomLanguageItem(QStringLiteral("Klingon"), 1, QStringLiteral("klingon"))};
}

QVCustomLanguages::QVCustomLanguages(QVUserDefaults& defaults, std::function<QStringList()> systemLanguages)
    : m_defaults(defaults)
    , m_systemLanguages(std::move(systemLanguages))
{
    // Only the application's own list counts here. With none stored the session has no code and
    // languageIsActive is false for every code.
    const QStringList stored = m_defaults.stringArrayForKey(kAppleLanguagesKey);
    if (!stored.isEmpty())
        m_session = stored.first();
}

QVCustomLanguages& QVCustomLanguages::shared()
{
    // Built once on first use and never deleted, so references to it stay valid until the process
    // ends.
    static QVCustomLanguages* const instance = [] {
        auto* languages = new QVCustomLanguages(QVUserDefaults::standard());
        // The fonts follow the session language for the whole run.
        QVLocalizationFontFactory::setSessionLanguage(languages->langCodeOfCurrentSession());
        return languages;
    }();
    return *instance;
}

bool QVCustomLanguages::languageIsActive(const QString& code) const { return m_session && *m_session == code; }

bool QVCustomLanguages::customLanguageIsActive(const QVCustomLanguageItem& item) const
{
    return languageIsActive(item.langCode());
}

bool QVCustomLanguages::anyCustomLanguageIsActive() const
{
    for (const QVCustomLanguageItem& item : QVCustomLanguagesDataSource::languageItems())
        if (customLanguageIsActive(item))
            return true;
    return false;
}

void QVCustomLanguages::activateCustomLanguage(const QVCustomLanguageItem& item) { setAppleLanguages(item.langCode()); }

QStringList QVCustomLanguages::currentLanguages() const
{
    // The test is for the key, not for content: a stored empty list is returned as it is and does
    // not fall back to the system's languages.
    if (m_defaults.hasKey(kAppleLanguagesKey))
        return m_defaults.stringArrayForKey(kAppleLanguagesKey);
    return m_systemLanguages ? m_systemLanguages() : QLocale::system().uiLanguages();
}

void QVCustomLanguages::storeLanguages(const QStringList& languages)
{
    m_defaults.removeObjectForKey(kAppleLanguagesKey);
    m_defaults.setObject(languages, kAppleLanguagesKey);
    m_defaults.sync();
}

void QVCustomLanguages::setAppleLanguages(const QString& code)
{
    QStringList languages = currentLanguages();
    // Duplicates are kept, so each activation is undone by one deactivation: ["en"] becomes
    // ["klingon", "en"] and then ["en"] again.
    languages.prepend(code);
    storeLanguages(languages);
}

void QVCustomLanguages::deactivateCustomLanguage()
{
    // The head is dropped without checking which language it is, so a custom code should be there
    // before this is called.
    QStringList languages = currentLanguages();
    if (!languages.isEmpty())
        languages.removeFirst();
    storeLanguages(languages);
}
