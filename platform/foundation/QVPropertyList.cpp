/*
 * Turns property-list bytes into QVariant trees and back through libplist. Reading scans the raw
 * bytes first, with BinaryScanner or the XML depth count, then lets libplist parse them, then
 * copies the nodes into Qt values with toVariant. Writing goes the other way: fromVariant builds a
 * libplist tree, toData encodes it and writeFile stores the bytes. Nodes are plain C pointers, so
 * ownership passes by hand until a PlistPtr holds the root. A failure comes back as an empty
 * result, with the reason in the caller's QVError if one was given.
 */
#include "foundation/QVPropertyList.h"

#include "foundation/QVLog.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QTimeZone>

#include <plist/plist.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace QVPropertyList {
namespace {

// Seconds between the Unix epoch and 2001-01-01, the epoch of property-list dates.
constexpr qint64 kPlistEpochOffset = 978307200;
// libplist takes 32-bit lengths; a real property list is far smaller.
constexpr qsizetype kMaxInputSize = 256 * 1024 * 1024;
// Shared references in a binary list are expanded by the parser; bound the result.
constexpr quint64 kMaxExpandedNodes = 4'000'000;

// Called on failures only and never to clear: after a success the caller's QVError still holds
// whatever it held before, so callers must test the returned value.
void setError(QVError* error, int code, const QString& description)
{
    if (error)
        *error = QVError(kErrorDomain, code, {{QStringLiteral("NSLocalizedDescription"), description}});
}

// Freeing the root frees the whole tree, so one PlistPtr on the root is enough and children must
// not get their own.
struct PlistDeleter {
    void operator()(void* node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// libplist parses recursively; nesting is checked before handing it the bytes.
bool xmlDepthWithinLimit(const QByteArray& data)
{
    // Counts open containers: "<array><dict></dict></array>" goes 1, 2, 1, 0. Other tags do not
    // nest values, so they are skipped.
    int depth = 0;
    const char* p = data.constData();
    const char* end = p + data.size();
    for (; p < end; ++p) {
        if (*p != '<')
            continue;
        const char* q = p + 1;
        const bool closing = q < end && *q == '/';
        if (closing)
            ++q;
        // Compares a prefix only, so a tag with attributes still matches; the length test comes
        // first to keep memcmp inside the buffer when the data ends in the middle of a tag.
        const auto startsWith = [&](const char* word) {
            const qsizetype n = qsizetype(strlen(word));
            return end - q >= n && memcmp(q, word, size_t(n)) == 0;
        };
        if (!startsWith("dict") && !startsWith("array"))
            continue;
        if (closing) {
            --depth;
            continue;
        }
        // A matched word puts at least four letters before any ">", so close[-1] stays inside the
        // tag. With no ">" left the tag counts as opened.
        const char* close = static_cast<const char*>(memchr(q, '>', size_t(end - q)));
        if (close && close[-1] == '/')
            continue; // <array/>
        if (++depth > kMaxDepth)
            return false;
    }
    return true;
}

// Walks the object graph of a binary list without recursion deeper than
// kMaxDepth: refuses cycles, too deep nesting and reference bombs.
class BinaryScanner {
public:
    // Keeps a bare pointer into the caller's bytes, which must outlive the scanner.
    explicit BinaryScanner(const QByteArray& data)
        : m_data(reinterpret_cast<const uchar*>(data.constData())), m_size(quint64(data.size())) {}

    bool check()
    {
        // Room for the 8-byte header and the 32-byte trailer; without it the subtraction below
        // would wrap.
        if (m_size < 8 + 32)
            return false;
        const uchar* trailer = m_data + m_size - 32;
        m_offsetSize = trailer[6];
        m_refSize = trailer[7];
        const quint64 count = readBE(trailer + 8, 8);
        const quint64 root = readBE(trailer + 16, 8);
        m_tableOffset = readBE(trailer + 24, 8);
        // These sizes become byte counts for readBE, whose result holds 8 bytes at most; zero
        // would also divide by zero further down.
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8)
            return false;
        // An object takes at least one byte, so a count above the file size is false. Refusing it
        // here also bounds the two vectors allocated below.
        if (count == 0 || count > m_size || root >= count)
            return false;
        // The offset table lies between the header and the trailer.
        const quint64 trailerStart = m_size - 32;
        // Divides instead of multiplying, as count times entry size could overflow. With the
        // trailer at 68, the table at 58 and 2-byte entries, five objects fit and a count of 6 is
        // refused.
        if (m_tableOffset < 8 || m_tableOffset >= trailerStart
            || (trailerStart - m_tableOffset) / quint64(m_offsetSize) < count)
            return false;
        m_count = count;
        m_state.assign(count, Unvisited);
        m_expanded.assign(count, 0);
        quint64 expanded = 0;
        return visit(root, 1, expanded);
    }

private:
    // InProgress marks the objects on the path from the root to the current one; Done marks those
    // whose expanded size is already in m_expanded.
    enum State : uchar { Unvisited, InProgress, Done };

    // Big-endian, so the bytes 01 2C give 300. It checks no bounds: callers must have shown that n
    // bytes lie inside the data.
    quint64 readBE(const uchar* p, int n) const
    {
        quint64 v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | p[i];
        return v;
    }

    // Reads an object's length (the low nibble, or the integer that follows).
    bool objectLength(quint64 offset, quint64& length, quint64& contentStart) const
    {
        quint64 pos = offset + 1;
        length = m_data[offset] & 0xF;
        // A nibble of 15 means an integer object follows with the real length. After DF, the bytes
        // 11 01 00 say "2-byte integer, 256", and the content starts four bytes after the marker.
        if (length == 0xF) {
            if (pos >= m_tableOffset || (m_data[pos] >> 4) != 0x1)
                return false;
            const int bytes = 1 << (m_data[pos] & 0xF);
            // The nibble can ask for up to 32768 bytes; more than 8 would not fit the result.
            // Success also guarantees that contentStart is not past m_tableOffset, which lets
            // callers subtract the two.
            if (bytes > 8 || pos + 1 + quint64(bytes) > m_tableOffset)
                return false;
            length = readBE(m_data + pos + 1, bytes);
            pos += 1 + quint64(bytes);
        }
        contentStart = pos;
        return true;
    }

    bool keyHasNoNul(quint64 index) const
    {
        const quint64 offset = readBE(m_data + m_tableOffset + index * m_offsetSize, m_offsetSize);
        if (offset >= m_tableOffset)
            return false;
        const int type = m_data[offset] >> 4;
        if (type != 0x5 && type != 0x6)
            return true; // not a string: libplist refuses the dict itself
        quint64 length = 0, start = 0;
        if (!objectLength(offset, length, start))
            return false;
        // A type 6 string counts UTF-16 units of two bytes, so only a pair of zero bytes is a NUL
        // there; a single zero byte is part of ordinary text.
        const quint64 unit = type == 0x6 ? 2 : 1;
        if ((m_tableOffset - start) / unit < length)
            return false;
        for (quint64 i = 0; i < length; ++i) {
            const uchar* c = m_data + start + i * unit;
            if (c[0] == 0 && (unit == 1 || c[1] == 0))
                return false;
        }
        return true;
    }

    bool visit(quint64 index, int depth, quint64& expanded)
    {
        if (depth > kMaxDepth)
            return false;
        // Meeting an object that is still open means it contains itself, such as array 3 listing
        // object 3; following it would never end.
        if (m_state[index] == InProgress)
            return false;
        // A shared object is walked once and its size reused, so the time spent follows the
        // references in the file and not the size of the expanded tree.
        if (m_state[index] == Done) {
            expanded = m_expanded[index];
            return true;
        }
        m_state[index] = InProgress;
        const quint64 offset = readBE(m_data + m_tableOffset + index * m_offsetSize, m_offsetSize);
        if (offset >= m_tableOffset)
            return false;
        const uchar marker = m_data[offset];
        const int type = marker >> 4;
        quint64 total = 1;
        // Arrays, sets and dictionaries hold references to other objects; every other type is a
        // leaf and counts as 1.
        if (type == 0xA || type == 0xC || type == 0xD) {
            quint64 n = 0, pos = 0;
            if (!objectLength(offset, n, pos))
                return false;
            // This may wrap for a huge n, but the test on n just below runs first and refuses such
            // a value before refs is used.
            const quint64 refs = type == 0xD ? n * 2 : n;
            if (n > m_count * 2 || (m_tableOffset - pos) / m_refSize < refs)
                return false;
            // A dictionary stores all its keys, then all its values: with n = 2, references 0 and
            // 1 are keys, 2 and 3 values.
            for (quint64 i = 0; i < refs; ++i) {
                const quint64 child = readBE(m_data + pos + i * m_refSize, m_refSize);
                if (child >= m_count)
                    return false;
                // Keys come first in a dict; libplist aborts on a key holding a NUL.
                if (type == 0xD && i < n && !keyHasNoNul(child))
                    return false;
                quint64 childExpanded = 0;
                if (!visit(child, depth + 1, childExpanded))
                    return false;
                // Counts a shared child once per reference. A leaf is 1, an array naming it twice
                // 3, an array naming that one twice 7; at the 21st such level the total is
                // 4,194,303 and the list is refused. Both addends stay within the limit, so the
                // sum cannot overflow.
                total += childExpanded;
                if (total > kMaxExpandedNodes)
                    return false;
            }
        }
        m_state[index] = Done;
        m_expanded[index] = total;
        expanded = total;
        return true;
    }

    const uchar* m_data;
    quint64 m_size;
    int m_offsetSize = 0;
    int m_refSize = 0;
    // Doubles as the end of the object area: object offsets and lengths are checked against it, so
    // reading an object never runs into the table.
    quint64 m_tableOffset = 0;
    quint64 m_count = 0;
    std::vector<State> m_state;
    std::vector<quint64> m_expanded;
};

// Copies a node and everything below it; the result shares no memory with the tree, which the
// caller still owns and may free afterwards.
std::optional<QVariant> toVariant(plist_t node, int depth, QVError* error)
{
    if (depth > kMaxDepth) {
        setError(error, ErrorMalformed, QStringLiteral("The property list is nested too deeply."));
        return std::nullopt;
    }
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t v = 0;
        plist_get_bool_val(node, &v);
        return QVariant(v != 0);
    }
    case PLIST_UINT: {
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        // libplist keeps integers as 64 bits; signed is what both formats store.
        return QVariant(qint64(v));
    }
    case PLIST_REAL: {
        double v = 0;
        plist_get_real_val(node, &v);
        return QVariant(v);
    }
    case PLIST_STRING: {
        // The pointer form: the copying getter asserts on strings holding a NUL.
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return QVariant(QString::fromUtf8(text ? text : "", text ? qsizetype(length) : 0));
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        return QVariant(QByteArray(bytes ? bytes : "", bytes ? qsizetype(length) : 0));
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        const qint64 ms = (qint64(sec) + kPlistEpochOffset) * 1000 + usec / 1000;
        return QVariant(QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()));
    }
    // A UID becomes a plain integer, so writing the value back gives an integer and not a UID.
    case PLIST_UID: {
        uint64_t v = 0;
        plist_get_uid_val(node, &v);
        return QVariant(qint64(v));
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t n = plist_array_get_size(node);
        list.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            auto item = toVariant(plist_array_get_item(node, i), depth + 1, error);
            // The failing call below has already set the error, so it is passed up untouched.
            if (!item)
                return std::nullopt;
            list.append(std::move(*item));
        }
        return QVariant(list);
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, it, &key, &value);
            // A null value is the end of the dictionary. The key is a copy made for the caller and
            // the iterator is heap memory too, so every way out of this loop frees both.
            if (!value) {
                free(key);
                break;
            }
            const QString k = QString::fromUtf8(key ? key : "");
            free(key);
            auto item = toVariant(value, depth + 1, error);
            if (!item) {
                free(it);
                return std::nullopt;
            }
            map.insert(k, std::move(*item));
        }
        free(it);
        return QVariant(map);
    }
    default:
        break;
    }
    setError(error, ErrorMalformed, QStringLiteral("The property list holds a value of unknown type."));
    return std::nullopt;
}

