#include "foundation/QVUserDefaults.h"

#include "foundation/QVLog.h"

#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QSettings>
#include <QStandardPaths>

#include <new>
#include <optional>

namespace {

// INI files keep only strings: numbers and bools come back as text and short
// lists lose their element types. Everything but a string is therefore stored
// as a tagged QDataStream blob, which gives back exactly what was written.
const QByteArray kEncodedTag = QByteArrayLiteral("QVv1:");
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;

// Qt reserves room for as many container elements as a stream claims before
// reading one, so a damaged count in the settings file would ask for
// gigabytes. This walk checks every count it can reach against the bytes that
// remain; at a type it does not know it stops, leaving the rest to Qt.
class BlobCheck {
public:
    explicit BlobCheck(const QByteArray& data) : m_data(data) {}

    // False only when the blob is certainly damaged.
    bool plausible()
    {
        const Result result = variant(0);
        return result == Unknown || (result == Ok && m_pos == m_data.size());
    }

private:
    enum Result { Ok, Bad, Unknown };
    // As deep as a property list may go; deeper values are refused when written.
    static constexpr int kMaxDepth = 512;

    qsizetype remaining() const { return m_data.size() - m_pos; }
    bool skip(qsizetype n)
    {
        if (n < 0 || n > remaining())
            return false;
        m_pos += n;
        return true;
    }
    bool readCount(quint32& n)
    {
        if (remaining() < 4)
            return false;
        const auto* p = reinterpret_cast<const uchar*>(m_data.constData() + m_pos);
        n = quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
        m_pos += 4;
        return true;
    }
    // QString and QByteArray: a byte length, 0xffffffff for null.
    bool bytes()
    {
        quint32 n = 0;
        return readCount(n) && (n == 0xffffffff || skip(qsizetype(n)));
    }
    // A count of elements each at least minSize bytes long.
    bool count(quint32& n, qsizetype minSize) { return readCount(n) && qsizetype(n) <= remaining() / minSize; }

    Result variant(int depth)
    {
        quint32 type = 0;
        if (depth > kMaxDepth || !readCount(type) || !skip(1)) // the type, then the null flag
            return Bad;
        return value(int(type), depth);
    }

    Result value(int type, int depth)
    {
        quint32 n = 0;
        switch (type) {
        case QMetaType::Bool:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return skip(1) ? Ok : Bad;
        case QMetaType::Short:
        case QMetaType::UShort:
            return skip(2) ? Ok : Bad;
        case QMetaType::Int:
        case QMetaType::UInt:
            return skip(4) ? Ok : Bad;
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float: // written in double precision
            return skip(8) ? Ok : Bad;
        case QMetaType::QString:
        case QMetaType::QByteArray:
            return bytes() ? Ok : Bad;
        case QMetaType::QStringList:
        case QMetaType::QByteArrayList:
            if (!count(n, 4))
                return Bad;
            for (quint32 i = 0; i < n; ++i)
                if (!bytes())
                    return Bad;
            return Ok;
        case QMetaType::QVariantList:
            if (!count(n, 5))
                return Bad;
            for (quint32 i = 0; i < n; ++i)
                if (const Result r = variant(depth + 1); r != Ok)
                    return r;
            return Ok;
        case QMetaType::QVariantMap:
        case QMetaType::QVariantHash:
            if (!count(n, 9))
                return Bad;
            for (quint32 i = 0; i < n; ++i) {
                if (!bytes())
                    return Bad;
                if (const Result r = variant(depth + 1); r != Ok)
                    return r;
            }
            return Ok;
        default:
            return Unknown;
        }
    }

