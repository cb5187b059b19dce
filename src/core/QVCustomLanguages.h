#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QVUserDefaults;

// One language of the application's own, offered in the Languages menu.
class QVCustomLanguageItem {
public:
    QVCustomLanguageItem(QString title, unsigned type, QString langCode)
        : m_title(std::move(title)), m_type(type), m_langCode(std::move(langCode)) {}
    QString title() const { return m_title; }   // menu title before localization
    unsigned type() const { return m_type; }    // the menu item's tag
    QString langCode() const { return m_langCode; }

private:
    QString m_title;
    unsigned m_type;
    QString m_langCode;
};

class QVCustomLanguagesDataSource {
public:
    static QList<QVCustomLanguageItem> languageItems();
};

// The custom UI language switch. The choice is the head of "AppleLanguages" in
// the application's defaults and takes effect at the next launch; the session
// language is read once, when the shared instance is first used, and never
// changes during the run.
class QVCustomLanguages {
public:
    static inline const QString kAppleLanguagesKey = QStringLiteral("AppleLanguages");

    // systemLanguages: the platform's preferred list, used while the
    // application's defaults hold none; QLocale's UI languages by default.
    QVCustomLanguages(QVUserDefaults& defaults, std::function<QStringList()> systemLanguages = {});

    static QVCustomLanguages& shared();

    std::optional<QString> langCodeOfCurrentSession() const { return m_session; }
    bool languageIsActive(const QString& code) const;
    bool customLanguageIsActive(const QVCustomLanguageItem& item) const;
    bool anyCustomLanguageIsActive() const;
    void activateCustomLanguage(const QVCustomLanguageItem& item);
    // Puts the code at the head of the list (also when it is already in it).
    void setAppleLanguages(const QString& code);
    // Drops the head of the list; an empty list stays empty.
    void deactivateCustomLanguage();

    // The list as the defaults resolve it: the application's own value, else the system's.
    QStringList currentLanguages() const;

private:
    void storeLanguages(const QStringList& languages);

    QVUserDefaults& m_defaults;
    std::function<QStringList()> m_systemLanguages;
    std::optional<QString> m_session;
};