// Returns a new node that the caller owns, or nullptr with the error set. One unsupported value
// anywhere below fails the whole tree.
plist_t fromVariant(const QVariant& value, int depth, QVError* error)
{
    const auto unsupported = [&](const QString& why) -> plist_t {
        setError(error, ErrorUnsupportedValue, why);
        return nullptr;
    };
    if (depth > kMaxDepth)
        return unsupported(QStringLiteral("The value is nested too deeply for a property list."));

    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return plist_new_bool(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
        return plist_new_uint(uint64_t(value.toLongLong()));
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar: {
        const qulonglong v = value.toULongLong();
        // Values from 2^63 up would come back negative, since toVariant reads integers as signed.
        if (v > qulonglong(std::numeric_limits<qint64>::max()))
            return unsupported(QStringLiteral("The integer %1 is too large for a property list.").arg(v));
        return plist_new_uint(uint64_t(v));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return plist_new_real(value.toDouble());
    case QMetaType::QString: {
        const QString text = value.toString();
        // Property-list strings end at a NUL; the rest would be lost silently.
        if (text.contains(QChar(0)))
            return unsupported(QStringLiteral("A string with a NUL character cannot be stored in a property list."));
        return plist_new_string(text.toUtf8().constData());
    }
    case QMetaType::QByteArray: {
        const QByteArray data = value.toByteArray();
        return plist_new_data(data.constData(), uint64_t(data.size()));
    }
    case QMetaType::QDateTime: {
        const QDateTime date = value.toDateTime();
        if (!date.isValid())
            return unsupported(QStringLiteral("An invalid date cannot be stored in a property list."));
        const qint64 ms = date.toMSecsSinceEpoch() - kPlistEpochOffset * 1000;
        qint64 sec = ms / 1000;
        qint64 rem = ms % 1000;
        // Division rounds towards zero, but the microseconds must not be negative. 1.5 seconds
        // before 2001 is -1500 ms, giving -1 and -500, corrected to -2 seconds plus 500 ms.
        if (rem < 0) {
            rem += 1000;
            --sec;
        }
        // The library takes 32-bit seconds, which reach about 68 years either side of 2001.
        if (sec < std::numeric_limits<int32_t>::min() || sec > std::numeric_limits<int32_t>::max())
            return unsupported(QStringLiteral("The date is outside the range of a property list."));
        return plist_new_date(int32_t(sec), int32_t(rem * 1000));
    }
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        plist_t array = plist_new_array();
        for (const QVariant& item : value.toList()) {
            plist_t child = fromVariant(item, depth + 1, error);
            if (!child) {
                plist_free(array);
                return nullptr;
            }
            // The array owns the child from here on, so freeing the array on a later failure frees
            // the earlier children as well.
            plist_array_append_item(array, child);
        }
        return array;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        plist_t dict = plist_new_dict();
        // Converting a hash to a map also sorts the keys, so equal content is added in the same
        // order each time.
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (it.key().contains(QChar(0))) {
                plist_free(dict);
                return unsupported(QStringLiteral("A key with a NUL character cannot be stored in a property list."));
            }
            plist_t child = fromVariant(it.value(), depth + 1, error);
            if (!child) {
                plist_free(dict);
                return nullptr;
            }
            plist_dict_set_item(dict, it.key().toUtf8().constData(), child);
        }
        return dict;
    }
    default:
        break;
    }
    // An empty QVariant ends up here too; its type has no name, hence "none".
    return unsupported(QStringLiteral("A value of type %1 cannot be stored in a property list.")
                           .arg(QString::fromLatin1(value.metaType().name() ? value.metaType().name() : "none")));
}

} // namespace

