/*
 * Reads one setting, letting a user default that is more than whitespace override the bundle's
 * value.
 */
#include "core/QVAppHosts.h"

#include "foundation/QVBundle.h"
#include "foundation/QVUserDefaults.h"

QString QVAppSetting(const QString& key)
{
    QString value = QVUserDefaults::standard().stringForKey(key);
    if (value.trimmed().isEmpty())
        value = QVBundle::mainBundle().objectForInfoDictionaryKey(key).toString();
    return value.trimmed();
}
