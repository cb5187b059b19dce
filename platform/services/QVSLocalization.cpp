#include "services/QVSLocalization.h"

#include "foundation/QVLog.h"
#include "foundation/QVPaths.h"
#include "foundation/QVUserDefaults.h"

#include <QLocale>

namespace {

const QString kAppNamePlaceholder = QStringLiteral("<AppName>");
const QString kTablesFolder = QStringLiteral("Localization");

QStringList candidatesFor(const QString& code)
{
    QStringList result{code};
    QString underscored = code;
    underscored.replace(QLatin1Char('-'), QLatin1Char('_'));
    if (!result.contains(underscored))
        result.append(underscored);
    const QString language = underscored.section(QLatin1Char('_'), 0, 0);
    if (!result.contains(language))
        result.append(language);
    return result;
}

} // namespace

QVSLocalization::QVSLocalization(const QVBundle& bundle, const QStringList& preferredLanguages)
    : m_appName(bundle.bundleName())
    , m_language(QStringLiteral("en"))
{
    for (const QString& preferred : preferredLanguages) {
        for (const QString& code : candidatesFor(preferred)) {
            // The code becomes a file name: it must stay one folder entry.
            if (!QVPaths::isUsableFolderName(code))
                continue;
            const QString path = bundle.pathForResource(code, QStringLiteral("plist"), kTablesFolder);
            if (path.isEmpty())
                continue;
            const auto table = bundle.dictionaryFromPlistNamed(kTablesFolder + QLatin1Char('/') + code);
            if (!table) {
                QVLogWarning("string table %s unreadable; skipped", qPrintable(path));
                continue;
            }
            for (auto it = table->cbegin(); it != table->cend(); ++it) {
                // A damaged entry would blank its text on screen; the English key shows instead.
                if (it.value().metaType().id() != QMetaType::QString || it.value().toString().isEmpty()) {
                    QVLogWarning("string table %s: entry \"%s\" is not a text; ignored", qPrintable(path),
                                 qPrintable(it.key()));
                    continue;
                }
                m_table.insert(it.key(), it.value().toString());
            }
            m_language = code;
            QVLogDebug("localization: interface texts of \"%s\" (%lld entries)", qPrintable(code),
                       qlonglong(m_table.size()));
            return;
        }
    }
}

QString QVSLocalization::localizedString(const QString& key, const QString& comment) const
{
    Q_UNUSED(comment);
    QString text = m_table.value(key, key);
    if (!m_appName.isEmpty())
        text.replace(kAppNamePlaceholder, m_appName);
    return text;
}

QStringList QVSLocalization::preferredLanguages()
{
    QStringList result;
    const QStringList appleLanguages = QVUserDefaults::standard().stringArrayForKey(QStringLiteral("AppleLanguages"));
    if (!appleLanguages.isEmpty() && !appleLanguages.first().isEmpty())
        result.append(appleLanguages.first());
    // The system's own preference order (LANGUAGE, then LC_ALL/LC_MESSAGES/LANG).
    for (const QString& language : QLocale::system().uiLanguages())
        if (!result.contains(language))
            result.append(language);
    return result;
}

const QVSLocalization& QVSLocalization::shared()
{
    static const auto* localization = new QVSLocalization(QVBundle::mainBundle(), preferredLanguages());
    return *localization;
}

QString QVSLocalization::localizedStringForKey(const QString& key, const QString& comment)
{
    return shared().localizedString(key, comment);
}
