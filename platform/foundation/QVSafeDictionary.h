#pragma once

#include <QDebug>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <functional>
#include <mutex>
#include <optional>

// A dictionary whose every access takes one lock, for state shared between
// queues (recorded operations, callback operations). A null QString is the
// "nil key": reads answer nothing, writes are ignored.
//
// Enumeration runs the caller's block on a snapshot taken under the lock and
// released before the first call, so the block may read and also change the
// dictionary, and a slow block never stalls other threads.
template <typename Value = QVariant>
class QVSafeDictionary {
public:
    using Block = std::function<void(const QString& key, const Value& value, bool& stop)>;

    std::optional<Value> objectForKeyedSubscript(const QString& key) const
    {
        if (key.isNull())
            return std::nullopt;
        std::lock_guard lock(m_mutex);
        const auto it = m_map.constFind(key);
        if (it == m_map.cend())
            return std::nullopt;
        return *it;
    }

    // nullopt removes the key.
    void setObjectForKeyedSubscript(std::optional<Value> value, const QString& key)
    {
        if (key.isNull())
            return;
        std::lock_guard lock(m_mutex);
        if (value)
            m_map.insert(key, std::move(*value));
        else
            m_map.remove(key);
    }

    QList<QString> allKeys() const
    {
        std::lock_guard lock(m_mutex);
        return m_map.keys();
    }

    QList<Value> allValues() const
    {
        std::lock_guard lock(m_mutex);
        return m_map.values();
    }

    QList<QString> allKeysForObject(const Value& value) const
    {
        std::lock_guard lock(m_mutex);
        QList<QString> keys;
        for (auto it = m_map.cbegin(); it != m_map.cend(); ++it)
            if (it.value() == value)
                keys.append(it.key());
        return keys;
    }

    qsizetype count() const
    {
        std::lock_guard lock(m_mutex);
        return m_map.size();
    }

    void enumerateKeysAndObjectsUsingBlock(const Block& block) const
    {
        if (!block)
            return;
        QMap<QString, Value> snapshot;
        {
            std::lock_guard lock(m_mutex);
            snapshot = m_map;
        }
        bool stop = false;
        for (auto it = snapshot.cbegin(); it != snapshot.cend() && !stop; ++it)
            block(it.key(), it.value(), stop);
    }

    QString description() const
    {
        QString text;
        {
            std::lock_guard lock(m_mutex);
            QDebug(&text).nospace() << m_map; // QDebug writes the text when it goes away
        }
        return text;
    }

private:
    mutable std::recursive_mutex m_mutex;
    QMap<QString, Value> m_map;
};
