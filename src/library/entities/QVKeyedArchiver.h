#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// Writes a keyed archive: one binary property-list dictionary whose top-level
// keys are the ones the encoder names. There is no root object and no class
// record; the reader must know what it reads (see QVKeyedUnarchiver).
// Values: anything QVPropertyList writes. Not thread-safe; one archiver per
// encoding.
class QVKeyedArchiver {
public:
    void encodeInteger(qint64 value, const QString& key) { m_values.insert(key, value); }
    void encodeObject(const QVariant& value, const QString& key) { m_values.insert(key, value); }

    // The archive bytes (empty when a value cannot be written); the archiver
    // is empty afterwards.
    QByteArray finishEncoding();

private:
    QVariantMap m_values;
};
