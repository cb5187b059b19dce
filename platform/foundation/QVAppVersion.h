#pragma once

#include <QString>
#include <QVariantMap>

class QVBundle;

// The running application's version, read from a bundle's Info.plist when made:
// version = "CFBundleShortVersionString", build = "CFBundleVersion"; major,
// middle and minor are the three parts of the short version when it has
// exactly three parts separated by ".", else 0.
class QVAppVersion {
public:
    QVAppVersion(); // the main bundle
    explicit QVAppVersion(const QVBundle& bundle);
    explicit QVAppVersion(const QVariantMap& infoDictionary);

    qint64 major() const { return m_major; }
    qint64 middle() const { return m_middle; }
    qint64 minor() const { return m_minor; }
    QString version() const { return m_version; }
    QString build() const { return m_build; }

    void setMajor(qint64 v) { m_major = v; }
    void setMiddle(qint64 v) { m_middle = v; }
    void setMinor(qint64 v) { m_minor = v; }
    void setVersion(const QString& v) { m_version = v; }
    void setBuild(const QString& v) { m_build = v; }

private:
    qint64 m_major = 0;
    qint64 m_middle = 0;
    qint64 m_minor = 0;
    QString m_version;
    QString m_build;
};
