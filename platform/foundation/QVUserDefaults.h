#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <mutex>

class QSettings;

// Persistent key-value settings in INI form under $XDG_CONFIG_HOME/vantorel/.
// Values keep their types across runs (nested lists and maps included), every
// write is synchronised to disk at once, and every method may be called from
// any thread.
class QVUserDefaults {
public:
    // The application's settings: "<domain>.ini", domain "com.vntrl3.na" unless
    // setStandardDomain() named another one. Never destroyed.
    static QVUserDefaults& standard();
    // Changes the domain standard() answers for from now on.
    static void setStandardDomain(const QString& domain);
    // A named suite in the same folder ("<suiteName>.ini", the name's last path
    // component), one instance per file: names naming the same file share it.
    // A name that cannot be a file name ("", ".", "..") gets an instance that
    // keeps its values in memory only, and an error is logged.
    static QVUserDefaults& suite(const QString& suiteName);

    // Settings stored in the INI file at filePath (made on the first write).
    // An empty path keeps everything in memory.
    explicit QVUserDefaults(const QString& filePath);
    ~QVUserDefaults();
    QVUserDefaults(const QVUserDefaults&) = delete;
    QVUserDefaults& operator=(const QVUserDefaults&) = delete;

    QString filePath() const { return m_filePath; }

    // The stored value, else the registered default, else a null QVariant.
    QVariant objectForKey(const QString& key) const;
    // A null QVariant removes the key.
    void setObject(const QVariant& value, const QString& key);
    void removeObjectForKey(const QString& key);

    bool boolForKey(const QString& key) const;
    double doubleForKey(const QString& key) const;
    qint64 integerForKey(const QString& key) const;
    // Empty unless the value is a string (or a number, given as text).
    QString stringForKey(const QString& key) const;
    // Empty unless the value is a list of strings.
    QStringList stringArrayForKey(const QString& key) const;
    QVariantList arrayForKey(const QString& key) const;
    QVariantMap dictionaryForKey(const QString& key) const;

    void setBool(bool value, const QString& key);
    void setDouble(double value, const QString& key);
    void setInteger(qint64 value, const QString& key);

    // True when a value is stored under the key; a registered default does not count.
    bool hasKey(const QString& key) const;
    // Values answered for unset keys; never written to the file. Later calls add
    // to (and override) earlier registrations.
    void registerDefaults(const QVariantMap& defaults);

    // Writes pending changes and reads changes other processes made.
    void sync();

private:
    QVariant storedValueLocked(const QString& key) const;
    void syncLocked();

    const QString m_filePath;
    mutable std::mutex m_mutex;
    std::unique_ptr<QSettings> m_settings; // null for an in-memory instance
    QVariantMap m_memory;                  // the in-memory instance's values
    QVariantMap m_registered;
};
