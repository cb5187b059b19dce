#pragma once

#include "export/batch/QVSerializable.h"

#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

// How a preset scales its images: type 0 original, 1 long edge, 2 short edge,
// 3 dimensions. The value is pixels as text ("1200"), or width and height
// joined by "x" ("1920x1080").
class QVBatchSettingsResizing : public QVSerializable {
public:
    // Pixel values outside this range request no resizing.
    static constexpr double kMinimumPixels = 1;
    static constexpr double kMaximumPixels = 65535;

    static std::shared_ptr<QVBatchSettingsResizing> initWithDic(const QVariantMap& dic);
    QVariantMap serialize() const override;
    std::shared_ptr<QVBatchSettingsResizing> copy() const;

    quint64 type() const { return m_type; }
    void setType(quint64 type) { m_type = type; }
    const std::optional<QString>& value() const { return m_value; }
    void setValue(std::optional<QString> value) { m_value = std::move(value); }
    bool shouldEnlarge() const { return m_enlarge; }
    void setShouldEnlarge(bool enlarge) { m_enlarge = enlarge; }

    // The size an image of `size` is exported at; the zero size when no
    // resizing is requested (no value, an unknown type, a value that is no
    // usable pixel count).
    QSizeF evaluateFitSize(const QSizeF& size) const;
    // The size unchanged when it would grow and enlarging is off; otherwise
    // both sides times the rate, rounded half away from zero.
    QSizeF fitSizeForSize(const QSizeF& size, double rate, bool enlarge) const;
    // Width and height from "WxH"; the zero size unless the text splits into
    // exactly two parts at "x".
    static QSizeF convertSizeFromValue(const QString& value);

private:
    quint64 m_type = 0;
    std::optional<QString> m_value;
    bool m_enlarge = false;
};