    const QByteArray& m_data;
    qsizetype m_pos = 0;
};

std::optional<QVariant> decodeBlob(const QByteArray& blob)
{
    const QByteArray data = blob.mid(kEncodedTag.size());
    if (!BlobCheck(data).plausible())
        return std::nullopt;
    QVariant value;
    try {
        QDataStream stream(data);
        stream.setVersion(kStreamVersion);
        stream >> value;
        if (stream.status() != QDataStream::Ok || !value.isValid())
            return std::nullopt;
    } catch (const std::bad_alloc&) {
        return std::nullopt; // a damaged count the walk could not reach
    }
    return value;
}

std::optional<QVariant> encode(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QString)
        return value;
    QByteArray blob = kEncodedTag;
    QDataStream stream(&blob, QIODevice::WriteOnly | QIODevice::Append);
    stream.setVersion(kStreamVersion);
    stream << value;
    // A type without stream operators (a pointer, also deep inside a map) is not
    // reported by the writing stream, only by reading it back.
    if (stream.status() != QDataStream::Ok || !decodeBlob(blob))
        return std::nullopt;
    return blob;
}

QVariant decode(const QVariant& stored)
{
    if (stored.metaType().id() != QMetaType::QByteArray)
        return stored;
    const QByteArray blob = stored.toByteArray();
    if (!blob.startsWith(kEncodedTag))
        return stored; // a byte array someone wrote into the file by hand
    const std::optional<QVariant> value = decodeBlob(blob);
    if (!value)
        QVLogWarning("unreadable stored value, ignored");
    return value.value_or(QVariant());
}

bool isNumber(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

QString configFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/vantorel");
}

// Suite names become file names: keep the last path component, without NUL.
QString fileNameForSuite(const QString& suiteName)
{
    QString name = suiteName.section(QLatin1Char('/'), -1);
    name.remove(QChar(0));
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    return name + QStringLiteral(".ini");
}

struct Registry {
    std::mutex mutex;
    QString standardDomain = QStringLiteral("com.vntrl3.na");
    QHash<QString, QVUserDefaults*> suites; // by file name; never destroyed
};

Registry& registry()
{
    static Registry* instance = new Registry;
    return *instance;
}

} // namespace

QVUserDefaults& QVUserDefaults::standard()
{
    QString domain;
    {
        std::lock_guard lock(registry().mutex);
        domain = registry().standardDomain;
    }
    return suite(domain);
}

void QVUserDefaults::setStandardDomain(const QString& domain)
{
    std::lock_guard lock(registry().mutex);
    registry().standardDomain = domain;
}

QVUserDefaults& QVUserDefaults::suite(const QString& suiteName)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const QString fileName = fileNameForSuite(suiteName);
    // Names that come to the same file share one instance: two caches of one
    // file would each miss the other's writes.
    const QString registryKey = fileName.isEmpty() ? QStringLiteral("memory:") + suiteName : fileName;
    if (QVUserDefaults* existing = r.suites.value(registryKey))
        return *existing;
    if (fileName.isEmpty())
        QVLogError("user defaults suite name \"%s\" cannot name a file; its values stay in memory",
                   qPrintable(suiteName));
    auto* defaults =
        new QVUserDefaults(fileName.isEmpty() ? QString() : configFolder() + QLatin1Char('/') + fileName);
    r.suites.insert(registryKey, defaults);
    return *defaults;
}

QVUserDefaults::QVUserDefaults(const QString& filePath) : m_filePath(filePath)
{
    if (m_filePath.isEmpty())
        return;
    // The user's settings are theirs alone: folder 0700, file 0600.
    const QString folder = QFileInfo(m_filePath).absolutePath();
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_settings = std::make_unique<QSettings>(m_filePath, QSettings::IniFormat);
}

QVUserDefaults::~QVUserDefaults() = default;

QVariant QVUserDefaults::storedValueLocked(const QString& key) const
{
    if (!m_settings)
        return m_memory.value(key);
    return m_settings->contains(key) ? decode(m_settings->value(key)) : QVariant();
}

QVariant QVUserDefaults::objectForKey(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    const QVariant stored = storedValueLocked(key);
    return stored.isValid() ? stored : m_registered.value(key);
}