std::optional<QVariant> fromData(const QByteArray& data, QVError* error)
{
    if (data.isEmpty()) {
        setError(error, ErrorMalformed, QStringLiteral("The property list is empty."));
        return std::nullopt;
    }
    // Must stay ahead of the cast to 32 bits below, which would cut a longer size short.
    if (data.size() > kMaxInputSize) {
        setError(error, ErrorTooLarge, QStringLiteral("The property list is too large."));
        return std::nullopt;
    }
    const uint32_t length = uint32_t(data.size());
    const bool binary = plist_is_binary(data.constData(), length);
    const bool safe = binary ? BinaryScanner(data).check() : xmlDepthWithinLimit(data);
    if (!safe) {
        setError(error, ErrorMalformed, QStringLiteral("The property list is damaged or nested too deeply."));
        return std::nullopt;
    }
    // Stays null when the parse fails, and that is the test used below instead of the library's
    // return code.
    plist_t raw = nullptr;
    if (binary)
        plist_from_bin(data.constData(), length, &raw);
    else
        plist_from_xml(data.constData(), length, &raw);
    PlistPtr root(raw);
    if (!root) {
        setError(error, ErrorMalformed, QStringLiteral("The data is not a readable property list."));
        return std::nullopt;
    }
    return toVariant(root.get(), 0, error);
}

