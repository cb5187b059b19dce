#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// A folder of resources with an Info.plist, standing in for an application
// bundle. The main bundle is resources/: $VANTOREL_RESOURCES when set, else
// <exe dir>/../share/vantorel when installed, else <exe dir>/resources, else
// the source tree's resources (a build-tree run).
// A bundle reads its Info.plist once when made and is immutable afterwards, so
// it may be used from any thread.
class QVBundle {
public:
    explicit QVBundle(const QString& path);

    // Made on first use; later changes of VANTOREL_RESOURCES are not seen.
    static const QVBundle& mainBundle();
    // The image engine's resource folder: resources/VEXAResources, identified by
    // "com.vantorel.VEXAResources" in its own Info.plist. Nullptr when missing.
    static const QVBundle* vexaResourcesBundle();
    // Where the main bundle would be found now, following the rules above.
    static QString locateMainBundlePath();

    bool isValid() const { return m_valid; }
    QString bundlePath() const { return m_path; }
    // Resources sit directly in the bundle folder.
    QString resourcePath() const { return m_path; }

    const QVariantMap& infoDictionary() const { return m_info; }
    QVariant objectForInfoDictionaryKey(const QString& key) const { return m_info.value(key); }
    QString bundleIdentifier() const;
    QString bundleName() const;

    // The path of an existing resource "name.type" (type may be empty, or be
    // given with name), optionally in a subfolder; empty when missing or when
    // the name would lead outside the bundle.
    QString pathForResource(const QString& name, const QString& type,
                            const QString& subdirectory = QString()) const;

    // An interface (built in code, see QVInterfaceRegistry) of that name exists.
    bool containsNibWithName(const QString& name) const;
    // The resource "name.plist" read as a dictionary; nullopt when missing or unreadable.
    std::optional<QVariantMap> dictionaryFromPlistNamed(const QString& name) const;

    // Lower-case "CFBundleTypeExtensions" of all "CFBundleDocumentTypes", in
    // declaration order, without repeats.
    QStringList acceptedFileExtensions() const;

private:
    QString m_path;
    QVariantMap m_info;
    bool m_valid = false;
};