void QVUserDefaults::setObject(const QVariant& value, const QString& key)
{
    if (key.isEmpty()) {
        QVLogWarning("user defaults: empty key ignored");
        return;
    }
    if (!value.isValid()) {
        removeObjectForKey(key);
        return;
    }
    std::lock_guard lock(m_mutex);
    if (!m_settings) {
        m_memory.insert(key, value);
        return;
    }
    const std::optional<QVariant> encoded = encode(value);
    if (!encoded) {
        QVLogError("user defaults: a value of type %s cannot be stored under \"%s\"; the old value is kept",
                   value.typeName(), qPrintable(key));
        return;
    }
    m_settings->setValue(key, *encoded);
    syncLocked();
}

void QVUserDefaults::removeObjectForKey(const QString& key)
{
    std::lock_guard lock(m_mutex);
    if (!m_settings) {
        m_memory.remove(key);
        return;
    }
    m_settings->remove(key);
    syncLocked();
}

bool QVUserDefaults::boolForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    if (isNumber(value))
        return value.toDouble() != 0.0;
    if (value.metaType().id() != QMetaType::QString)
        return false;
    // Text counts as true only when it says so or holds a non-zero number;
    // any other word is false.
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("yes"))
        return true;
    return text.toDouble() != 0.0;
}

double QVUserDefaults::doubleForKey(const QString& key) const { return objectForKey(key).toDouble(); }

qint64 QVUserDefaults::integerForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    const int type = value.metaType().id();
    if (type == QMetaType::Double || type == QMetaType::Float)
        return static_cast<qint64>(value.toDouble()); // truncates, as a number's integer value does
    if (isNumber(value))
        return value.toLongLong();
    if (type != QMetaType::QString)
        return 0;
    bool ok = false;
    const qint64 integer = value.toString().trimmed().toLongLong(&ok);
    return ok ? integer : static_cast<qint64>(value.toString().trimmed().toDouble());
}

QString QVUserDefaults::stringForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    return value.metaType().id() == QMetaType::QString || isNumber(value) ? value.toString() : QString();
}

QStringList QVUserDefaults::stringArrayForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList();
    if (value.metaType().id() != QMetaType::QVariantList)
        return {};
    QStringList strings;
    for (const QVariant& element : value.toList()) {
        if (element.metaType().id() != QMetaType::QString)
            return {};
        strings.append(element.toString());
    }
    return strings;
}

QVariantList QVUserDefaults::arrayForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    const int type = value.metaType().id();
    return type == QMetaType::QVariantList || type == QMetaType::QStringList ? value.toList()
                                                                             : QVariantList();
}

QVariantMap QVUserDefaults::dictionaryForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    return value.metaType().id() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

void QVUserDefaults::setBool(bool value, const QString& key) { setObject(value, key); }

void QVUserDefaults::setDouble(double value, const QString& key) { setObject(value, key); }

void QVUserDefaults::setInteger(qint64 value, const QString& key) { setObject(value, key); }

bool QVUserDefaults::hasKey(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    return m_settings ? m_settings->contains(key) : m_memory.contains(key);
}

void QVUserDefaults::registerDefaults(const QVariantMap& defaults)
{
    std::lock_guard lock(m_mutex);
    for (auto it = defaults.begin(); it != defaults.end(); ++it)
        m_registered.insert(it.key(), it.value());
}

void QVUserDefaults::sync()
{
    std::lock_guard lock(m_mutex);
    syncLocked();
}

void QVUserDefaults::syncLocked()
{
    if (!m_settings)
        return;
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        QVLogError("user defaults could not be written to %s", qPrintable(m_filePath));
    // Each write replaces the file with a new one made with the default mode.
    if (QFileInfo::exists(m_filePath))
        QFile::setPermissions(m_filePath, QFile::ReadOwner | QFile::WriteOwner);
}