std::optional<QByteArray> toData(const QVariant& value, Format format, QVError* error)
{
    PlistPtr root(fromVariant(value, 0, error));
    // fromVariant has already described the problem.
    if (!root)
        return std::nullopt;
    char* bytes = nullptr;
    uint32_t length = 0;
    if (format == Format::Binary)
        plist_to_bin(root.get(), &bytes, &length);
    else
        plist_to_xml(root.get(), &bytes, &length);
    if (!bytes) {
        setError(error, ErrorUnsupportedValue, QStringLiteral("The property list could not be encoded."));
        return std::nullopt;
    }
    // Copies the bytes, so the library's buffer can be released right after with the function that
    // matches its format.
    QByteArray out(bytes, qsizetype(length));
    if (format == Format::Binary)
        plist_to_bin_free(bytes);
    else
        plist_to_xml_free(bytes);
    return out;
}

std::optional<QVariant> readFile(const QString& path, QVError* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, ErrorIO, QStringLiteral("The file \"%1\" could not be opened: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    // Tested before readAll so that a huge file is not loaded first; fromData applies the same
    // limit to the bytes actually read.
    if (file.size() > kMaxInputSize) {
        setError(error, ErrorTooLarge, QStringLiteral("The file \"%1\" is too large for a property list.").arg(path));
        return std::nullopt;
    }
    return fromData(file.readAll(), error);
}

bool writeFile(const QString& path, const QVariant& value, Format format, QVError* error)
{
    // Encoding comes before the file is opened, so an unsupported value leaves an existing file as
    // it was.
    const auto data = toData(value, format, error);
    if (!data)
        return false;
    QSaveFile file(path);
    // The order matters: commit runs only after a complete write, and without it QSaveFile
    // discards the temporary file and keeps the old one.
    if (!file.open(QIODevice::WriteOnly) || file.write(*data) != data->size() || !file.commit()) {
        setError(error, ErrorIO, QStringLiteral("The file \"%1\" could not be written: %2").arg(path, file.errorString()));
        QVLogWarning("property list not written to %s: %s", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    return true;
}

std::optional<QVariantMap> readDictionaryFile(const QString& path, QVError* error)
{
    const auto value = readFile(path, error);
    if (!value)
        return std::nullopt;
    // Tests the exact type, which is enough because toVariant turns every dictionary, even an
    // empty one, into a QVariantMap.
    if (value->metaType().id() != QMetaType::QVariantMap) {
        setError(error, ErrorMalformed, QStringLiteral("The property list \"%1\" is not a dictionary.").arg(path));
        return std::nullopt;
    }
    return value->toMap();
}

} // namespace QVPropertyList
