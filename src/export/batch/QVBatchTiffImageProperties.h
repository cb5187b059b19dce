#pragma once

#include "export/batch/QVSerializable.h"

#include <QString>

#include <memory>
#include <optional>

// A choice of a pop-up as a preset file keeps it: the title shown and the
// number the writer uses; stored as a one-entry dictionary {title: value}.
struct QVBatchTitledValue {
    QString title;
    qint64 value = 0;
    bool operator==(const QVBatchTitledValue&) const = default;
};

// TIFF options of a format record: compression (1 none, 5 LZW, 32773
// PackBits) and bits per channel (8 or 16). Values outside those lists are
// ignored when a file is read, so a writer never sees them.
class QVBatchTiffImageProperties : public QVSerializable {
public:
    static std::shared_ptr<QVBatchTiffImageProperties> initWithDic(const QVariantMap& dic);
    QVariantMap serialize() const override;
    std::shared_ptr<QVBatchTiffImageProperties> copy() const;

    const std::optional<QVBatchTitledValue>& compressionType() const { return m_compression; }
    void setCompressionType(std::optional<QVBatchTitledValue> value) { m_compression = std::move(value); }
    const std::optional<QVBatchTitledValue>& depth() const { return m_depth; }
    void setDepth(std::optional<QVBatchTitledValue> value) { m_depth = std::move(value); }

    static bool isKnownCompression(qint64 value);
    static bool isKnownDepth(qint64 value);

private:
    std::optional<QVBatchTitledValue> m_compression;
    std::optional<QVBatchTitledValue> m_depth;
};
