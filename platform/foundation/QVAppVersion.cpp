#include "foundation/QVAppVersion.h"

#include "foundation/QVBundle.h"

#include <QStringList>

QVAppVersion::QVAppVersion()
    : QVAppVersion(QVBundle::mainBundle())
{
}

QVAppVersion::QVAppVersion(const QVBundle& bundle)
    : QVAppVersion(bundle.infoDictionary())
{
}

QVAppVersion::QVAppVersion(const QVariantMap& info)
    : m_version(info.value(QStringLiteral("CFBundleShortVersionString")).toString())
    , m_build(info.value(QStringLiteral("CFBundleVersion")).toString())
{
    const QStringList parts = m_version.split(QLatin1Char('.'));
    if (parts.size() == 3) {
        // A part that is not a number counts as 0, as an integer value of text does.
        m_major = parts[0].toLongLong();
        m_middle = parts[1].toLongLong();
        m_minor = parts[2].toLongLong();
    }
}
